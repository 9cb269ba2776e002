#pragma once

#include "items/ItemColumns.h"

#include <QString>
#include <QStringList>

// What tells the draft editor from the live editor. Everything else about the two is one design.
struct ItemEditorSpec {
    ItemColumns::Editor editor = ItemColumns::Editor::Draft;
    QString table;
    bool storeCategory = false;      // the 店铺分类 box and its picker
    bool setsCurrentAccount = false; // loading names CurrentAccount after the item's account_name
    QString commandName;             // written to command_name by every save; empty: not written
    // A record that vanished after loading is saved as a new one. Items must not be: they would
    // have no account.
    bool insertsVanished = true;
    bool saveAsNew = false;               // 另存为新商品
    bool keywordAndTemplateLinks = false; // 热门词 on the item page, 模板 on the description page
    QString windowName;                   // the editor's name, which the catalog search is also told
    QStringList enterChain;               // the controls the Enter key walks through, in order

    static ItemEditorSpec draft();
    static ItemEditorSpec live();
};
