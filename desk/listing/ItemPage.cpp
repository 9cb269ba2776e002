/*
 * Builds the item page as a grid of rows, naming each control after its ItemColumns control so
 * that controlOf, texts and setTexts can find it with findChild by column. Three helpers read and
 * write text the same way for line edits, combo boxes and picture boxes. Once the layout exists,
 * the constructor caps line lengths from the bound columns, wires the site and listing type boxes
 * and builds the Enter chain, which eventFilter then follows. Picker, help and keyword links do no
 * work here: they emit a signal or inform through the prompter.
 */
#include "ItemPage.h"

#include "app/Prompter.h"
#include "lists/ReferenceLists.h"
#include "listing/PictureBox.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The labels that show this react through linkActivated, so the "#" target is never followed; the
// text is escaped so a caption cannot add markup.
QString link(const QString &text) {
    return QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped());
}

// An editable box that starts at index -1, so an empty record shows a blank line rather than the
// first choice.
QComboBox *choiceBox(const QString &name, const QStringList &items, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Enter moves the focus on; it never adds the typed text to the choices.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

QLineEdit *textBox(const QString &name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Any widget that is none of the three types reads as empty text.
QString textOf(const QWidget *control) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        return edit->text();
    }
    if (const auto *box = qobject_cast<const QComboBox *>(control)) {
        return box->currentText();
    }
    if (const auto *picture = qobject_cast<const PictureBox *>(control)) {
        return picture->source();
    }
    return {};
}

// For a combo box, setEditText writes its line, so a value that is not among the choices is still
// shown and textOf reads it back through currentText. Any other widget type is left untouched.
void setTextOf(QWidget *control, const QString &text) {
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        box->setEditText(text);
    } else if (auto *picture = qobject_cast<PictureBox *>(control)) {
        picture->setSource(text);
    }
}

} // namespace

