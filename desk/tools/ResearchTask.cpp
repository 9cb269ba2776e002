#include "ResearchTask.h"

#include "app/AppContext.h"
#include "main/WorkerTask.h"
#include "research/MarketResearch.h"

#include <QApplication>

namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void RunResearch(QWidget *window, AppContext &ctx, const std::function<void(MarketResearch &)> &work) {
    const WaitCursor wait;
    // Settings are read here, each time: the seller may have changed an endpoint meanwhile.
    MarketResearch research(ctx.dm().home());
    RunOffGuiThread(window, ctx, [&] { work(research); });
}
