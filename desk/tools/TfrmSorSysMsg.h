#pragma once

#include <QWidget>

class HtmlView;
class QLabel;
class QPropertyAnimation;
class QToolButton;
class QUrl;

// "SorSysMsg": the maker's notice page in a small window that rolls open at the bottom right of the
// screen and rolls shut again when its X is clicked. The page is outside HTML: it runs no scripts.
class TfrmSorSysMsg : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlideMs = 600;

    explicit TfrmSorSysMsg(QWidget *parent = nullptr);

    void showPage(const QString &html, const QUrl &url);
    void SlideIn();
    // Rolls shut, then closes (and so frees) the window.
    void SlideOut();

    // Where the open window stands: 20 pixels from the right and 50 from the bottom of the screen.
    QRect openGeometry() const;

private:
    void slide(const QRect &to, bool closeAfter);

    QLabel *LabVer;
    QToolButton *StaticText1;
    HtmlView *WebBrowserMsg;
    QPropertyAnimation *m_slide;
};
