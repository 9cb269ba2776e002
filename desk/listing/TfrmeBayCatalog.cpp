/*
 * Searches the marketplace catalogue within one category and lets the user pick a product whose
 * number and title the caller reads back after the dialog is accepted. search checks the account,
 * the category and the keywords, and looks up the category's characteristic set. It then runs the
 * GetProductSearchResults call off the GUI thread, using a log that collects lines and a prompter
 * that shows nothing. A Done result replaces m_products, and showProducts rebuilds the table from
 * it in the same order, so row k is always product k. Choosing a row fills the edit boxes, and
 * save accepts only when a product number is present.
 */
#include "TfrmeBayCatalog.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"
#include "listing/PictureLoader.h"
#include "main/DeskLinks.h"
#include "main/WorkerTask.h"
#include "preparation/SiteCategories.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps every line the worker logs, so they can be added to the failure message once the call is
// over.
class CollectingLog : public RunLog {
public:
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

// Used inside the worker: inform shows nothing, and confirm and askText answer no, so nothing is
// put on screen from off the GUI thread.
class SilentPrompter : public Prompter {
public:
    void inform(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

bool isWebAddress(const QString &address) {
    const QUrl url(address.trimmed());
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

TfrmeBayCatalog::TfrmeBayCatalog(AppContext &ctx, Prompter &prompter, QString categoryId, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_categoryId(std::move(categoryId)) {
    setObjectName(QStringLiteral("TfrmeBayCatalog"));
    setWindowTitle(QStringLiteral("Search eBay Catalog Product"));
    // The loader is a child of the dialog and takes the network options read from the home
    // directory.
    m_pictures = new PictureLoader(readNetworkOptions(m_ctx.dm().home()), this);

    m_keywords = new QLineEdit(this);
    m_keywords->setObjectName(QStringLiteral("Edit1"));
    auto *searchButton = new QPushButton(QStringLiteral("Search Catalog Prodcut"), this);
    searchButton->setObjectName(QStringLiteral("RzBitBtn1"));
    // Search is the default button while Save and Close are not auto-default, so Enter in the
    // boxes never saves or closes the dialog.
    searchButton->setDefault(true);
    connect(searchButton, &QPushButton::clicked, this, &TfrmeBayCatalog::search);
    connect(m_keywords, &QLineEdit::returnPressed, this, &TfrmeBayCatalog::search);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Brand,Product type,Model,Keywords"), this));
    searchRow->addWidget(m_keywords, 1);
    searchRow->addWidget(searchButton);

    m_results = new QTableWidget(0, 4, this);
    m_results->setObjectName(QStringLiteral("Results"));
    m_results->setHorizontalHeaderLabels(
        {QStringLiteral("ProductID"), QStringLiteral("Image"), QStringLiteral("Title"), QStringLiteral("Details")});
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->verticalHeader()->hide();
    m_results->verticalHeader()->setDefaultSectionSize(84);
    m_results->setColumnWidth(0, 120);
    m_results->setColumnWidth(1, 90);
    m_results->setColumnWidth(2, 420);
    m_results->horizontalHeader()->setStretchLastSection(true);
    // Choosing a row copies its number and title into the boxes below.
    connect(m_results, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_products.size()) {
            m_productId->setText(m_products[row].productId);
            m_title->setText(m_products[row].title);
        }
    });

    m_productId = new QLineEdit(this);
    m_productId->setObjectName(QStringLiteral("EditProductID"));
    m_productId->setPlaceholderText(QStringLiteral("Copy Selected ProductID to this Text Box"));
    m_productId->setMaxLength(50);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("EditTitle"));
    m_title->setPlaceholderText(QStringLiteral("Copy Title to this Box"));
    m_title->setMaxLength(80);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ProductID"), m_productId);
    form->addRow(QStringLiteral("Title"), m_title);
    auto *formBox = new QWidget(this);
    formBox->setLayout(form);

    auto *saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("RzBitBtn2"));
    saveButton->setAutoDefault(false);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("RzBitBtn3"));
    closeButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TfrmeBayCatalog::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    // The product form and Save stay hidden until showProducts first runs, and then they stay
    // visible.
    m_afterSearch = {formBox, saveButton};
    for (QWidget *w : std::as_const(m_afterSearch)) {
        w->hide();
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_results, 1);
    layout->addWidget(formBox);
    layout->addLayout(buttons);
    resize(860, 600);
}

TfrmeBayCatalog::~TfrmeBayCatalog() = default;

QString TfrmeBayCatalog::productId() const {
    return m_productId->text().trimmed();
}

QString TfrmeBayCatalog::title() const {
    return m_title->text().trimmed();
}

