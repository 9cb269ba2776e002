/*
 * Checks ValidateItem against a table of cases. It reports the first problem among title, category
 * and listing type, in that order, together with its message and the column it names, or no
 * problem at all. Every case also carries a non-numeric StartPrice and a Quantity of "-". The
 * valid cases still pass with those values, so these two fields are not judged by ValidateItem.
 */
#include "TestHome.h"

#include "items/ItemRules.h"

#include <gtest/gtest.h>

namespace {

struct ValidationCase {
    const char *name;
    const char *title, *category, *listingType;
    const char *message; // empty: valid
    const char *column;
};

class ValidateItemTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateItemTest, ChecksTitleCategoryAndListingTypeInThatOrder) {
    const ValidationCase &c = GetParam();
    const ItemTexts texts{{QStringLiteral("Title"), QString::fromUtf8(c.title)},
                          {QStringLiteral("PrimaryCategory_CategoryID"), QString::fromUtf8(c.category)},
                          {QStringLiteral("ListingType"), QString::fromUtf8(c.listingType)},
                          {QStringLiteral("StartPrice"), QStringLiteral("abc")},
                          {QStringLiteral("Quantity"), QStringLiteral("-")}};
    const std::optional<ItemProblem> problem = ValidateItem(texts);
    // An empty message means the case must pass. The streamed problem->message is only evaluated
    // when that expectation fails, that is, when problem holds a value.
    if (!*c.message) {
        EXPECT_FALSE(problem) << problem->message.toStdString();
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, QString::fromUtf8(c.message));
    EXPECT_EQ(problem->column, QLatin1String(c.column));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateItemTest,
    ::testing::Values(ValidationCase{"AllEmptyTitleFirst", "", "", "", "商品标题不能为空", "Title"},
                      ValidationCase{"BlankTitle", "  \t", "11483", "Chinese", "商品标题不能为空", "Title"},
                      ValidationCase{"CategoryBeforeType", "Lamp", " ", "nonsense", "ebay分类目录不能为空",
                                     "PrimaryCategory_CategoryID"},
                      ValidationCase{"EmptyType", "Lamp", "11483", "", "拍卖类型错误", "ListingType"},
                      ValidationCase{"LowerCaseFixedPrice", "Lamp", "11483", "fixedpriceitem", "拍卖类型错误",
                                     "ListingType"},
                      ValidationCase{"Auction", "Lamp", "11483", "Chinese", "", ""},
                      ValidationCase{"FixedPriceTrimmed", "Lamp", "11483", " FixedPriceItem ", "", ""},
                      ValidationCase{"StoresFixedPrice", "灯", "11483", "StoresFixedPrice", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
