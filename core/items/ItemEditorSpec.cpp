#include "ItemEditorSpec.h"

ItemEditorSpec ItemEditorSpec::draft() {
    ItemEditorSpec spec;
    spec.editor = ItemColumns::Editor::Draft;
    spec.table = ItemColumns::table(spec.editor);
    spec.saveAsNew = true;
    spec.keywordAndTemplateLinks = true;
    spec.windowName = QStringLiteral("TfrmTempItemEdit");
    spec.enterChain = {
        QStringLiteral("SKU"),         QStringLiteral("Title"),      QStringLiteral("PrimaryCategory_CategoryID"),
        QStringLiteral("ListingType"), QStringLiteral("StartPrice"), QStringLiteral("Quantity")};
    return spec;
}

ItemEditorSpec ItemEditorSpec::live() {
    ItemEditorSpec spec;
    spec.editor = ItemColumns::Editor::Live;
    spec.table = ItemColumns::table(spec.editor);
    spec.storeCategory = true;
    spec.setsCurrentAccount = true;
    spec.commandName = QStringLiteral("AddItem");
    spec.insertsVanished = false;
    spec.windowName = QStringLiteral("TfrmEBayItemEdit");
    spec.enterChain = {QStringLiteral("SKU"),
                       QStringLiteral("Title"),
                       QStringLiteral("PrimaryCategory_CategoryID"),
                       QStringLiteral("Storefront_StoreCategoryID"),
                       QStringLiteral("ListingType"),
                       QStringLiteral("StartPrice"),
                       QStringLiteral("Quantity")};
    return spec;
}
