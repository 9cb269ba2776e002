#pragma once

#include "items/ItemEditorSpec.h"
#include "items/ItemRules.h"

#include <QList>
#include <QWidget>

class PictureBox;
class Prompter;
class QComboBox;
class QLabel;

// The item page of the item editor: every bound control of the record but the description, each
// named after its control in ItemColumns, and the condition box. Texts move in and out by column.
class ItemPage : public QWidget {
    Q_OBJECT
public:
    ItemPage(const ItemEditorSpec &spec, const QStringList &sites, Prompter &prompter, QWidget *parent = nullptr);

    // The texts of the bound controls (a picture's source for a picture), by column.
    ItemTexts texts() const;
    // Sets the controls of the columns given; the site box does not report it as an edit.
    void setTexts(const ItemTexts &texts);
    // The stored value of the chosen condition; empty for none.
    QString conditionId() const;
    // An unknown value chooses none.
    void setConditionId(const QString &conditionId);
    void showCurrency(const QString &currency);
    // A fixed-price listing has no reserve and no buy-it-now price: their boxes are emptied and
    // hidden. Any other listing type shows them.
    void applyListingTypeRule();
    void focusColumn(const QString &column);
    const QList<PictureBox *> &pictures() const { return m_pictures; }

    // A link to a window that comes in a later version: clicking it says so.
    static QLabel *laterLink(const QString &name, const QString &text, const QString &caption, Prompter &prompter,
                             QWidget *parent);

signals:
    void siteEdited(const QString &site);
    void picturePressed(PictureBox *box, Qt::MouseButton button);
    void countryHelpRequested();
    // The category box was left (or Enter pressed in it) with this trimmed text.
    void categoryLeft(const QString &categoryId);
    // A link of a picker window (选择: Label19, Label20, Label9, Label38, Label39, Label16, Label3; 热门词: Label34).
    void pickerRequested(const QString &link);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *controlOf(const QString &column) const;
    void buildEnterChain(const QStringList &controls);

    ItemEditorSpec m_spec;
    Prompter &m_prompter;
    QComboBox *m_site = nullptr;
    QComboBox *m_listingType = nullptr;
    QComboBox *m_condition = nullptr;
    QLabel *m_startPriceLabel = nullptr;
    QLabel *m_currency = nullptr;
    QList<QWidget *> m_buyItNowParts; // reserve and buy-it-now boxes with their captions
    QList<PictureBox *> m_pictures;
    QList<QPair<QObject *, QWidget *>> m_enterNext; // Enter in the first moves the focus to the second
};
