/*
 * Builds the shipping-profile window on top of ProfileWindow. The constructor lays out a rule
 * name, three domestic service slots, three international slots with four destination boxes each,
 * ten excluded-region boxes and the buttons, then calls fillChoices and reload. fillChoices fills
 * the service and destination boxes from ShippingChoices for the session's site. It runs again
 * after the download button fetches GeteBayDetails, keeping whatever each box held where the new
 * list still has it.
 */
#include "TfrmDomesticShipping.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "listing/ReferenceDownload.h"
#include "main/DeskLinks.h"
#include "preparation/ShippingChoices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Editable boxes never add typed text to their list (NoInsert), so a typed code stays only as edit
// text. They are sized for 8 characters, against 24 for the fixed service lists.
QComboBox *box(const QString &name, bool editable, QWidget *parent) {
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(editable);
    if (editable) {
        b->setInsertPolicy(QComboBox::NoInsert);
    }
    b->setMinimumContentsLength(editable ? 8 : 24);
    b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return b;
}

// Cost fields are capped at 90 pixels so each grid row leaves the width to its combo box.
QLineEdit *line(const QString &name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    return edit;
}

// autoDefault is off, so Enter in a field does not press one of these buttons.
QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The Shipping kind and these six headings are handed to ProfileWindow.
TfrmDomesticShipping::TfrmDomesticShipping(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : ProfileWindow(ctx, prompter, ProfileStore::Kind::Shipping,
                    {QStringLiteral("编号ID"), QStringLiteral("规则名称"), QStringLiteral("运输方式1"),
                     QStringLiteral("运费1"), QStringLiteral("运输方式2"), QStringLiteral("运费2")},
                    parent) {
    setObjectName(QStringLiteral("TfrmDomesticShipping"));
    setWindowTitle(QStringLiteral("运输方式定义"));

    auto *name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("SPD_Shipping_RuleName"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("自定义运输方式规则名称"), this));
    nameRow->addWidget(name, 1);
    body()->addLayout(nameRow);

    auto *domestic = new QGroupBox(QStringLiteral("国内运输"), this);
    auto *dGrid = new QGridLayout(domestic);
    // Each slot k from 0 to 2 is one grid row with names such as
    // SPD_ShippingServiceOptions0_ShippingService and
    // SPD_ShippingServiceOptions0_ShippingServiceCost.
    for (int k = 0; k <= 2; ++k) {
        const QString p = QStringLiteral("SPD_ShippingServiceOptions%1_").arg(k);
        QComboBox *service = box(p + QStringLiteral("ShippingService"), false, domestic);
        m_domestic << service;
        dGrid->addWidget(new QLabel(QStringLiteral("运输方式"), domestic), k, 0);
        dGrid->addWidget(service, k, 1);
        dGrid->addWidget(new QLabel(QStringLiteral("运费"), domestic), k, 2);
        dGrid->addWidget(line(p + QStringLiteral("ShippingServiceCost"), domestic), k, 3);
        dGrid->addWidget(new QLabel(QStringLiteral("附加费"), domestic), k, 4);
        dGrid->addWidget(line(p + QStringLiteral("ShippingServiceAdditionalCost"), domestic), k, 5);
    }
    dGrid->setColumnStretch(1, 1);
    body()->addWidget(domestic);

    auto *international = new QGroupBox(QStringLiteral("国际运输"), this);
    auto *iGrid = new QGridLayout(international);
    // Each international slot takes two grid rows. Row 2k holds the service, spanning three
    // columns, and its two costs; row 2k+1 holds its four destinations.
    for (int k = 0; k <= 2; ++k) {
        const QString p = QStringLiteral("SPD_IntShippingServiceOption%1_").arg(k);
        QComboBox *service = box(p + QStringLiteral("ShippingService"), false, international);
        m_international << service;
        iGrid->addWidget(new QLabel(QStringLiteral("运输方式"), international), 2 * k, 0);
        iGrid->addWidget(service, 2 * k, 1, 1, 3);
        iGrid->addWidget(new QLabel(QStringLiteral("运费"), international), 2 * k, 4);
        iGrid->addWidget(line(p + QStringLiteral("ShippingServiceCost"), international), 2 * k, 5);
        iGrid->addWidget(new QLabel(QStringLiteral("附加费"), international), 2 * k, 6);
        iGrid->addWidget(line(p + QStringLiteral("ShippingServiceAdditionalCost"), international), 2 * k, 7);
        iGrid->addWidget(new QLabel(QStringLiteral("目的地"), international), 2 * k + 1, 0);
        for (int n = 0; n <= 3; ++n) {
            QComboBox *to =
                box(p + QStringLiteral("ShipToLocation") + (n ? QString::number(n) : QString()), true, international);
            m_destinations << to;
            iGrid->addWidget(to, 2 * k + 1, 1 + n);
        }
    }
    iGrid->setColumnStretch(1, 1);
    body()->addWidget(international);

    auto *excluded = new QGroupBox(QStringLiteral("屏蔽国家"), this);
    auto *eGrid = new QGridLayout(excluded);
    // Ten boxes in two rows of five: n = 7 goes to row (7-1)/5 = 1, column (7-1)%5 = 1.
    for (int n = 1; n <= 10; ++n) {
        QComboBox *region = box(QStringLiteral("SPD_ExcludeShipToLocation%1").arg(n), true, excluded);
        region->addItems(ShippingChoices::exclusions());
        // Each box starts with nothing chosen rather than the first exclusion.
        region->setCurrentIndex(-1);
        eGrid->addWidget(region, (n - 1) / 5, (n - 1) % 5);
    }
    QLabel *codes = MakeLinkLabel(QStringLiteral("代码"), "Label25", excluded);
    connect(codes, &QLabel::linkActivated, this, [this] {
        // The country-code page is resolved against the home page read from the DeskLinks settings
        // of the data home.
        DeskLinks::open(DeskLinks::read(m_ctx.dm().home()).homePage.resolved(QUrl(QStringLiteral("/countrycode.htm"))));
    });
    eGrid->addWidget(codes, 0, 5);
    body()->addWidget(excluded);

    QPushButton *download = button(QStringLiteral("下载最新运输方式"), "RzBitBtn4", this);
    QPushButton *saveButton = button(QStringLiteral("保存"), "RzBitBtn1", this);
    QPushButton *cancelButton = button(QStringLiteral("取消"), "RzBitBtn2", this);
    QPushButton *chooseButton = button(QStringLiteral("选择"), "RzBitBtn3", this);
    QPushButton *closeButton = button(QStringLiteral("关闭"), "RzBitBtn5", this);
    connect(download, &QPushButton::clicked, this, &TfrmDomesticShipping::RzBitBtn4Click);
    connect(saveButton, &QPushButton::clicked, this, &TfrmDomesticShipping::save);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmDomesticShipping::cancelEdit);
    connect(chooseButton, &QPushButton::clicked, this, &TfrmDomesticShipping::chooseCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addStretch();
    for (QPushButton *b : {saveButton, cancelButton, chooseButton, closeButton}) {
        buttons->addWidget(b);
    }
    body()->addLayout(buttons);

    // The service and destination boxes already hold their entries when reload runs.
    fillChoices();
    reload();
    resize(980, 760);
}

