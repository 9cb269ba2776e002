#include "TestHome.h"

#include "main/TfrmBatchEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The rows of the batch-edit window, by position.
enum Row { Title = 0, Price = 2, Quantity = 5, ShippingId = 9, PriceChange = 25, QuantityChange = 26 };

class BatchEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(
            q.exec(QStringLiteral("insert into sor_tab_items(account_name,Title,StartPrice,Quantity,Shipping_ID) "
                                  "values('A','Lamp','9.99','5',1),('A','Scarf','10','3',1)")))
            << q.lastError().text().toStdString();
    }

    // Every column of both records, to see that a refusal wrote nothing.
    QStringList items() {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select * from sor_tab_items order by LocalNo")));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            rows << values.join(u'|');
        }
        return rows;
    }

    QString value(const char *column) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from sor_tab_items where LocalNo=1").arg(QLatin1String(column))) &&
                    q.next());
        return q.value(0).toString();
    }

    // Ticks a row and types into it; a change row takes the sign box's choice and the amount.
    static void fill(TfrmBatchEdit &dialog, int row, const QString &typed, const QString &sign = {}) {
        dialog.findChild<QCheckBox *>(QStringLiteral("tick%1").arg(row))->setChecked(true);
        QWidget *field = dialog.findChild<QWidget *>(QStringLiteral("field%1").arg(row));
        auto *line =
            qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field) : field->findChild<QLineEdit *>();
        line->setText(typed);
        if (!sign.isEmpty()) {
            field->findChild<QComboBox *>()->setCurrentText(sign);
        }
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(BatchEditTest, NumbersThatAreNotNumbersAreRefusedAndNothingIsWritten) {
    struct Case {
        const char *name;
        Row row;
        const char *typed;
        const char *sign;
        const char *label; // named in the refusal
    };
    const Case cases[] = {
        {"profile as letters", ShippingId, "abc", "", "运费模板代号"},
        {"price change as a word", PriceChange, "+two", "+", "价格=原价格"},
        {"price change times", PriceChange, "*2", "+", "价格=原价格"},
        {"empty price", Price, "", "", "价格"},
        {"price beyond a double", Price, "1e400", "", "价格"},
        {"price not a number", Price, "NaN", "", "价格"},
        {"negative price", Price, "-1.5", "", "价格"},
        {"quantity with decimals", Quantity, "1.5", "", "数量"},
        {"quantity overflow", Quantity, "99999999999", "", "数量"},
        {"full-width digits", Quantity, "１２", "", "数量"},
        {"quantity change with decimals", QuantityChange, "-1.5", "+", "数量=原数量"},
    };
    const QStringList before = items();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.messages.clear();
        TfrmBatchEdit dialog(m_ctx->dm().database(), false, {1, 2}, m_prompter);
        fill(dialog, Title, QStringLiteral("Changed")); // a valid field goes unwritten as well
        fill(dialog, c.row, QString::fromUtf8(c.typed), QString::fromUtf8(c.sign));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_EQ(m_prompter.messages.size(), 1);
        EXPECT_TRUE(m_prompter.messages[0].startsWith(QStringLiteral("“%1”").arg(QString::fromUtf8(c.label))))
            << m_prompter.messages[0].toStdString();
        EXPECT_TRUE(m_prompter.messages[0].contains(QStringLiteral("没有保存任何修改")));
        EXPECT_EQ(items(), before);
    }
}

TEST_F(BatchEditTest, SignedAmountsAndPlainNumbersAreSaved) {
    struct Case {
        const char *name;
        Row row;
        const char *typed;
        const char *sign;
        const char *column;
        const char *stored; // in record 1 afterwards
    };
    const Case cases[] = {
        {"price", Price, " 12 ", "", "StartPrice", "12"},
        {"quantity with a plus", Quantity, "+2", "", "Quantity", "2"},
        {"profile", ShippingId, "2", "", "Shipping_ID", "2"},
        {"price up by the sign box", PriceChange, "2", "+", "StartPrice", "11.99"},
        {"price down by the sign box", PriceChange, "1.5", "-", "StartPrice", "8.49"},
        {"price down by a typed sign", PriceChange, "-1.5", "+", "StartPrice", "8.49"},
        {"quantity up by a typed sign", QuantityChange, "+2", "-", "Quantity", "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery(m_ctx->dm().database())
            .exec(QStringLiteral(
                "update sor_tab_items set StartPrice='9.99',Quantity='5',Shipping_ID=1 where LocalNo=1"));
        m_prompter.messages.clear();
        TfrmBatchEdit dialog(m_ctx->dm().database(), false, {1}, m_prompter);
        fill(dialog, c.row, QString::fromUtf8(c.typed), QString::fromUtf8(c.sign));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("Save Finished")});
        EXPECT_EQ(value(c.column), QString::fromUtf8(c.stored));
    }
}

} // namespace
