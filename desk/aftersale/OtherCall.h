#pragma once

#include <QString>

class AppContext;
class QWidget;

// A request a window composed itself, sent through ExecuteOtherCall for the account on a worker
// while the window waits (and cannot send again).
struct OtherCallResult {
    int result = 0;  // 1 done, -1 refused, -9 not sent or no usable answer
    QString details; // the marketplace's error texts, or why there was no answer
};

OtherCallResult SendOtherCall(QWidget *window, AppContext &ctx, const QString &call, const QString &account,
                              const QString &request, const QString &siteId);
