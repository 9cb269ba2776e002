#include "TestHome.h"

#include "import/Placeholders.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// An order row as the database answers it; a null value stands for NULL.
QSqlRecord order(const QList<QPair<QString, QVariant>> &columns) {
    QSqlRecord record;
    for (const auto &[name, value] : columns) {
        record.append(QSqlField(name, QMetaType(QMetaType::QString)));
        if (value.isNull()) {
            record.setNull(name);
        } else {
            record.setValue(name, value);
        }
    }
    return record;
}

TEST(PlaceholdersTest, FillsEachPlaceholderWhereverItStands) {
    const QSqlRecord anna = order({{"UserID", "anna"},
                                   {"Name1", "Anna O'Hara"},
                                   {"Street2", QVariant()},
                                   {"Title", "Salt & Pepper <Set>"},
                                   {"AmountPaid", "27.98"},
                                   {"account_name", "东方小铺"}});
    // PostgreSQL answers column names in lower case.
    const QSqlRecord lowerCase = order({{"amountpaid", "9.50"}, {"userid", "bo"}});
    // A buyer's own text that looks like a placeholder: later placeholders are filled in it too,
    // earlier ones are not.
    const QSqlRecord tricky = order({{"Name1", "[[title]] [[userid]]"}, {"Title", "Lamp"}, {"UserID", "cy"}});
    const struct {
        const char *name;
        const QSqlRecord &row;
        const char *body;
        const char *filled;
    } cases[] = {
        {"case matters", anna, "[[AmountPaid]] [[amountpaid]] [[Title]] [[title]]",
         "27.98 [[amountpaid]] [[Title]] Salt & Pepper <Set>"},
        {"repeats", anna, "[[date]]/[[date]] [[userid]],[[userid]]", "2024-03-10/2024-03-10 anna,anna"},
        {"NULL and missing columns", anna, "<[[street2]]><[[phone]]>", "<><>"},
        {"unknown stays", anna, "[[unknown]] [[ userid ]]", "[[unknown]] [[ userid ]]"},
        {"Chinese value", anna, "卖家：[[account_name]]", "卖家：东方小铺"},
        {"lower-case columns", lowerCase, "[[AmountPaid]] [[userid]]", "9.50 bo"},
        {"value like a placeholder", tricky, "Dear [[name1]]", "Dear Lamp [[userid]]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FillPlaceholders(QString::fromUtf8(c.body), c.row, QStringLiteral("2024-03-10")),
                  QString::fromUtf8(c.filled))
            << c.name;
    }
}

// The list the windows show under "插入参数" is the list that is filled: each entry is replaced by
// its own column.
TEST(PlaceholdersTest, EveryPlaceholderShownIsFilledFromItsColumn) {
    const QList<Placeholder> &vocabulary = PlaceholderVocabulary();
    ASSERT_EQ(vocabulary.size(), 21);
    EXPECT_EQ(vocabulary.first().text, QStringLiteral("[[salesrecordnum]]"));
    EXPECT_EQ(vocabulary.last().text, QStringLiteral("[[date]]"));
    for (const Placeholder &p : vocabulary) {
        const QString column = p.text.mid(2, p.text.size() - 4);
        const QSqlRecord row = order({{column, QStringLiteral("v-") + column}});
        const QString expected = column == QLatin1String("date") ? QStringLiteral("D") : QStringLiteral("v-") + column;
        EXPECT_EQ(FillPlaceholders(p.text, row, QStringLiteral("D")), expected) << p.text.toStdString();
        EXPECT_FALSE(p.meaning.isEmpty()) << p.text.toStdString();
    }
}

} // namespace
