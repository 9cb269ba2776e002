#include "ResponseFileImport.h"

#include "accounts/AccountStore.h"
#include "app/AppContext.h"
#include "engine/CallEngine.h"
#include "engine/CallNames.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"
#include "net/AnswerLimits.h"

#include <QDomDocument>
#include <QSqlQuery>

namespace {

class StreamLog : public RunLog {
public:
    explicit StreamLog(QTextStream &out) : m_out(out) {}
    void append(const QString &line) override { m_out << line << '\n'; }

private:
    QTextStream &m_out;
};

QString siteOf(AppContext &ctx, int siteId) {
    QSqlQuery q(ctx.dm().database());
    q.prepare(QStringLiteral("select site from sor_tab_site where site_id=:site_id"));
    q.bindValue(QStringLiteral(":site_id"), siteId);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

} // namespace

int ImportResponseFile(const ProgramHome &home, const QString &callName, const QString &filePath,
                       const QString &account, const QString &siteId, QTextStream &out, QTextStream &err) {
    if (callName.isEmpty() || filePath.isEmpty() || account.trimmed().isEmpty()) {
        err << "usage: sorvanectl [--home DIR] import-response CALL FILE --account NAME [--site-id N]\n";
        return 2;
    }
    if (!ResponseImporter::knowsCall(callName)) {
        err << "no import for the answers of " << callName << '\n';
        return 2;
    }
    bool siteOk = true;
    const int site = siteId.isEmpty() ? 0 : siteId.toInt(&siteOk);
    if (!siteOk) {
        err << "not a site id: " << siteId << '\n';
        return 2;
    }
    // The same limits as an answer that comes over the network.
    const AnswerLimits limits(readNetworkOptions(home).maxBodyBytes);
    QByteArray content;
    QString problem;
    if (!limits.readFile(filePath, &content, &problem)) {
        err << "cannot read " << filePath << ": " << problem << '\n';
        return 1;
    }
    problem = limits.check(content);
    if (!problem.isEmpty()) {
        err << filePath << ": " << problem << '\n';
        return 1;
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!doc.setContent(content, false, &parseError, &line, &column)) {
        err << filePath << ':' << line << ':' << column << ": not well-formed XML: " << parseError << '\n';
        return 1;
    }

    AppContext ctx(home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        err << "database: " << error << '\n';
        return 1;
    }
    if (!AccountStore(ctx.dm().database()).exists(account.trimmed())) {
        err << "no such account: " << account << '\n';
        return 1;
    }
    LoadAccount(ctx, account.trimmed());
    ctx.CurrentCallName = callName;
    ctx.Session.site_id = QString::number(site);
    ctx.Session.site = siteOf(ctx, site);

    const QDomElement root = doc.documentElement();
    const QString ack = root.firstChildElement(QStringLiteral("Ack")).text();
    if (ack != QLatin1String("Success") && ack != QLatin1String("Warning")) {
        out << CallEngine::ErrorText(root) << '\n';
        err << "the answer is not a success (Ack " << ack << "); nothing imported\n";
        return 1;
    }
    if (CallNames::isListingCall(callName)) {
        out << "the fees of a listing answer are recorded with the listing; nothing to import\n";
        return 0;
    }
    StreamLog log(out);
    ResponseImporter importer(ctx, log);
    if (!importer.ImportResponse(callName, doc, QStringLiteral("-1"))) {
        out << callName << ": not imported\n";
        return 1;
    }
    importer.FinishPages();
    out << callName << ": " << importer.lastSummary().describe() << '\n';
    return 0;
}
