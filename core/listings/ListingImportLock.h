#pragma once

#include <QString>

class AppContext;
class ImportBatch;

// One listing import at a time per account, across programs and desks sharing the database: a row
// of sor_tab_Params (command_name "SorvaneImport") names the run that holds the account and when
// it last went on. A run that ended without letting go (a crash, a pulled cable) is taken over
// once its row has not moved for staleAfterSeconds, or at once when its process ran on this
// computer and is gone.
class ListingImportLock {
public:
    enum class Take { Taken, TakenOver, Busy, Failed };

    ListingImportLock(AppContext &ctx, QString account, int staleAfterSeconds);
    ~ListingImportLock();
    ListingImportLock(const ListingImportLock &) = delete;
    ListingImportLock &operator=(const ListingImportLock &) = delete;

    Take take();
    bool isHeld() const { return m_held; }
    // After Busy: which computer holds the account and when it last went on.
    QString holder() const { return m_holder; }
    QString error() const { return m_error; }

    // The first statements of a page's transaction. Page imports of every account wait here for
    // each other, so that a listing two programs import at once is stored once; and the run
    // shows it goes on. False when the account was taken over meanwhile.
    bool holdForPage(ImportBatch &batch);

    void release();

    static const QString CommandName;

private:
    bool tryInsert(bool *duplicate);

    AppContext &m_ctx;
    QString m_account;
    int m_staleAfterSeconds;
    QString m_owner;
    bool m_held = false;
    QString m_holder;
    QString m_error;
};
