#include "TfrmBatchEdit.h"

#include "app/Prompter.h"
#include "lists/ReferenceLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order of the fields in the grid, which edit() reads back by position.
enum FieldIndex {
    Title,
    ListingType,
    Price,
    NowPrice,
    Reserve,
    Quantity,
    Site,
    Country,
    Duration,
    ShippingId,
    ReturnId,
    Sku,
    Dispatch,
    Location,
    Picture,
    AutoPay,
    Condition,
    Secondary,
    BestOffer,
    MinOffer,
    Private,
    Subtitle,
    AutoAccept,
    TitleSuffix,
    LotSize,
    PriceChange,
    QuantityChange,
    Description,
    FieldCount
};

QString text(QWidget *input) {
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        return line->text();
    }
    if (auto *box = qobject_cast<QComboBox *>(input)) {
        return box->currentData().isValid() ? box->currentData().toString() : box->currentText();
    }
    return {};
}

// Where each text field's value goes.
const QPair<FieldIndex, BatchEdit::Field> TextFields[] = {
    {Title, &BatchEdit::title},
    {ListingType, &BatchEdit::listingType},
    {Price, &BatchEdit::startPrice},
    {NowPrice, &BatchEdit::buyItNowPrice},
    {Reserve, &BatchEdit::reservePrice},
    {Quantity, &BatchEdit::quantity},
    {Site, &BatchEdit::site},
    {Country, &BatchEdit::country},
    {Duration, &BatchEdit::listingDuration},
    {ShippingId, &BatchEdit::shippingId},
    {ReturnId, &BatchEdit::returnPolicyId},
    {Sku, &BatchEdit::sku},
    {Dispatch, &BatchEdit::dispatchTimeMax},
    {Location, &BatchEdit::location},
    {Picture, &BatchEdit::pictureUrl},
    {AutoPay, &BatchEdit::autoPay},
    {Condition, &BatchEdit::conditionId},
    {Secondary, &BatchEdit::secondaryCategory},
    {BestOffer, &BatchEdit::bestOfferEnabled},
    {MinOffer, &BatchEdit::minimumBestOfferPrice},
    {Private, &BatchEdit::privateListing},
    {Subtitle, &BatchEdit::subtitle},
    {AutoAccept, &BatchEdit::bestOfferAutoAcceptPrice},
    {TitleSuffix, &BatchEdit::titleSuffix},
    {LotSize, &BatchEdit::lotSizeSuffix},
    {PriceChange, &BatchEdit::priceChange},
    {QuantityChange, &BatchEdit::quantityChange},
};

// The amount with the sign box in front, unless the seller typed a sign of their own.
QString signedAmount(const QComboBox *sign, const QLineEdit *amount) {
    const QString typed = amount->text().trimmed();
    return typed.isEmpty() || typed.startsWith(u'+') || typed.startsWith(u'-') ? typed : sign->currentText() + typed;
}

} // namespace