ItemPage::ItemPage(const ItemEditorSpec &spec, const QStringList &sites, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_spec(spec), m_prompter(prompter) {
    setObjectName(QStringLiteral("ItemPage"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int row = 0;
    // Captions without a name get an empty object name, so no column lookup can find them.
    const auto caption = [this](const QString &text, const QString &name = {}) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    const auto later = [this, &prompter](const char *name, const QString &caption) {
        return laterLink(QLatin1String(name), QStringLiteral("选择"), caption, prompter, this);
    };
    // The label's name is what pickerRequested carries, and it matches the link names that
    // ItemPickers::open dispatches on.
    const auto picker = [this](const char *name) {
        auto *label = new QLabel(link(QStringLiteral("选择")), this);
        label->setObjectName(QLatin1String(name));
        connect(label, &QLabel::linkActivated, this, [this, name] { emit pickerRequested(QLatin1String(name)); });
        return label;
    };

    m_site = choiceBox(QStringLiteral("site"), sites, this);
    auto *country = choiceBox(QStringLiteral("Country"), ReferenceLists::editorCountryCodes(), this);
    auto *countryLabel = caption(link(QStringLiteral("商品所在国")), QStringLiteral("Label36"));
    connect(countryLabel, &QLabel::linkActivated, this, &ItemPage::countryHelpRequested);
    grid->addWidget(caption(QStringLiteral("刊登站点")), row, 0);
    grid->addWidget(m_site, row, 1);
    grid->addWidget(countryLabel, row, 3);
    grid->addWidget(country, row, 4);
    grid->addWidget(caption(QStringLiteral("所在地")), row, 6);
    grid->addWidget(textBox(QStringLiteral("Location"), this), row, 7);
    ++row;

    // Not editable: each item's data holds the stored condition value that conditionId returns.
    m_condition = new QComboBox(this);
    m_condition->setObjectName(QStringLiteral("ConditionID"));
    for (const auto &[text, value] : ReferenceLists::conditions()) {
        m_condition->addItem(text, value);
    }
    m_condition->setCurrentIndex(-1);
    grid->addWidget(caption(QStringLiteral("货号")), row, 0);
    grid->addWidget(textBox(QStringLiteral("SKU"), this), row, 1);
    grid->addWidget(picker("Label19"), row, 2);
    grid->addWidget(caption(QStringLiteral("条件")), row, 3);
    grid->addWidget(m_condition, row, 4, 1, 2);
    ++row;

    grid->addWidget(caption(QStringLiteral("标题")), row, 0);
    grid->addWidget(textBox(QStringLiteral("Title"), this), row, 1, 1, 7);
    // The 热门词 link only exists when the spec asks for keyword and template links.
    if (spec.keywordAndTemplateLinks) {
        auto *keywords = caption(link(QStringLiteral("热门词")), QStringLiteral("Label34"));
        connect(keywords, &QLabel::linkActivated, this, [this] { emit pickerRequested(QStringLiteral("Label34")); });
        grid->addWidget(keywords, row, 8);
    }
    ++row;

    grid->addWidget(caption(QStringLiteral("ebay分类")), row, 0);
    // editingFinished fires on Enter or on losing focus; the text is trimmed before categoryLeft
    // carries it.
    auto *category = textBox(QStringLiteral("PrimaryCategory_CategoryID"), this);
    connect(category, &QLineEdit::editingFinished, this,
            [this, category] { emit categoryLeft(category->text().trimmed()); });
    grid->addWidget(category, row, 1);
    grid->addWidget(picker("Label20"), row, 2);
    // Without a store category there is no Storefront control, so controlOf returns null for that
    // column and texts leaves it out.
    if (spec.storeCategory) {
        grid->addWidget(caption(QStringLiteral("店铺分类")), row, 3);
        grid->addWidget(textBox(QStringLiteral("Storefront_StoreCategoryID"), this), row, 4);
        grid->addWidget(picker("Label9"), row, 5);
    }
    ++row;

    // The box is editable, so text other than these two choices can still be typed;
    // applyListingTypeRule is connected to it at the end of the constructor.
    m_listingType =
        choiceBox(QStringLiteral("ListingType"), {QStringLiteral("FixedPriceItem"), QStringLiteral("Chinese")}, this);
    auto *typeLabel = caption(link(QStringLiteral("拍卖类型")), QStringLiteral("Label7"));
    connect(typeLabel, &QLabel::linkActivated, this,
            [this] { m_prompter.inform(QStringLiteral("Chinese=Auction,FixedPriceItem=Buy It Now")); });
    // Empty until showCurrency sets it.
    m_currency = caption(QString(), QStringLiteral("CurrencyLabel"));
    grid->addWidget(typeLabel, row, 0);
    grid->addWidget(m_listingType, row, 1);
    grid->addWidget(caption(QStringLiteral("币种")), row, 3);
    grid->addWidget(m_currency, row, 4);
    ++row;

    m_startPriceLabel = caption(QStringLiteral("起步价"), QStringLiteral("StartPriceLabel"));
    grid->addWidget(m_startPriceLabel, row, 0);
    grid->addWidget(textBox(QStringLiteral("StartPrice"), this), row, 1);
    auto *reserveLabel = caption(QStringLiteral("保底价"), QStringLiteral("ReservePriceLabel"));
    auto *reserve = textBox(QStringLiteral("ReservePrice"), this);
    auto *buyLabel = caption(QStringLiteral("一口价"), QStringLiteral("BuyITNowPriceLabel"));
    auto *buy = textBox(QStringLiteral("BuyITNowPrice"), this);
    // The four widgets that applyListingTypeRule hides or shows together.
    m_buyItNowParts = {reserveLabel, reserve, buyLabel, buy};
    grid->addWidget(reserveLabel, row, 3);
    grid->addWidget(reserve, row, 4);
    grid->addWidget(buyLabel, row, 6);
    grid->addWidget(buy, row, 7);
    ++row;

    grid->addWidget(caption(QStringLiteral("数  量")), row, 0);
    grid->addWidget(textBox(QStringLiteral("Quantity"), this), row, 1);
    grid->addWidget(caption(QStringLiteral("处理天数")), row, 3);
    // Splitting on spaces gives the eight day counts as the choices.
    grid->addWidget(
        choiceBox(QStringLiteral("DispatchTimeMax"), QStringLiteral("1 2 3 4 5 10 15 20").split(u' '), this), row, 4);
    grid->addWidget(caption(QStringLiteral("在线天数")), row, 6);
    grid->addWidget(choiceBox(QStringLiteral("ListingDuration"),
                              QStringLiteral("Days_1 Days_3 Days_5 Days_7 Days_10 Days_30 GTC").split(u' '), this),
                    row, 7);
    ++row;

    grid->addWidget(caption(QStringLiteral("运费模板")), row, 0);
    grid->addWidget(textBox(QStringLiteral("Shipping_ID"), this), row, 1);
    grid->addWidget(picker("Label38"), row, 2);
    grid->addWidget(caption(QStringLiteral("退换政策")), row, 3);
    grid->addWidget(textBox(QStringLiteral("ReturnPolicy_ID"), this), row, 4);
    grid->addWidget(picker("Label39"), row, 5);
    ++row;

    grid->addWidget(caption(QStringLiteral("Catalog ProductID")), row, 0);
    grid->addWidget(textBox(QStringLiteral("ProductListingDetails_ProductReferenceID"), this), row, 1);
    // The draft editor names this link Label16 and the other editors Label3; ItemPickers opens the
    // catalogue search for both.
    grid->addWidget(picker(spec.editor == ItemColumns::Editor::Draft ? "Label16" : "Label3"), row, 2);
    ++row;

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(12);
    // Four boxes named Image1 to Image4. Each 删除 link calls that box's clear directly, without
    // going through the page.
    for (int n = 1; n <= 4; ++n) {
        auto *box = new PictureBox(QStringLiteral("Image%1").arg(n), this);
        connect(box, &PictureBox::pressed, this,
                [this, box](Qt::MouseButton button) { emit picturePressed(box, button); });
        auto *remove = caption(link(QStringLiteral("删除")), QStringLiteral("DeleteImage%1").arg(n));
        remove->setAlignment(Qt::AlignCenter);
        connect(remove, &QLabel::linkActivated, box, &PictureBox::clear);
        auto *column = new QVBoxLayout;
        column->addWidget(box);
        column->addWidget(remove);
        pictures->addLayout(column);
        m_pictures << box;
    }
    pictures->addStretch();
    grid->addWidget(caption(QStringLiteral("头图")), row, 0, Qt::AlignTop);
    grid->addLayout(pictures, row, 1, 1, 7);
    // Only the control columns (1, 4, 7) stretch, so captions and picker links keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(7, 1);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();

    // For a combo box the length cap goes on its line edit. A box that is not editable has no line
    // edit, so it is skipped, and a maxLength of zero or less leaves the default.
    for (const BoundColumn &c : ItemColumns::bound(spec.editor)) {
        QWidget *control = controlOf(QLatin1String(c.column));
        QLineEdit *edit = qobject_cast<QLineEdit *>(control);
        if (auto *box = qobject_cast<QComboBox *>(control)) {
            edit = box->lineEdit();
        }
        if (edit && c.maxLength > 0) {
            edit->setMaxLength(c.maxLength);
        }
    }
    // setTexts blocks only this box's signals, so a loaded site does not come back out as
    // siteEdited.
    connect(m_site, &QComboBox::currentTextChanged, this, &ItemPage::siteEdited);
    connect(m_listingType, &QComboBox::currentTextChanged, this, &ItemPage::applyListingTypeRule);
    // Must run after every control exists, because the chain looks controls up by name.
    buildEnterChain(spec.enterChain);
}

// The prompter is captured by reference, so it must outlive the label. Using the label as the
// connection's context ties the connection's lifetime to the label's.
QLabel *ItemPage::laterLink(const QString &name, const QString &text, const QString &caption, Prompter &prompter,
                            QWidget *parent) {
    auto *label = new QLabel(link(text), parent);
    label->setObjectName(name);
    QObject::connect(label, &QLabel::linkActivated, label, [&prompter, caption] {
        prompter.inform(QStringLiteral("“%1”在这个版本里还不能用。").arg(caption));
    });
    return label;
}

// Columns match without regard to case and the first match wins. The result is null for a column
// this editor does not bind, or when its control was never created.
QWidget *ItemPage::controlOf(const QString &column) const {
    for (const BoundColumn &c : ItemColumns::bound(m_spec.editor)) {
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
            return findChild<QWidget *>(QLatin1String(c.control));
        }
    }
    return nullptr;
}

// Keys are spelled as in ItemColumns, not as callers spelled them in setTexts; bound columns whose
// control is absent are left out.
ItemTexts ItemPage::texts() const {
    ItemTexts texts;
    for (const BoundColumn &c : ItemColumns::bound(m_spec.editor)) {
        if (const QWidget *control = findChild<QWidget *>(QLatin1String(c.control))) {
            texts.insert(QLatin1String(c.column), textOf(control));
        }
    }
    return texts;
}

// Keys that match no control are ignored. The blocker quiets only the site box and restores its
// signals when the function returns.
void ItemPage::setTexts(const ItemTexts &texts) {
    const QSignalBlocker quiet(m_site);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (QWidget *control = controlOf(it.key())) {
            setTextOf(control, it.value());
        }
    }
}

// Index -1 (nothing chosen) gives an empty string rather than the data of some item.
QString ItemPage::conditionId() const {
    return m_condition->currentIndex() < 0 ? QString() : m_condition->currentData().toString();
}

void ItemPage::setConditionId(const QString &conditionId) {
    m_condition->setCurrentIndex(ConditionIndex(conditionId));
}

void ItemPage::showCurrency(const QString &currency) {
    m_currency->setText(currency);
}

// When the reserve and buy-it-now parts are hidden, the start price caption reads 一口价, because the
// start price is then the fixed price. Only the line edits are emptied, so texts() returns empty
// values for them, while the captions are only hidden.
void ItemPage::applyListingTypeRule() {
    const bool shows = ShowsReserveAndBuyItNow(m_listingType->currentText());
    m_startPriceLabel->setText(shows ? QStringLiteral("起步价") : QStringLiteral("一口价"));
    for (QWidget *part : std::as_const(m_buyItNowParts)) {
        if (auto *edit = qobject_cast<QLineEdit *>(part); edit && !shows) {
            edit->clear();
        }
        part->setVisible(shows);
    }
}

void ItemPage::focusColumn(const QString &column) {
    if (QWidget *control = controlOf(column)) {
        control->setFocus();
    }
}

// Links each name to the next one. A missing name drops both pairs it belongs to: with A, B, C and
// B missing, neither A nor B gets a link. Enter in the last control is not redirected.
void ItemPage::buildEnterChain(const QStringList &controls) {
    for (int i = 0; i + 1 < controls.size(); ++i) {
        auto *from = findChild<QWidget *>(controls[i]);
        auto *to = findChild<QWidget *>(controls[i + 1]);
        if (!from || !to) {
            continue;
        }
        from->installEventFilter(this);
        m_enterNext.append({static_cast<QObject *>(from), to});
        // An editable box may get its keys through its line.
        if (auto *box = qobject_cast<QComboBox *>(from); box && box->lineEdit()) {
            // The line edit has the focus while typing, so both the box and its line edit are
            // mapped to the same target.
            box->lineEdit()->installEventFilter(this);
            m_enterNext.append({static_cast<QObject *>(box->lineEdit()), to});
        }
    }
}

// The first pair whose source is the watched object wins. Returning true stops the Enter reaching
// the control; other keys, and Enter in controls outside the chain, pass on.
bool ItemPage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (const auto &[from, to] : std::as_const(m_enterNext)) {
                if (from == watched) {
                    to->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