void TfrmeBayCatalog::search() {
    // An account is needed only when none is current; RequireAccount may ask for one, and a
    // refusal ends the search.
    if (m_ctx.CurrentAccount.account_name.trimmed().isEmpty() && !RequireAccount(m_ctx, QString(), m_prompter)) {
        return;
    }
    if (m_categoryId.trimmed().isEmpty()) {
        m_prompter.inform(QStringLiteral("You have not Selected eBay Category"));
        return;
    }
    const QString keywords = m_keywords->text().trimmed();
    if (keywords.isEmpty()) {
        return;
    }
    QString error;
    // A null set means the database read failed and error holds the reason; an empty set means the
    // category has no catalogue characteristics.
    const auto set = SiteCategories(m_ctx.dm().database(), m_ctx.dm().dialect(), m_ctx.Session.site_id.toInt())
                         .characteristicSet(m_categoryId, &error);
    if (!set) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    if (set->isEmpty()) {
        m_prompter.inform(QStringLiteral("The eBay Category you Selected Does not support Catalog Products"));
        return;
    }

    // result starts as a failure, so if the worker never sets it, the message headline is
    // "Networks Error".
    int result = CallEngine::OtherCallFailed;
    QDomDocument answer;
    QStringList problems;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The locals are captured by reference and read after this call, so the code relies on the
    // lambda having finished by the time RunOffGuiThread returns.
    RunOffGuiThread(this, m_ctx, [&] {
        CollectingLog log;
        SilentPrompter prompter;
        ResponseImporter importer(m_ctx, log);
        CallEngine engine(m_ctx, log, prompter, importer, TradingEnvironment::read(m_ctx.dm().home()));
        m_ctx.CurrentCallName = QStringLiteral("GetProductSearchResults");
        result = engine.ExecuteOtherCall(CatalogSearch::request(*set, keywords), QString(), &answer);
        problems = log.lines;
        // A refusal adds the error text from the answer's root element; any other outcome adds the
        // engine's last error, if there is one, after the logged lines.
        if (result == CallEngine::Refused) {
            problems << CallEngine::ErrorText(answer.documentElement());
        } else if (!engine.lastError().isEmpty()) {
            problems << engine.lastError();
        }
    });
    QApplication::restoreOverrideCursor();
    if (result == CallEngine::Done) {
        m_products = CatalogSearch::products(answer);
        showProducts();
        return;
    }
    // A refusal is headed "Fail" and anything else is headed "Networks Error". Each collected
    // problem follows on its own line.
    const QString headline = result == CallEngine::Refused ? QStringLiteral("Fail") : QStringLiteral("Networks Error");
    m_prompter.inform(problems.isEmpty() ? headline : headline + u'\n' + problems.join(u'\n'));
}

void TfrmeBayCatalog::showProducts() {
    // Setting the row count to zero drops the old rows and their cell widgets before the table is
    // rebuilt.
    m_results->setRowCount(0);
    for (const CatalogSearch::Product &p : std::as_const(m_products)) {
        const int row = m_results->rowCount();
        m_results->insertRow(row);
        // Items show text as it is: a title with markup in it is never read as markup.
        m_results->setItem(row, 0, new QTableWidgetItem(p.productId));
        m_results->setItem(row, 2, new QTableWidgetItem(p.title));
        auto *photo = new QLabel(m_results);
        photo->setAlignment(Qt::AlignCenter);
        m_results->setCellWidget(row, 1, photo);
        if (isWebAddress(p.stockPhotoUrl)) {
            // The photo can arrive after a new search has removed its label; the QPointer then
            // reads null and the image is dropped. Images are scaled to fit 80×80 with the aspect
            // ratio kept, so 400×200 becomes 80×40.
            m_pictures->load(p.stockPhotoUrl.trimmed(), [photo = QPointer<QLabel>(photo)](const QImage &image) {
                if (photo && !image.isNull()) {
                    photo->setPixmap(
                        QPixmap::fromImage(image.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                }
            });
        }
        auto *details = new QLabel(m_results);
        details->setObjectName(QStringLiteral("Details%1").arg(row));
        if (isWebAddress(p.detailsUrl)) {
            // The address is HTML-escaped before it goes into the anchor, so quotes in it cannot
            // break out of the href. The tooltip shows it unescaped.
            details->setText(QStringLiteral("<a href=\"%1\">Details</a>").arg(p.detailsUrl.trimmed().toHtmlEscaped()));
            details->setTextFormat(Qt::RichText);
            details->setToolTip(p.detailsUrl);
            connect(details, &QLabel::linkActivated, this, [](const QString &url) { DeskLinks::open(QUrl(url)); });
        } else {
            details->setTextFormat(Qt::PlainText);
            details->setText(QStringLiteral("Details"));
            details->setEnabled(false);
        }
        m_results->setCellWidget(row, 3, details);
    }
    // The form is shown even when nothing was found, and the "no products" message follows.
    for (QWidget *w : std::as_const(m_afterSearch)) {
        w->show();
    }
    if (m_products.isEmpty()) {
        m_prompter.inform(QStringLiteral("没有找到符合的产品"));
    }
}

void TfrmeBayCatalog::save() {
    // Only the product number is required; an empty title is allowed, and then the editor keeps
    // its own.
    if (productId().isEmpty()) {
        m_prompter.inform(
            QStringLiteral("You have not select one ProductID ,please copy a productID paste to the text box"));
        return;
    }
    accept();
}
