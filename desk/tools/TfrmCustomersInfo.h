#pragma once

#include "customers/CustomerFile.h"

#include <QDialog>

class AppContext;
class Prompter;
class QLineEdit;
class QStatusBar;
class QTableWidget;

// "客户资料管理": the customer file, filled from the orders or a workbook, searched by the end of
// the buyer id, with the clicked customer's purchases. In picking mode (the promotional mail's
// 选择) a double click hands the customer's e-mail over and closes the window.
class TfrmCustomersInfo : public QDialog {
    Q_OBJECT
public:
    enum Mode { Manage, Picking };

    TfrmCustomersInfo(AppContext &ctx, Prompter &prompter, Mode mode, QWidget *parent = nullptr);

    // 从订单中提取客户资料
    void RzBitBtn1Click();
    // 导入Excel: the customer workbook at path, after the seller confirms.
    void importCustomers(const QString &path);
    // 查询
    void RzBitBtn3Click();
    // 删除
    void RzBitBtn4Click();
    // The purchases of the customer in the row.
    void RzDBGrid1CellClick(int row);
    // Picking mode: the current customer's e-mail is picked and the window closes.
    void RzDBGrid1DblClick();
    QString pickedEmail() const { return m_picked; }

private:
    void showCustomers();
    void showPurchases(const QList<CustomerFile::Purchase> &purchases);
    const CustomerFile::Customer *currentCustomer() const;

    AppContext &m_ctx;
    Prompter &m_prompter;
    Mode m_mode;
    CustomerFile m_file;
    QList<CustomerFile::Customer> m_shown;
    QString m_picked;
    QLineEdit *m_search;
    QTableWidget *m_customers;
    QTableWidget *m_purchases;
    QStatusBar *m_status;
};
