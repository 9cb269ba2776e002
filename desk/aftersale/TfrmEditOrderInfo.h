#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "编辑订单": local changes to the checked orders, all at once, for the fields whose box is ticked;
// and the bulk import of a carrier's tracking sheet. Nothing is sent to the marketplace here.
class TfrmEditOrderInfo : public QDialog {
    Q_OBJECT
public:
    // In the exception list the window offers "标记为正常单" instead of "标记为异常单".
    TfrmEditOrderInfo(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders, bool exceptionList,
                      QWidget *parent = nullptr);

    // 保存修改
    void RzBitBtn1Click();
    // 批量导入发货跟踪号: the tracking sheet at path, after the seller confirms.
    void importTracking(const QString &path);

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_orders;
    QCheckBox *m_trackingTick;
    QLineEdit *m_tracking;
    QComboBox *m_carrier;
    QCheckBox *m_quantityTick;
    QLineEdit *m_quantity;
    QCheckBox *m_titleTick;
    QLineEdit *m_title;
    QCheckBox *m_orderIdTick;
    QLineEdit *m_orderId;
    QCheckBox *m_skuTick;
    QLineEdit *m_sku;
    QCheckBox *m_priceTick;
    QLineEdit *m_price;
    QCheckBox *m_exception;
    QComboBox *m_exceptionType;
    QCheckBox *m_normal;
};
