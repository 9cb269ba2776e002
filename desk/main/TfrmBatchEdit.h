#pragma once

#include "lists/RecordOperations.h"

#include <QDialog>
#include <QList>

class Prompter;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// "批量编辑物品信息": changes the ticked fields of every checked item or draft at once.
class TfrmBatchEdit : public QDialog {
    Q_OBJECT
public:
    TfrmBatchEdit(QSqlDatabase db, bool drafts, QList<qint64> ids, Prompter &prompter, QWidget *parent = nullptr);

    // The changes the ticked boxes make.
    BatchEdit edit() const;

private:
    void save();
    // What the seller typed into a field, the amount alone for the two changes.
    QString inputText(int index) const;
    QCheckBox *addRow(const QString &label, QWidget *field);
    QComboBox *choice(const QStringList &values, bool editable = false);

    QSqlDatabase m_db;
    bool m_drafts;
    QList<qint64> m_ids;
    Prompter &m_prompter;
    QGridLayout *m_grid = nullptr;
    int m_row = 0;
    struct Field {
        QCheckBox *tick;
        QWidget *input;
    };
    QList<Field> m_fields;
    QComboBox *m_priceSign = nullptr;
    QLineEdit *m_priceAmount = nullptr;
    QComboBox *m_quantitySign = nullptr;
    QLineEdit *m_quantityAmount = nullptr;
    QPlainTextEdit *m_description = nullptr;
};
