#pragma once

#include "listing/TfrmItemEdit.h"

// The draft editor: drafts of sor_tab_temp_items, which belong to no account.
class TfrmTempItemEdit : public TfrmItemEdit {
    Q_OBJECT
public:
    TfrmTempItemEdit(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
};
