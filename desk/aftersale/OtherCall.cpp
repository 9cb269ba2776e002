/*
 * Sends a request the window composed itself through RunOffGuiThread and returns the outcome. The
 * worker builds its own log, silent prompter, importer and engine, sets the context's current call
 * and account, and then reads the result of ExecuteOtherCall. For a refusal, the details come from
 * the error text of the answer document. For any other result except Done, they come from the
 * engine's last error.
 */
#include "OtherCall.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"
#include "main/WorkerTask.h"

#include <QDomDocument>

namespace {

// The worker asks nobody: ExecuteOtherCall needs no answers from the seller.
class SilentPrompter : public Prompter {
public:
    void inform(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

class LinesLog : public RunLog {
public:
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

} // namespace

OtherCallResult SendOtherCall(QWidget *window, AppContext &ctx, const QString &call, const QString &account,
                              const QString &request, const QString &siteId) {
    OtherCallResult outcome;
    RunOffGuiThread(window, ctx, [&] {
        LinesLog log;
        SilentPrompter prompter;
        ResponseImporter importer(ctx, log);
        CallEngine engine(ctx, log, prompter, importer, TradingEnvironment::read(ctx.dm().home()));
        ctx.CurrentCallName = call;
        ctx.CurrentAccount.account_name = account;
        QDomDocument answer;
        outcome.result = engine.ExecuteOtherCall(request, siteId, &answer);
        // Done leaves details empty.
        if (outcome.result == CallEngine::Refused) {
            outcome.details = CallEngine::ErrorText(answer.documentElement());
        } else if (outcome.result != CallEngine::Done) {
            outcome.details = engine.lastError();
        }
    });
    return outcome;
}
