#pragma once

#include "images/ImageHosting.h"

#include <QDialog>

#include <functional>

class AppContext;
class HtmlView;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "图片管理": JPEG pictures uploaded into the seller's folders on the picture-hosting service, a
// folder shown as a page of thumbnails with their addresses, and a picture deleted by its address.
// Requests run off the window's thread; the window takes no input meanwhile.
class TfrmImageAPI : public QDialog {
    Q_OBJECT
public:
    // account: the desk's current account, under which pictures are uploaded; empty when none is chosen.
    TfrmImageAPI(AppContext &ctx, Prompter &prompter, const QString &account, QWidget *parent = nullptr);
    ~TfrmImageAPI() override;

    void RefreshFolders();
    void ShowFolderPage(const QString &folder);

signals:
    // Lines for the run log: above all the address of a picture the database did not take.
    void logLine(const QString &line);

private:
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn4Click();
    void RzListBox1Click();
    // Runs the work off the window's thread under the wait cursor and shows its message.
    ImageHosting::Result run(const std::function<ImageHosting::Result(ImageHosting &)> &work);
    // After an upload or delete: the folders again and the page of the folder last chosen.
    void refreshAfterChange(const QString &uploadedTo);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QString m_account;
    QString m_lastFolder;
    QLineEdit *RzEdit1;
    QComboBox *RzComboBox1;
    QListWidget *RzListBox1;
    HtmlView *WebBrowser1;
    QLineEdit *RzEdit2;
};
