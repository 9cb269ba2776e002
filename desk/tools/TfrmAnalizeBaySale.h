#pragma once

#include <QDialog>
#include <QMap>

class AppContext;
class HtmlView;
class Prompter;
class QComboBox;
class QLabel;
class QTabWidget;
class QTreeWidget;

// "eBay畅销分析": for keywords on one of six sites, a 30-day sales report with daily figures
// (every amount shown with "USD", whatever the site) and a ranking of the popular items by the
// number sold, shown as a page that runs no scripts. The ranking lives in memory, so desks that
// share a database never see each other's.
class TfrmAnalizeBaySale : public QDialog {
    Q_OBJECT
public:
    TfrmAnalizeBaySale(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

    // The sites offered, as shown, with the site id sent.
    static const QList<QPair<QString, QString>> &sites();

private:
    QLabel *figure(const char *name);
    QString siteId() const;
    void RzBitBtn1Click();
    void RzBitBtn2Click();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QComboBox *RzComboBox1;
    QComboBox *RzComboBox2;
    QComboBox *RzComboBox3;
    QTabWidget *m_pages;
    QMap<QString, QLabel *> m_figures; // labkey, labdate, ... by name
    QTreeWidget *RzListView1;
    HtmlView *WebBrowser1;
};
