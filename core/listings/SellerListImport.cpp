#include "SellerListImport.h"

#include "app/AppContext.h"
#include "engine/CallFiles.h"
#include "engine/RunLog.h"
#include "import/ImportBatch.h"
#include "import/XmlFields.h"
#include "listings/ImportedItem.h"
#include "listings/ListingDates.h"
#include "listings/ListingImportLock.h"
#include "request/RequestBuilder.h"

#include <QDomDocument>
#include <QSqlQuery>

namespace {

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
const QString RootEnd = QStringLiteral("</GetSellerListRequest>");

} // namespace

QString ListingImportOutcome::countsLine() const {
    QString line = QStringLiteral("共 %1 页：新增 %2 个商品").arg(pages).arg(added);
    if (known > 0) {
        line += QStringLiteral("，%1 个已经有了，没有重复导入").arg(known);
    }
    if (failed > 0) {
        line += QStringLiteral("，%1 个没能保存（见上面的日志）").arg(failed);
    }
    return line;
}

QString ListingImportOutcome::endLine() const {
    if (busy || (result == SellerListImport::NothingToSend && !reason.isEmpty())) {
        return reason;
    }
    const QString kept = QStringLiteral("已经导入的商品都保留了。");
    if (cancelled) {
        return QStringLiteral("下载已取消：第%1页以后没有下载，").arg(pages) + kept;
    }
    switch (result) {
    case SellerListImport::Done:
        return QStringLiteral("下载完毕,请打开Sorvane软件查看已经下载的商品");
    case SellerListImport::Refused:
        return QStringLiteral("下载没有完成：第%1页被eBay拒绝（原因见上面），").arg(failedPage) + kept;
    case SellerListImport::TransportFailed:
        return QStringLiteral("下载没有完成：第%1页没有收到可用的回答（%2），").arg(failedPage).arg(reason) + kept;
    case SellerListImport::ImportFailed:
        return QStringLiteral("下载没有完成：第%1页没能保存到数据库（%2），").arg(failedPage).arg(reason) + kept;
    default:
        break;
    }
    return QStringLiteral("下载没有完成，") + kept;
}

QString ListingImportOutcome::endMessage() const {
    if (busy || (result == SellerListImport::NothingToSend && !reason.isEmpty())) {
        return reason;
    }
    if (cancelled) {
        return QStringLiteral("下载已取消");
    }
    return result == SellerListImport::Done ? QStringLiteral("下载完毕") : QStringLiteral("下载没有完成，请查看日志");
}

SellerListImport::SellerListImport(AppContext &ctx, RunLog &log, const TradingEnvironment &environment)
    : m_ctx(ctx), m_log(log), m_transport(environment, readNetworkOptions(ctx.dm().home())),
      // A run that holds an account writes at least once a page; a page takes at most one request.
      m_staleAfterSeconds(2 * readNetworkOptions(ctx.dm().home()).timeoutSeconds + 60) {}

void SellerListImport::Prepare(const QString &account, const QDate &from, const QDate &to) {
    LoadAccount(m_ctx, account);
    m_account = account;
    m_token = m_ctx.CurrentAccount.token;
    m_from = from;
    m_to = to;
    PageCounter = 0;
    m_totalPages = 0;
    m_added = m_known = m_failed = 0;
}

ListingImportOutcome SellerListImport::Run(const QString &account, const QDate &from, const QDate &to) {
    ListingImportOutcome outcome;
    const ListingDates::Verdict verdict = ListingDates::check(from, to);
    if (verdict != ListingDates::Verdict::Ok) {
        outcome.result = NothingToSend;
        outcome.reason = ListingDates::message(verdict);
        return outcome;
    }
    Prepare(account, from, to);
    ListingImportLock lock(m_ctx, account, m_staleAfterSeconds);
    switch (lock.take()) {
    case ListingImportLock::Take::Busy:
        outcome.result = NothingToSend;
        outcome.busy = true;
        outcome.reason = QStringLiteral("帐号 %1 的在线商品正在由另一个程序导入（%2），请等它完成后再试。")
                             .arg(account, lock.holder());
        m_log.append(outcome.endLine());
        return outcome;
    case ListingImportLock::Take::Failed:
        outcome.result = ImportFailed;
        outcome.reason = lock.error();
        m_log.append(QStringLiteral("数据库不可用，没有下载：") + lock.error());
        return outcome;
    case ListingImportLock::Take::TakenOver:
        m_log.append(QStringLiteral("帐号 %1 上次的导入没有正常结束，这次接着导入。").arg(account));
        break;
    case ListingImportLock::Take::Taken:
        break;
    }
    m_lock = &lock;
    bool more = true;
    while (more) {
        const int result = DownloadSellerListPage(&more);
        if (result != Done) {
            outcome.result = result;
            outcome.failedPage = PageCounter;
            outcome.reason = m_lastError;
            break;
        }
        ++outcome.pages;
        if (more && m_cancel && m_cancel->load()) {
            outcome.cancelled = true;
            break;
        }
    }
    m_lock = nullptr;
    lock.release();
    outcome.added = m_added;
    outcome.known = m_known;
    outcome.failed = m_failed;
    m_log.append(outcome.countsLine());
    m_log.append(outcome.endLine());
    return outcome;
}

QString SellerListImport::BuildSellerListRequest() {
    if (CurrentCallName != QLatin1String("GetSellerList")) {
        return {};
    }
    ++PageCounter;
    return Declaration + QStringLiteral("<GetSellerListRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\">") +
           QStringLiteral("<DetailLevel>ItemReturnDescription</DetailLevel><ErrorHandling>AllOrNothing</ErrorHandling>"
                          "<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>") +
           QStringLiteral("<StartTimeFrom>%1</StartTimeFrom><StartTimeTo>%2</StartTimeTo>")
               .arg(ListingDates::startTimeFrom(m_from), ListingDates::startTimeTo(m_to)) +
           QStringLiteral("<Pagination><EntriesPerPage>%1</EntriesPerPage><PageNumber>%2</PageNumber></Pagination>")
               .arg(EntriesPerPage)
               .arg(PageCounter) +
           RootEnd;
}