TfrmBatchEdit::TfrmBatchEdit(QSqlDatabase db, bool drafts, QList<qint64> ids, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_drafts(drafts), m_ids(std::move(ids)), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmBatchEdit"));
    setWindowTitle(QStringLiteral("批量编辑物品信息"));
    const ReferenceLists lists(m_db);

    auto *body = new QWidget;
    m_grid = new QGridLayout(body);
    const auto line = [this](const QString &value = {}) {
        auto *edit = new QLineEdit(value, this);
        return edit;
    };
    const QStringList trueFalse{QStringLiteral("true"), QStringLiteral("false")};
    addRow(QStringLiteral("标题"), line());
    addRow(QStringLiteral("拍卖类型"), choice({QStringLiteral("FixedPriceItem"), QStringLiteral("Chinese")}));
    addRow(QStringLiteral("价格"), line());
    addRow(QStringLiteral("Now Price"), line());
    addRow(QStringLiteral("Reserve"), line());
    addRow(QStringLiteral("数量"), line(QStringLiteral("1")));
    QStringList sites = lists.sites();
    sites.removeAll(QStringLiteral("US"));
    sites.prepend(QStringLiteral("US"));
    addRow(QStringLiteral("站点"), choice(sites));
    addRow(QStringLiteral("所在国家"), choice(ReferenceLists::countryCodes()));
    addRow(
        QStringLiteral("在线天数"),
        choice({QStringLiteral("Days_1"), QStringLiteral("Days_3"), QStringLiteral("Days_5"), QStringLiteral("Days_7"),
                QStringLiteral("Days_10"), QStringLiteral("Days_30"), QStringLiteral("GTC")}));
    addRow(QStringLiteral("运费模板代号"), line());
    addRow(QStringLiteral("退换政策代号"), line());
    addRow(QStringLiteral("货号SKU"), line());
    addRow(QStringLiteral("处理天数"),
           choice({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                   QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")}));
    addRow(QStringLiteral("所在地"), line());
    addRow(QStringLiteral("头图图片路径"), line());
    addRow(QStringLiteral("要求立即付款"), choice(trueFalse));
    auto *condition = new QComboBox(this);
    for (const auto &[name, id] : ReferenceLists::conditions()) {
        condition->addItem(name, id);
    }
    addRow(QStringLiteral("物品条件"), condition);
    addRow(QStringLiteral("第二个分类目录"), line());
    addRow(QStringLiteral("允许讨价还价"), choice(trueFalse));
    addRow(QStringLiteral("最低还价价格"), line());
    addRow(QStringLiteral("隐藏买家"), choice(trueFalse));
    addRow(QStringLiteral("子标题"), line());
    addRow(QStringLiteral("自动接受价"), line());
    addRow(QStringLiteral("标题=原标题 +"), line());
    addRow(QStringLiteral("批发包大小"), line());
    auto *price = new QWidget(this);
    auto *priceRow = new QHBoxLayout(price);
    priceRow->setContentsMargins(0, 0, 0, 0);
    m_priceSign = choice({QStringLiteral("+"), QStringLiteral("-")});
    m_priceAmount = line();
    priceRow->addWidget(m_priceSign);
    priceRow->addWidget(m_priceAmount, 1);
    addRow(QStringLiteral("价格=原价格"), price);
    auto *quantity = new QWidget(this);
    auto *quantityRow = new QHBoxLayout(quantity);
    quantityRow->setContentsMargins(0, 0, 0, 0);
    m_quantitySign = choice({QStringLiteral("+"), QStringLiteral("-")});
    m_quantityAmount = line();
    quantityRow->addWidget(m_quantitySign);
    quantityRow->addWidget(m_quantityAmount, 1);
    addRow(QStringLiteral("数量=原数量"), quantity);

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    auto *templates = new QComboBox(this);
    templates->addItem(QString(), -1);
    for (const auto &[id, name] : lists.descriptionTemplates()) {
        templates->addItem(QStringLiteral("%1:%2").arg(id).arg(name), id);
    }
    connect(templates, &QComboBox::currentIndexChanged, this, [this, templates] {
        const int id = templates->currentData().toInt();
        if (id >= 0) {
            m_description->setPlainText(ReferenceLists(m_db).descriptionTemplate(id));
        }
    });
    auto *descriptionBox = new QWidget(this);
    auto *descriptionLayout = new QVBoxLayout(descriptionBox);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->addWidget(templates);
    descriptionLayout->addWidget(m_description);
    addRow(QStringLiteral("物品描述"), descriptionBox);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("save"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(save, &QPushButton::clicked, this, &TfrmBatchEdit::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("勾选要修改的项目"), this));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    resize(560, 700);
}

QComboBox *TfrmBatchEdit::choice(const QStringList &values, bool editable) {
    auto *box = new QComboBox(this);
    box->addItems(values);
    box->setEditable(editable);
    return box;
}

QCheckBox *TfrmBatchEdit::addRow(const QString &label, QWidget *field) {
    auto *tick = new QCheckBox(label, this);
    tick->setObjectName(QStringLiteral("tick%1").arg(m_row));
    field->setObjectName(QStringLiteral("field%1").arg(m_row));
    m_grid->addWidget(tick, m_row, 0);
    m_grid->addWidget(field, m_row, 1);
    m_fields << Field{tick, field};
    ++m_row;
    return tick;
}

BatchEdit TfrmBatchEdit::edit() const {
    BatchEdit e;
    for (const auto &[index, field] : TextFields) {
        if (m_fields[index].tick->isChecked()) {
            e.*field = inputText(index);
        }
    }
    if (e.priceChange) {
        e.priceChange = signedAmount(m_priceSign, m_priceAmount);
    }
    if (e.quantityChange) {
        e.quantityChange = signedAmount(m_quantitySign, m_quantityAmount);
    }
    if (m_fields[Description].tick->isChecked()) {
        e.description = m_description->toPlainText();
    }
    return e;
}

QString TfrmBatchEdit::inputText(int index) const {
    if (index == PriceChange) {
        return m_priceAmount->text();
    }
    if (index == QuantityChange) {
        return m_quantityAmount->text();
    }
    return text(m_fields[index].input);
}

void TfrmBatchEdit::save() {
    const BatchEdit e = edit();
    QString why;
    if (const BatchEdit::Field bad = e.firstInvalidNumber(&why)) {
        const auto *entry =
            std::find_if(std::begin(TextFields), std::end(TextFields), [&](const auto &f) { return f.second == bad; });
        const QString typed = inputText(entry->first).trimmed();
        m_prompter.inform(
            QStringLiteral("“%1”%2。\n没有保存任何修改，请改正后再保存。")
                .arg(m_fields[entry->first].tick->text(), typed.isEmpty() ? why : why + QStringLiteral("：") + typed));
        return;
    }
    QString error;
    if (!RecordOperations(m_db, SqlDialect::forDatabase(m_db)).batchEdit(m_drafts, m_ids, e, &error)) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    m_prompter.inform(QStringLiteral("Save Finished"));
}
