#pragma once

#include <QStringList>
#include <QWidget>

class AppContext;
class Prompter;
class QLineEdit;
class QTreeWidget;

// "多属性": the variations of one product beside the product manager's grid: their import, picture
// upload, deletion and whether they take part in listings.
class VariationPanel : public QWidget {
    Q_OBJECT
public:
    VariationPanel(AppContext &ctx, Prompter &prompter, const QString &accountChoice, QWidget *parent = nullptr);

    // Shows the variations of the product (empty: none).
    void showProduct(const QString &productId);
    QString productId() const { return m_productId; }

    // 导入: the variation workbook at path, after the seller confirms.
    void importVariations(const QString &path);
    // 上传图片: the local pictures of the checked rows, on a worker; says how many went up.
    void RzBitBtn6Click();
    // 删除, 生效, 无效 on the checked rows.
    void RzBitBtn9Click();
    void setCheckedEnabled(bool enabled);

signals:
    void closeRequested();

private:
    void reload();
    // The SKUs of the checked rows, last row first.
    QStringList checkedSkus() const;

    AppContext &m_ctx;
    Prompter &m_prompter;
    QString m_accountChoice;
    QString m_productId;
    QList<QLineEdit *> m_names;
    QTreeWidget *m_list;
};
