#pragma once

#include <functional>

class AppContext;
class QWidget;

// Runs engine work on a thread of its own, with its own database connection, while the window
// stays painted but takes no input (its buttons cannot send twice); returns when the work is done.
void RunOffGuiThread(QWidget *window, AppContext &ctx, const std::function<void()> &work);
