#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "发布商品促销广告邮件": the checked items as an advertisement mailed to customers.
class TfrmWritePUBADEMAIL : public QDialog {
    Q_OBJECT
public:
    TfrmWritePUBADEMAIL(AppContext &ctx, Prompter &prompter, const QList<qint64> &items, QWidget *parent = nullptr);

    // 选择: a customer picked from the customer file joins the chosen recipients.
    void RzURLLabel1Click();

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_items;
    QString m_from;
    QRadioButton *m_allCustomers;
    QRadioButton *m_chosen;
    QLineEdit *m_recipients;
    QPushButton *m_pick;
    QLineEdit *m_subject;
    QCheckBox *m_share;
    QPushButton *m_save;
};
