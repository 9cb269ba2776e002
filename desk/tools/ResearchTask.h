#pragma once

#include <functional>

class AppContext;
class MarketResearch;
class QWidget;

// Asks the research services on a worker thread while the window shows the wait cursor and takes
// no input; the cursor comes back on every way out.
void RunResearch(QWidget *window, AppContext &ctx, const std::function<void(MarketResearch &)> &work);
