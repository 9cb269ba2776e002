/*
 * A frameless, always-on-top tool window with a version line, an X button and an HTML view.
 * SlideIn sets it as a one-pixel strip at the bottom edge of its open rectangle and animates the
 * geometry up to openGeometry. SlideOut animates back down to a strip at the current bottom edge;
 * when that finishes, the window hides and closes, and WA_DeleteOnClose then deletes it. Both go
 * through slide, which reuses one QPropertyAnimation.
 */
#include "TfrmSorSysMsg.h"

#include "main/HtmlView.h"
#include "update/NoticePage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int RightGap = 20;
constexpr int BottomGap = 50;
const QSize OpenSize(360, 260);

// The window rolled up into its bottom edge; a window is never less than a pixel high.
QRect rolledUp(const QRect &open) {
    // For example, an open rectangle at top 730 and 260 high has bottom 989, giving a strip 360
    // wide and 1 high at 989, so the window grows upward from there.
    return QRect(open.left(), open.bottom(), open.width(), 1);
}

} // namespace

TfrmSorSysMsg::TfrmSorSysMsg(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmSorSysMsg"));
    setWindowTitle(QStringLiteral("SorSysMsg"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A notice must not take the keyboard from the window the seller works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A plain QWidget subclass paints its style-sheet border and background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TfrmSorSysMsg{border:1px solid #7a8ca5;background:#eef3fa}"));

    LabVer = new QLabel(
        NoticePage::versionLine(QStringLiteral(SORVANE_VERSION), QCoreApplication::applicationFilePath()), this);
    LabVer->setObjectName(QStringLiteral("LabVer"));
    StaticText1 = new QToolButton(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setText(QStringLiteral("X"));
    StaticText1->setAutoRaise(true);
    StaticText1->setCursor(Qt::PointingHandCursor);
    WebBrowserMsg = new HtmlView(this);
    WebBrowserMsg->setObjectName(QStringLiteral("WebBrowserMsg"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(LabVer);
    bar->addStretch();
    bar->addWidget(StaticText1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(WebBrowserMsg, 1);
    // The slide shrinks the window below what its contents ask for.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Without a 1×1 minimum the rolled-up strip could not be set.
    setMinimumSize(1, 1);

    m_slide = new QPropertyAnimation(this, "geometry", this);
    m_slide->setDuration(SlideMs);
    connect(StaticText1, &QToolButton::clicked, this, &TfrmSorSysMsg::SlideOut);
}

void TfrmSorSysMsg::showPage(const QString &html, const QUrl &url) {
    WebBrowserMsg->showHtml(html, url);
}

QRect TfrmSorSysMsg::openGeometry() const {
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // For example, with the available area's right at 1919 and bottom at 1039, the left is 1919 −
    // 20 − 360 + 1 = 1540 and the top is 1039 − 50 − 260 + 1 = 730.
    return QRect(
        QPoint(area.right() - RightGap - OpenSize.width() + 1, area.bottom() - BottomGap - OpenSize.height() + 1),
        OpenSize);
}

void TfrmSorSysMsg::SlideIn() {
    const QRect open = openGeometry();
    setGeometry(rolledUp(open));
    show();
    slide(open, false);
}

void TfrmSorSysMsg::SlideOut() {
    // Disabled so a second click cannot start the roll again.
    StaticText1->setEnabled(false);
    slide(rolledUp(geometry()), true);
}

void TfrmSorSysMsg::slide(const QRect &to, bool closeAfter) {
    m_slide->stop();
    // Dropping this window's connections removes the close hooked up by an earlier SlideOut, so a
    // later slide does not close the window.
    m_slide->disconnect(this);
    // Starting from the present geometry lets an interrupted slide carry on from where it stands.
    m_slide->setStartValue(geometry());
    m_slide->setEndValue(to);
    if (closeAfter) {
        connect(m_slide, &QPropertyAnimation::finished, this, [this] {
            hide();
            close();
        });
    }
    m_slide->start();
}