void TfrmDomesticShipping::fillChoices() {
    const ShippingChoices choices(m_ctx.dm().database());
    QString error;
    // One error string serves all three reads, and any text in it is shown once. A read that gave
    // no value leaves its boxes with only the blank entry, or empty for destinations.
    const auto domestic = choices.services(m_ctx.Session.site, false, &error);
    const auto international = choices.services(m_ctx.Session.site, true, &error);
    const auto destinations = choices.destinations(&error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
    const auto fill = [](QComboBox *box, const QList<QPair<QString, QString>> &services) {
        // The chosen service code is kept across the refill and found again by its data. A box
        // with nothing chosen stays unchosen.
        const QString chosen = box->currentIndex() < 0 ? QString() : box->currentData().toString();
        box->clear();
        // The blank entry stores a single blank: a slot deliberately left empty.
        box->addItem(QStringLiteral(" "), QStringLiteral(" "));
        for (const auto &[code, description] : services) {
            box->addItem(description, code);
        }
        // A kept code that the new list lacks makes findData return -1, so the box ends with
        // nothing chosen instead of a wrong service.
        box->setCurrentIndex(chosen.isEmpty() ? -1 : box->findData(chosen));
    };
    for (QComboBox *b : std::as_const(m_domestic)) {
        fill(b, domestic.value_or(QList<QPair<QString, QString>>()));
    }
    for (QComboBox *b : std::as_const(m_international)) {
        fill(b, international.value_or(QList<QPair<QString, QString>>()));
    }
    for (QComboBox *b : std::as_const(m_destinations)) {
        // Destination boxes are editable, so they keep their typed text rather than an index. The
        // text is put back after the list is replaced and the index is reset.
        const QString typed = b->currentText();
        b->clear();
        b->addItems(destinations.value_or(QStringList()));
        b->setCurrentIndex(-1);
        b->setEditText(typed);
    }
}

void TfrmDomesticShipping::RzBitBtn4Click() {
    // The download needs an account. With no account name set, RequireAccount is asked, and a
    // refusal stops here.
    if (m_ctx.CurrentAccount.account_name.trimmed().isEmpty() && !RequireAccount(m_ctx, QString(), m_prompter)) {
        return;
    }
    ReferenceDownload download(m_ctx);
    const ReferenceDownload::Outcome outcome = download.run(this, {QStringLiteral("GeteBayDetails")});
    // The choices are refilled whether or not the download succeeded, and then the outcome is
    // shown.
    fillChoices();
    m_prompter.inform(outcome.ok() ? QStringLiteral("下载完成") : ReferenceDownload::failureText(outcome));
}
