/*
 * A modal dialog that uploads JPEG files to the picture-hosting service, lists the seller's
 * folders from the database and shows a folder's pictures as an HTML page. Folders and pages are
 * read through ImageLibrary on the desk's database. Uploads and deletions go through run, which
 * builds an ImageHosting off the GUI thread, gathers its log lines in a LinesLog and re-emits them
 * through logLine once the work is done. After a successful change, refreshAfterChange reloads the
 * folders and shows m_lastFolder again: the folder last clicked or, before any click, the one just
 * uploaded to.
 */
#include "TfrmImageAPI.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/RunLog.h"
#include "images/ImageLibrary.h"
#include "main/HtmlView.h"
#include "main/WorkerTask.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The combo box always starts with this entry, exactly once; a stored folder of the same name is
// skipped there but still listed in the list box.
const QString NewFolder = QStringLiteral("New");

QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Lines written on the worker, handed to the window once the work is done.
class LinesLog : public RunLog {
public:
    // lines is filled on the worker and read only after RunOffGuiThread has returned in run, so
    // the two threads never touch it at once.
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

} // namespace

TfrmImageAPI::TfrmImageAPI(AppContext &ctx, Prompter &prompter, const QString &account, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_account(account.trimmed()) {
    setObjectName(QStringLiteral("TfrmImageAPI"));
    setWindowTitle(QStringLiteral("图片管理"));
    setModal(true);

    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    QPushButton *browse = button(QStringLiteral("浏览..."), "RzBitBtn1", this);
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // Editable with NoInsert: a typed folder name is sent with the upload but not added to the
    // list, which only RefreshFolders rebuilds from the database.
    RzComboBox1->setEditable(true);
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QPushButton *upload = button(QStringLiteral("上传图片"), "RzBitBtn2", this);
    QPushButton *close = button(QStringLiteral("关闭"), "RzBitBtn3", this);
    RzListBox1 = new QListWidget(this);
    RzListBox1->setObjectName(QStringLiteral("RzListBox1"));
    WebBrowser1 = new HtmlView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setMinimumSize(460, 320);
    RzEdit2 = new QLineEdit(this);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    QPushButton *remove = button(QStringLiteral("删除"), "RzBitBtn4", this);
    auto *status =
        new QLabel(m_account.isEmpty() ? QStringLiteral("Sorvane 免费为您提供图片空间。上传前请在主窗口选择一个帐号。")
                                       : QStringLiteral("Sorvane 免费为您提供图片空间。帐号：%1").arg(m_account),
                   this);
    status->setObjectName(QStringLiteral("StatusLine"));
    // Plain text keeps the account name from being read as markup.
    status->setTextFormat(Qt::PlainText);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("图片"), this), 0, 0);
    form->addWidget(RzEdit1, 0, 1);
    form->addWidget(browse, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("分类"), this), 1, 0);
    form->addWidget(RzComboBox1, 1, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(upload);
    actions->addWidget(close);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(actions);
    left->addWidget(new QLabel(QStringLiteral("图片分类"), this));
    left->addWidget(RzListBox1, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addWidget(WebBrowser1, 1);
    auto *deleteRow = new QHBoxLayout;
    deleteRow->addWidget(new QLabel(QStringLiteral("Image URL"), this));
    deleteRow->addWidget(RzEdit2, 1);
    deleteRow->addWidget(remove);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(deleteRow);
    layout->addWidget(status);

    connect(browse, &QPushButton::clicked, this, &TfrmImageAPI::RzBitBtn1Click);
    connect(upload, &QPushButton::clicked, this, &TfrmImageAPI::RzBitBtn2Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &TfrmImageAPI::RzBitBtn4Click);
    connect(RzListBox1, &QListWidget::itemClicked, this, &TfrmImageAPI::RzListBox1Click);

    // At construction m_lastFolder is empty, so no row is selected and no page is shown.
    RefreshFolders();
    resize(900, 560);
}

TfrmImageAPI::~TfrmImageAPI() = default;

void TfrmImageAPI::RefreshFolders() {
    QStringList folders;
    QString error;
    // Both lists are cleared and rebuilt even when the read fails, leaving only "New", and the
    // error is shown after the rebuild.
    const bool read = ImageLibrary(m_ctx.dm().database()).folders(&folders, &error);
    RzComboBox1->clear();
    RzListBox1->clear();
    RzComboBox1->addItem(NewFolder);
    for (const QString &folder : std::as_const(folders)) {
        if (folder != NewFolder) {
            RzComboBox1->addItem(folder);
        }
        RzListBox1->addItem(folder);
        // The folder last chosen stays selected across a refresh.
        if (folder == m_lastFolder) {
            RzListBox1->setCurrentRow(RzListBox1->count() - 1);
        }
    }
    if (!read) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
}

void TfrmImageAPI::ShowFolderPage(const QString &folder) {
    QStringList urls;
    QString error;
    // On a read error the page already shown stays in place.
    if (!ImageLibrary(m_ctx.dm().database()).urls(folder, &urls, &error)) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    const QString page = ImageLibrary::folderPage(urls);
    // The file beside the program is a copy for the seller; the page shows without it.
    if (!WebBrowser1->showPage(page, m_ctx.dm().home().file(ImageLibrary::pageFileName()))) {
        WebBrowser1->showHtml(page);
    }
}

void TfrmImageAPI::RzBitBtn1Click() {
    // The dialog opens where the current text points and leaves the box alone when cancelled.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), RzEdit1->text(),
                                                      QStringLiteral("JPEG (*.jpg *.jpeg)"));
    if (!file.isEmpty()) {
        RzEdit1->setText(file);
    }
}

