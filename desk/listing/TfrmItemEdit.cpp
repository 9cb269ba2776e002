/*
 * Runs the item editor dialog shared by draft and live editing, with its differences taken from
 * the ItemEditorSpec. The constructor builds the item, specifics and description pages, wires
 * their signals to the pickers, template and picture windows, and fills the item page with the
 * store's defaults. LoadItem replaces those defaults with a stored record and remembers its
 * specifics row and category. Saving takes two steps: save asks the description page for its HTML
 * asynchronously, then finishSave validates, builds an ItemStore::SaveRequest and writes it, with
 * an attempt counter and a timeout guarding the wait.
 */
#include "TfrmItemEdit.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/EngineSettings.h"
#include "items/ItemSpecificsStore.h"
#include "listing/DescriptionEditor.h"
#include "listing/ItemDescriptionPage.h"
#include "listing/ItemPickers.h"
#include "listing/ItemPage.h"
#include "listing/PictureBox.h"
#include "listing/PictureLoader.h"
#include "listing/SpecificsForm.h"
#include "listing/TfrmGBWeb.h"
#include "main/DeskLinks.h"
#include "tools/TfrmImageAPI.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long save waits for the description HTML before giving up, in milliseconds.
const int SaveWaitMs = 15000;

} // namespace

TfrmItemEdit::TfrmItemEdit(ItemEditorSpec spec, AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_spec(std::move(spec)), m_ctx(ctx), m_prompter(prompter), m_store(ctx, m_spec) {
    setObjectName(m_spec.windowName);
    setWindowTitle(QStringLiteral("商品编辑"));
    setModal(true);
    // Clearing the shared picked IDs stops a pick left from an earlier window being taken as this
    // one's.
    m_ctx.PickedProductID.clear();
    m_ctx.PickedCategoryID.clear();
    m_ctx.PickedStoreCategoryID.clear();
    m_pictures = new PictureLoader(readNetworkOptions(m_ctx.dm().home()), this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_itemPage = new ItemPage(m_spec, m_store.sites(), m_prompter, m_pages);
    m_description = new ItemDescriptionPage(m_spec.keywordAndTemplateLinks, m_prompter, m_pages);
    m_pages->addTab(m_itemPage, QStringLiteral("商品信息"));
    m_specifics = new SpecificsForm(m_pages);
    m_specifics->setObjectName(QStringLiteral("SpecificsPage"));
    m_pages->addTab(m_specifics, QStringLiteral("类目属性"));
    m_pages->addTab(m_description, QStringLiteral("商品描述"));

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter walks the fields; it must never save or close the window by itself.
        b->setAutoDefault(false);
        return b;
    };
    m_next = button("RzBitBtn5", QStringLiteral("下一步 >>"));
    auto *saveButton = button("RzBitBtn1", QStringLiteral("保存"));
    saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    auto *quit = button("RzBitBtn2", QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_next);
    buttons->addWidget(saveButton);
    // 另存为新商品 exists only when the spec allows saving as new.
    if (m_spec.saveAsNew) {
        auto *asNew = button("RzBitBtn6", QStringLiteral("另存为新商品"));
        connect(asNew, &QPushButton::clicked, this, [this] { save(true); });
        buttons->addWidget(asNew);
    }
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, &TfrmItemEdit::RzBitBtn5Click);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
    // Ctrl+S goes through the same save(false) as the button, so the m_saving guard also stops a
    // second save started from the keyboard.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { save(false); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_itemPage, &ItemPage::siteEdited, this, &TfrmItemEdit::siteChange);
    connect(m_itemPage, &ItemPage::picturePressed, this, &TfrmItemEdit::Image1MouseDown);
    connect(m_itemPage, &ItemPage::categoryLeft, this, &TfrmItemEdit::PrimaryCategory_CategoryIDExit);
    auto *pickers = new ItemPickers(m_ctx, m_prompter, m_store, m_itemPage, this);
    connect(m_itemPage, &ItemPage::pickerRequested, pickers, &ItemPickers::open);
    connect(pickers, &ItemPickers::categoryPicked, this, &TfrmItemEdit::PrimaryCategory_CategoryIDExit);
    connect(m_description->editor(), &DescriptionEditor::templatesRequested, this, &TfrmItemEdit::openTemplates);
    connect(m_description->editor(), &DescriptionEditor::picturesRequested, this, &TfrmItemEdit::openPictures);
    connect(m_itemPage, &ItemPage::countryHelpRequested, this, [this] {
        DeskLinks::open(DeskLinks::read(m_ctx.dm().home()).homePage.resolved(QUrl(QStringLiteral("/countrycode.htm"))));
    });

    m_itemPage->setTexts(m_store.defaults());
    ShowCurrency();
    resize(860, 600);
}

