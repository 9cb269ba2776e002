#pragma once

#include <QSqlDatabase>
#include <QString>

// One SorvaneAuto per database: the service holds the one row of sor_tab_ServiceLock while it runs and
// renews it before every command. A second service, on this computer or another, finds it held and does
// not run passes. A holder counts as gone when its process has ended on this computer, or when it has
// not renewed the row for staleAfterSeconds (a crash on another computer).
class ServiceLock {
public:
    ServiceLock(QSqlDatabase db, int staleAfterSeconds);
    ~ServiceLock();

    // Takes the row when it is free or its holder is gone; false otherwise (holder() says who has it)
    // or on a database error (error()).
    bool acquire();
    // Keeps the row; false when another service took it over meanwhile (or the database said no).
    bool renew();
    void release();

    bool held() const { return m_held; }
    // The computer of the service that holds the row.
    QString holder() const;
    QString error() const { return m_error; }
    // The line the second service writes before it stops.
    QString refusalText() const;

    // Long enough for the longest call between two renewals: a listing with its pictures.
    static int staleAfterSeconds(int callSeconds) { return 4 * callSeconds; }

private:
    QSqlDatabase m_db;
    int m_staleAfterSeconds;
    QString m_owner;
    QString m_holder;
    QString m_error;
    bool m_held = false;
};
