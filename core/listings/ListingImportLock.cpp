#include "ListingImportLock.h"

#include "app/AppContext.h"
#include "import/ImportBatch.h"
#include "platform/ProcessOwner.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

const QString ListingImportLock::CommandName = QStringLiteral("SorvaneImport");

namespace {

// The row every page import updates first; its account name is no marketplace user name.
const QString PagesRow = QStringLiteral("SorvaneImport.pages");

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

ListingImportLock::ListingImportLock(AppContext &ctx, QString account, int staleAfterSeconds)
    : m_ctx(ctx), m_account(std::move(account)), m_staleAfterSeconds(staleAfterSeconds), m_owner(ProcessOwner::make()) {
}

ListingImportLock::~ListingImportLock() {
    release();
}

bool ListingImportLock::tryInsert(bool *duplicate) {
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("INSERT INTO sor_tab_Params (command_name,account_name,Param1,Param2) "
                             "VALUES (:command_name,:account_name,:owner,:beat)"));
    q.bindValue(QStringLiteral(":command_name"), CommandName);
    q.bindValue(QStringLiteral(":account_name"), m_account);
    q.bindValue(QStringLiteral(":owner"), m_owner);
    q.bindValue(QStringLiteral(":beat"), nowText());
    if (q.exec()) {
        return true;
    }
    *duplicate = ImportBatch::isDuplicateKeyError(q.lastError());
    if (!*duplicate) {
        m_error = q.lastError().text();
    }
    return false;
}

ListingImportLock::Take ListingImportLock::take() {
    m_error.clear();
    m_holder.clear();
    // The holder may let go between our insert and our look: then try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool duplicate = false;
        if (tryInsert(&duplicate)) {
            m_held = true;
            return Take::Taken;
        }
        if (!duplicate) {
            return Take::Failed;
        }
        QSqlQuery q(m_ctx.dm().database());
        q.prepare(QStringLiteral("select Param1,Param2 from sor_tab_Params "
                                 "where command_name=:command_name and account_name=:account_name"));
        q.bindValue(QStringLiteral(":command_name"), CommandName);
        q.bindValue(QStringLiteral(":account_name"), m_account);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return Take::Failed;
        }
        if (!q.next()) {
            continue;
        }
        const QString owner = q.value(0).toString();
        const QString beat = q.value(1).toString();
        const QDateTime last = QDateTime::fromString(beat, Qt::ISODate);
        const bool stale = !last.isValid() || last.secsTo(QDateTime::currentDateTimeUtc()) > m_staleAfterSeconds ||
                           ProcessOwner::isGoneHere(owner);
        if (!stale) {
            m_holder =
                QStringLiteral("%1，最后活动于 %2")
                    .arg(ProcessOwner::host(owner), last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return Take::Busy;
        }
        // Only one of several programs finding the same stale row takes it.
        QSqlQuery over(m_ctx.dm().database());
        over.prepare(QStringLiteral("update sor_tab_Params set Param1=:owner,Param2=:beat "
                                    "where command_name=:command_name and account_name=:account_name "
                                    "and Param1=:old_owner and Param2=:old_beat"));
        over.bindValue(QStringLiteral(":owner"), m_owner);
        over.bindValue(QStringLiteral(":beat"), nowText());
        over.bindValue(QStringLiteral(":command_name"), CommandName);
        over.bindValue(QStringLiteral(":account_name"), m_account);
        over.bindValue(QStringLiteral(":old_owner"), owner);
        over.bindValue(QStringLiteral(":old_beat"), beat);
        if (!over.exec()) {
            m_error = over.lastError().text();
            return Take::Failed;
        }
        if (over.numRowsAffected() == 1) {
            m_held = true;
            return Take::TakenOver;
        }
    }
    m_holder = QStringLiteral("另一个程序");
    return Take::Busy;
}

bool ListingImportLock::holdForPage(ImportBatch &batch) {
    const SqlDialect &dialect = batch.dialect();
    const QStringList columns{QStringLiteral("command_name"), QStringLiteral("account_name"), QStringLiteral("Param2")};
    QSqlQuery pages(batch.database());
    pages.prepare(dialect.upsertText(QStringLiteral("sor_tab_Params"),
                                     {QStringLiteral("command_name"), QStringLiteral("account_name")}, columns));
    pages.bindValue(QStringLiteral(":c0"), CommandName);
    pages.bindValue(QStringLiteral(":c1"), PagesRow);
    pages.bindValue(QStringLiteral(":c2"), nowText());
    if (!batch.exec(pages, PagesRow)) {
        return false;
    }
    QSqlQuery beat(batch.database());
    beat.prepare(QStringLiteral("update sor_tab_Params set Param2=:beat "
                                "where command_name=:command_name and account_name=:account_name and Param1=:owner"));
    beat.bindValue(QStringLiteral(":beat"), nowText());
    beat.bindValue(QStringLiteral(":command_name"), CommandName);
    beat.bindValue(QStringLiteral(":account_name"), m_account);
    beat.bindValue(QStringLiteral(":owner"), m_owner);
    if (!batch.exec(beat, m_account)) {
        return false;
    }
    if (beat.numRowsAffected() != 1) {
        m_held = false;
        return false;
    }
    return true;
}

void ListingImportLock::release() {
    if (!m_held) {
        return;
    }
    m_held = false;
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("delete from sor_tab_Params "
                             "where command_name=:command_name and account_name=:account_name and Param1=:owner"));
    q.bindValue(QStringLiteral(":command_name"), CommandName);
    q.bindValue(QStringLiteral(":account_name"), m_account);
    q.bindValue(QStringLiteral(":owner"), m_owner);
    q.exec();
}