TfrmItemEdit::~TfrmItemEdit() = default;

void TfrmItemEdit::PrimaryCategory_CategoryIDExit(const QString &categoryId) {
    // The form is rebuilt only when the category differs from the one it shows. Leaving the field
    // with the same category keeps the picks already made.
    if (categoryId != m_specifics->lastCategoryId()) {
        m_specifics->BuildSpecificsPage(m_ctx, categoryId, -9, m_spec.editor);
    }
}

void TfrmItemEdit::openTemplates() {
    TfrmGBWeb chooser(m_ctx, m_prompter, *m_description->editor(), this);
    chooser.exec();
}

void TfrmItemEdit::openPictures() {
    // The picture window works for the current account. Its log lines are passed on through this
    // dialog's logLine signal.
    TfrmImageAPI window(m_ctx, m_prompter, m_ctx.CurrentAccount.account_name, this);
    connect(&window, &TfrmImageAPI::logLine, this, &TfrmItemEdit::logLine);
    window.exec();
}

bool TfrmItemEdit::LoadItem(qint64 localNo) {
    // Mode 1 and the local number make a later plain save an update of localNo. Both are set
    // before the read.
    m_editMode = 1;
    m_editLocalNo = localNo;
    QString error;
    const std::optional<ItemTexts> texts = m_store.LoadItem(localNo, &error);
    // No texts and no error means the record is not there. The defaults stay and the result is
    // true.
    if (!texts) {
        if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
            return false;
        }
        return true;
    }
    m_itemPage->setTexts(*texts);
    // Pictures are loaded only after setTexts has given each box its source.
    for (PictureBox *box : m_itemPage->pictures()) {
        showPicture(box);
    }
    m_itemPage->setConditionId(texts->value(QStringLiteral("ConditionID")));
    m_description->setDescriptionHtml(texts->value(QStringLiteral("Description")));
    m_loadedSpecificsNo = texts->value(QStringLiteral("ItemSpecifics_No"));
    // The category is kept trimmed so finishSave can compare it with the field's trimmed text.
    m_loadedCategoryId = texts->value(QStringLiteral("PrimaryCategory_CategoryID")).trimmed();
    m_itemPage->applyListingTypeRule();
    // The specifics form is built for this record's local number and its stored category.
    m_specifics->BuildSpecificsPage(m_ctx, m_loadedCategoryId, localNo, m_spec.editor);
    ShowCurrency();
    return true;
}

void TfrmItemEdit::RzBitBtn5Click() {
    // 下一步 goes from the item page to the description page. Pressed on any other page, it hides
    // itself.
    if (m_pages->currentWidget() == m_itemPage) {
        m_pages->setCurrentWidget(m_description);
    } else {
        m_next->hide();
    }
}

void TfrmItemEdit::save(bool asNew) {
    if (m_saving) {
        return;
    }
    m_saving = true;
    // Each save gets a new attempt number, and both the HTML callback and the timeout check it, so
    // only the first of them acts. Example: attempt 2 times out and the user saves again as
    // attempt 3; a late HTML answer for attempt 2 fails the check and is dropped.
    const int attempt = ++m_saveAttempt;
    m_description->descriptionHtml([this, asNew, attempt](const QString &html) {
        if (m_saving && attempt == m_saveAttempt) {
            finishSave(asNew, html);
        }
    });
    // A browser that never answers (its page process died) must not leave 保存 dead.
    QTimer::singleShot(SaveWaitMs, this, [this, attempt] {
        if (m_saving && attempt == m_saveAttempt) {
            m_saving = false;
            m_prompter.inform(QStringLiteral("商品描述没有响应，没有保存。请再保存一次。"));
        }
    });
}

