/*
 * Checks the texts a record would be saved with, and answers two questions the editor asks:
 * whether reserve and buy-it-now prices apply, and which condition entry a stored value selects.
 */
#include "ItemRules.h"

#include "lists/ReferenceLists.h"

std::optional<ItemProblem> ValidateItem(const ItemTexts &texts) {
    if (texts.value(QStringLiteral("Title")).trimmed().isEmpty()) {
        return ItemProblem{QStringLiteral("商品标题不能为空"), QStringLiteral("Title")};
    }
    if (texts.value(QStringLiteral("PrimaryCategory_CategoryID")).trimmed().isEmpty()) {
        return ItemProblem{QStringLiteral("ebay分类目录不能为空"), QStringLiteral("PrimaryCategory_CategoryID")};
    }
    // The listing type is trimmed before the lookup, so " Chinese " passes while "chinese" does
    // not.
    static const QStringList listingTypes{QStringLiteral("FixedPriceItem"), QStringLiteral("StoresFixedPrice"),
                                          QStringLiteral("Chinese")};
    // Case matters: the marketplace takes these words only as written.
    if (!listingTypes.contains(texts.value(QStringLiteral("ListingType")).trimmed())) {
        return ItemProblem{QStringLiteral("拍卖类型错误"), QStringLiteral("ListingType")};
    }
    return std::nullopt;
}

bool ShowsReserveAndBuyItNow(const QString &listingType) {
    // The type is trimmed, so "StoresFixedPrice" or an empty type still shows both prices.
    return listingType.trimmed() != QLatin1String("FixedPriceItem");
}

int ConditionIndex(const QString &conditionId) {
    const auto &conditions = ReferenceLists::conditions();
    for (int i = 0; i < conditions.size(); ++i) {
        // The match is exact and untrimmed, the first matching entry wins, and an empty list gives
        // -1.
        if (conditions[i].second == conditionId) {
            return i;
        }
    }
    return -1;
}
