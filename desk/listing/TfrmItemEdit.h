#pragma once

#include "items/ItemEditorSpec.h"
#include "items/ItemStore.h"

#include <QDialog>

#include <optional>

class AppContext;
class ItemDescriptionPage;
class ItemPage;
class PictureBox;
class PictureLoader;
class SpecificsForm;
class Prompter;
class QPushButton;
class QTabWidget;

// "商品编辑": the one design of the draft editor and the live editor, which differ only by their
// spec. Pages: the item, its specifics, its description. Saving writes the record, its specifics and
// the user's defaults at once, or nothing.
class TfrmItemEdit : public QDialog {
    Q_OBJECT
public:
    TfrmItemEdit(ItemEditorSpec spec, AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmItemEdit() override;

    // Shows the record; a record that is not there leaves the defaults. False after a database
    // error, which has been shown.
    bool LoadItem(qint64 localNo);

    const ItemEditorSpec &spec() const { return m_spec; }
    // A save waits for the description's browser to hand over the HTML.
    bool isSaving() const { return m_saving; }

signals:
    // After every successful save, so that the list behind shows it.
    void saved();
    // Lines for the run log from the windows opened here.
    void logLine(const QString &line);

private:
    // The category of the item page changed: its specifics are shown (none stored yet).
    void PrimaryCategory_CategoryIDExit(const QString &categoryId);
    void openTemplates();
    void openPictures();
    void RzBitBtn5Click();
    // 保存 (asNew false) and 另存为新商品 (asNew true).
    void save(bool asNew);
    void finishSave(bool asNew, const QString &descriptionHtml);
    void siteChange(const QString &site);
    void ShowCurrency();
    void Image1MouseDown(PictureBox *box, Qt::MouseButton button);
    void showPicture(PictureBox *box);

    ItemEditorSpec m_spec;
    AppContext &m_ctx;
    Prompter &m_prompter;
    ItemStore m_store;
    qint64 m_editLocalNo = -1;
    int m_editMode = 0;
    // The loaded record's specifics row and category: kept when the form could not be built.
    std::optional<QString> m_loadedSpecificsNo;
    QString m_loadedCategoryId;
    bool m_saving = false;
    int m_saveAttempt = 0;

    QTabWidget *m_pages = nullptr;
    ItemPage *m_itemPage = nullptr;
    SpecificsForm *m_specifics = nullptr;
    ItemDescriptionPage *m_description = nullptr;
    PictureLoader *m_pictures = nullptr;
    QPushButton *m_next = nullptr;
};
