#pragma once

#include "listing/TfrmItemEdit.h"

// The live editor: items of sor_tab_items, each for its account, which the listing commands send.
class TfrmEBayItemEdit : public TfrmItemEdit {
    Q_OBJECT
public:
    TfrmEBayItemEdit(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
};
