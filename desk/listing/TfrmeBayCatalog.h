#pragma once

#include "preparation/CatalogSearch.h"

#include <QDialog>

class AppContext;
class PictureLoader;
class Prompter;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Search eBay Catalog Product": searches the marketplace's catalogue within the editor's
// category and hands a chosen product number (and title) back to the editor. The results are
// shown as plain text with their stock photos; a product's details page opens in the browser.
class TfrmeBayCatalog : public QDialog {
    Q_OBJECT
public:
    TfrmeBayCatalog(AppContext &ctx, Prompter &prompter, QString categoryId, QWidget *parent = nullptr);
    ~TfrmeBayCatalog() override;

    // After Save: the product number, and the title (empty: the editor keeps its own).
    QString productId() const;
    QString title() const;
    const QList<CatalogSearch::Product> &products() const { return m_products; }

private:
    void search();
    void showProducts();
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QString m_categoryId;
    QList<CatalogSearch::Product> m_products;
    PictureLoader *m_pictures;
    QLineEdit *m_keywords;
    QTableWidget *m_results;
    QLineEdit *m_productId;
    QLineEdit *m_title;
    QList<QWidget *> m_afterSearch;
};