int SellerListImport::DownloadSellerListPage(bool *morePages) {
    *morePages = false;
    m_lastError.clear();
    QString request = BuildSellerListRequest();
    if (request.isEmpty()) {
        return NothingToSend;
    }
    request.insert(request.lastIndexOf(RootEnd), QStringLiteral("<RequesterCredentials><eBayAuthToken>") +
                                                     EscapeXmlText(m_token) +
                                                     QStringLiteral("</eBayAuthToken></RequesterCredentials>"));
    const QByteArray body = request.toUtf8();
    const CallFiles files(m_ctx.dm().home());
    files.save(CurrentCallName + QStringLiteral("RequestDebug2.xml"), body);
    if (m_pageListener) {
        m_pageListener(PageCounter, m_totalPages);
    }

    const HttpClient::Response response = m_transport.PostTradingRequest(CurrentCallName, m_siteId, body);
    if (!response.ok) {
        m_lastError = response.error;
        m_log.append(QStringLiteral("第%1页网络错误：%2").arg(PageCounter).arg(response.error));
        return TransportFailed;
    }
    files.save(CurrentCallName + QStringLiteral("Response2.xml"), response.body);
    QDomDocument doc;
    QString parseError;
    m_lastError = m_transport.answerLimits().check(response.body);
    if (!m_lastError.isEmpty() || !doc.setContent(response.body, false, &parseError)) {
        if (m_lastError.isEmpty()) {
            m_lastError = QStringLiteral("回答不是有效的XML：%1").arg(parseError);
        }
        m_log.append(QStringLiteral("第%1页：%2").arg(PageCounter).arg(m_lastError));
        return TransportFailed;
    }
    const QDomElement root = doc.documentElement();
    const QString ack = XmlFields::text(root, u"Ack").trimmed();
    const QString message = XmlFields::text(root, u"Errors/LongMessage");
    if (ack != QLatin1String("Success") && ack != QLatin1String("Warning")) {
        m_log.append(ack.isEmpty() ? QStringLiteral("回答里没有Ack") : ack);
        if (!message.isEmpty()) {
            m_log.append(message);
        }
        return Refused;
    }
    if (ack == QLatin1String("Warning") && !message.isEmpty()) {
        m_log.append(message);
    }
    if (!ImportSellerListPage(root)) {
        return ImportFailed;
    }
    m_log.append(QStringLiteral("正在下载...."));

    bool pageOk = false;
    bool totalOk = false;
    const int page = XmlFields::text(root, u"PageNumber").trimmed().toInt(&pageOk);
    const int total = XmlFields::text(root, u"PaginationResult/TotalNumberOfPages").trimmed().toInt(&totalOk);
    if (!pageOk || !totalOk) {
        m_log.append(QStringLiteral("回答里没有页码，后面的页没有下载。"));
        return Done;
    }
    m_totalPages = total;
    *morePages = page < total;
    return Done;
}

bool SellerListImport::ImportSellerListPage(const QDomElement &root) {
    const QStringList columns = ImportedItem::columnNames();
    const int idColumn = ImportedItem::itemIdColumn();
    ImportedItem::Reader reader;
    int added = 0;
    int known = 0;
    int failed = 0;
    bool lost = false;
    ImportBatch batch(m_ctx, m_log, CurrentCallName);
    const bool stored = batch.run([&](ImportBatch &b) {
        added = known = failed = 0;
        if (m_lock && !m_lock->holdForPage(b)) {
            lost = !m_lock->isHeld();
            return false;
        }
        QSqlQuery exists(b.database());
        exists.prepare(QStringLiteral("select count(*) from sor_tab_items where eBayItemID=:eBayItemID"));
        QSqlQuery insert(b.database());
        insert.prepare(b.insertText(QStringLiteral("sor_tab_items"), columns));
        const QDomElement array = root.firstChildElement(QStringLiteral("ItemArray"));
        for (QDomElement item = array.firstChildElement(QStringLiteral("Item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("Item"))) {
            const QVariantList values = reader.values(item, m_account);
            const QString itemId = values[idColumn].toString();
            if (itemId.isEmpty()) {
                ++failed;
                b.note(QStringLiteral("一个商品没有ItemID，没有导入"));
                continue;
            }
            exists.bindValue(QStringLiteral(":eBayItemID"), itemId);
            if (!b.exec(exists, itemId)) {
                ++failed;
                continue;
            }
            const bool stored = exists.next() && exists.value(0).toInt() > 0;
            exists.finish();
            if (stored) {
                ++known;
                continue;
            }
            for (int i = 0; i < columns.size(); ++i) {
                insert.bindValue(u':' + columns[i], values[i]);
            }
            switch (b.insert(insert, itemId)) {
            case ImportBatch::Outcome::Added:
                ++added;
                break;
            case ImportBatch::Outcome::Known:
                ++known;
                break;
            case ImportBatch::Outcome::Failed:
                ++failed;
                break;
            }
        }
        return true;
    });
    if (lost) {
        m_lastError = QStringLiteral("另一个程序接手了这个帐号的导入");
        m_log.append(QStringLiteral("第%1页没有保存：%2。").arg(PageCounter).arg(m_lastError));
        return false;
    }
    if (!stored) {
        m_lastError = QStringLiteral("数据库没有接受这一页");
        return false;
    }
    m_added += added;
    m_known += known;
    m_failed += failed;
    return true;
}
