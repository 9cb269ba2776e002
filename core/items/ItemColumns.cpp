#include "ItemColumns.h"

namespace ItemColumns {

QList<BoundColumn> bound(Editor editor) {
    QList<BoundColumn> columns{
        {"Site", "site", 0},         {"Country", "Country", 0},
        {"Location", "Location", 0}, {"SKU", "SKU", 50},
        {"Title", "Title", 80},      {"PrimaryCategory_CategoryID", "PrimaryCategory_CategoryID", 20},
    };
    if (editor == Editor::Live) {
        columns << BoundColumn{"Storefront_StoreCategoryID", "Storefront_StoreCategoryID", 20};
    }
    columns << QList<BoundColumn>{
        {"ListingType", "ListingType", 20},
        {"StartPrice", "StartPrice", 15},
        {"ReservePrice", "ReservePrice", 15},
        {"BuyItNowPrice", "BuyITNowPrice", 15},
        {"Quantity", "Quantity", 10},
        {"Shipping_ID", "Shipping_ID", 10},
        {"ReturnPolicy_ID", "ReturnPolicy_ID", 10},
        {"DispatchTimeMax", "DispatchTimeMax", 3},
        {"ListingDuration", "ListingDuration", 10},
        {"ProductListingDetails_ProductReferenceID", "ProductListingDetails_ProductReferenceID", 50},
        {"PictureDetails_PictureURL", "Image1", 0},
        {"PictureDetails_PictureURL1", "Image2", 0},
        {"PictureDetails_PictureURL2", "Image3", 0},
        {"PictureDetails_PictureURL3", "Image4", 0},
        {"Description", "DescriptionSource", 0},
    };
    return columns;
}

QStringList written(Editor editor) {
    QStringList columns{QStringLiteral("ConditionID"),    QStringLiteral("Currency99"),
                        QStringLiteral("PaymentMethods"), QStringLiteral("ItemSpecifics_No"),
                        QStringLiteral("IsTemplate"),     QStringLiteral("MenuID")};
    if (editor == Editor::Live) {
        columns << QStringLiteral("command_name");
    }
    return columns;
}

QStringList all(Editor editor) {
    QStringList columns;
    for (const BoundColumn &c : bound(editor)) {
        columns << QLatin1String(c.column);
    }
    for (const QString &c : written(editor)) {
        if (!columns.contains(c, Qt::CaseInsensitive)) {
            columns << c;
        }
    }
    return columns;
}

QString table(Editor editor) {
    return editor == Editor::Draft ? QStringLiteral("sor_tab_temp_items") : QStringLiteral("sor_tab_items");
}

} // namespace ItemColumns