void TfrmItemEdit::finishSave(bool asNew, const QString &descriptionHtml) {
    // The flag is cleared first, so every return below leaves 保存 usable again.
    m_saving = false;
    ItemTexts texts = m_itemPage->texts();
    texts.insert(QStringLiteral("Description"), descriptionHtml);
    // A problem is shown, the item page is brought forward with focus on the offending column, and
    // nothing is written.
    if (const std::optional<ItemProblem> problem = ValidateItem(texts)) {
        m_prompter.inform(problem->message);
        m_pages->setCurrentWidget(m_itemPage);
        m_itemPage->focusColumn(problem->column);
        return;
    }
    ItemStore::SaveRequest request;
    request.texts = texts;
    request.conditionId = m_itemPage->conditionId();
    // Save as new inserts a copy and leaves the loaded record as it is.
    request.update = m_editMode == 1 && !asNew;
    request.localNo = m_editLocalNo;
    request.loadedSpecificsNo = m_loadedSpecificsNo;
    // The form's picks make a new specifics row. A form that is not there (still downloading, or the
    // category's recommendations could not be had) keeps the record's stored specifics instead of
    // dropping them, unless the category changed.
    const bool keepStored = m_loadedSpecificsNo && (m_specifics->isDownloading() || !m_specifics->hasForm()) &&
                            texts.value(QStringLiteral("PrimaryCategory_CategoryID")).trimmed() == m_loadedCategoryId;
    if (!keepStored) {
        const QList<SpecificPair> pairs = m_specifics->values();
        // The writer captures a copy of the pairs, so it does not depend on the form after this
        // point.
        request.writeSpecifics = [pairs](QSqlDatabase &db, QString *error) {
            return ItemSpecificsStore::CollectSpecifics(db, pairs, error);
        };
    }
    const ItemStore::SaveResult result = m_store.SaveItem(request);
    if (!result.ok) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(result.error));
        return;
    }
    emit saved();
    // Save as new keeps the window open on the same data and announces success; a plain save
    // closes the window with accept.
    if (asNew) {
        m_prompter.inform(QStringLiteral("保存成功"));
        return;
    }
    accept();
}

void TfrmItemEdit::siteChange(const QString &site) {
    // ShowCurrency reads the session's currency after the site lookup.
    m_store.LookupSite(site);
    ShowCurrency();
}

void TfrmItemEdit::ShowCurrency() {
    m_itemPage->showCurrency(m_ctx.Session.Currency99);
}

void TfrmItemEdit::Image1MouseDown(PictureBox *box, Qt::MouseButton button) {
    // A left click picks a local JPEG or GIF file, stored with native separators; a right click
    // asks for an internet address.
    if (button == Qt::LeftButton) {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("All (*.jpg *.jpeg *.gif);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                           "Gif Image File (*.gif)"));
        if (file.isEmpty()) {
            return;
        }
        box->setSource(QDir::toNativeSeparators(file));
        showPicture(box);
    } else if (button == Qt::RightButton) {
        QString address = QStringLiteral("http://");
        if (!m_prompter.askText(QStringLiteral("Internet Picture"), QStringLiteral("Internet Picture URL"), &address) ||
            address.length() <= 12) {
            return;
        }
        box->setSource(address);
        showPicture(box);
    }
}

void TfrmItemEdit::showPicture(PictureBox *box) {
    const QString source = box->source();
    if (source.isEmpty()) {
        return;
    }
    // The box is held by QPointer, so a load that finishes after the box is destroyed changes
    // nothing.
    m_pictures->load(source, [box = QPointer<PictureBox>(box), source](const QImage &image) {
        // The box may have another source by now, or none.
        if (box && box->source() == source && !image.isNull()) {
            box->showPicture(image);
        }
    });
}
