#pragma once

#include <QString>
#include <QVariant>

class AppContext;
class HtmlView;
class QWidget;

// What a script of the program's own world finds in the view's page, once it has loaded.
QVariant pageValue(HtmlView &view, const QString &script);
// Waits until the page has had time to run whatever its own scripts would run.
void settle(HtmlView &view);
// Clicks the element of the page with the id, as a person would.
void clickElement(HtmlView &view, const QString &id);
// Hosts the picture file on the marketplace (SorvaneSim) as a listing's picture is hosted, for the
// account, and gives its web address; empty when it was not hosted.
QString hostPicture(AppContext &ctx, const QString &account, const QString &file);