void TfrmImageAPI::RzBitBtn2Click() {
    const QString file = RzEdit1->text();
    // An editable combo's current text includes what was typed. It goes to Upload untrimmed, but
    // is trimmed for the refresh.
    const QString folder = RzComboBox1->currentText();
    // The lambda takes file and folder by reference; run returns before they go out of scope.
    const ImageHosting::Result r = run([&](ImageHosting &hosting) { return hosting.Upload(m_account, file, folder); });
    if (r.outcome == ImageHosting::Outcome::Done) {
        refreshAfterChange(folder.trimmed());
        RzEdit1->clear();
    } else if (r.outcome == ImageHosting::Outcome::NotSaved) {
        // The picture can still be deleted by its address, which is in the log too.
        RzEdit2->setText(r.url);
    }
    // Any message is shown whatever the outcome, failures included.
    if (!r.message.isEmpty()) {
        m_prompter.inform(r.message);
    }
}

void TfrmImageAPI::RzBitBtn4Click() {
    const QString url = RzEdit2->text();
    const ImageHosting::Result r = run([&](ImageHosting &hosting) { return hosting.Delete(url); });
    if (r.outcome == ImageHosting::Outcome::Done) {
        // An empty folder name: after a delete the page is shown again only if a folder was
        // already chosen.
        refreshAfterChange({});
        RzEdit2->clear();
    }
    if (!r.message.isEmpty()) {
        m_prompter.inform(r.message);
    }
}

void TfrmImageAPI::RzListBox1Click() {
    // itemClicked can come with no current item; then nothing changes.
    if (QListWidgetItem *item = RzListBox1->currentItem()) {
        m_lastFolder = item->text();
        ShowFolderPage(m_lastFolder);
    }
}

ImageHosting::Result TfrmImageAPI::run(const std::function<ImageHosting::Result(ImageHosting &)> &work) {
    LinesLog log;
    ImageHosting::Result result;
    // The wait cursor covers the whole run, and the lines are emitted only after it is restored,
    // on the window's thread.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunOffGuiThread(this, m_ctx, [&] {
        ImageHosting hosting(m_ctx.dm().database(), m_ctx.dm().home(), log);
        result = work(hosting);
    });
    QApplication::restoreOverrideCursor();
    for (const QString &line : std::as_const(log.lines)) {
        emit logLine(line);
    }
    return result;
}

void TfrmImageAPI::refreshAfterChange(const QString &uploadedTo) {
    // Before any folder was chosen, the folder just uploaded to is the one worth seeing.
    if (m_lastFolder.isEmpty()) {
        m_lastFolder = uploadedTo;
    }
    RefreshFolders();
    if (!m_lastFolder.isEmpty()) {
        ShowFolderPage(m_lastFolder);
    }
}
