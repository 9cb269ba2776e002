#pragma once

#include "listing/ProfileWindow.h"

// "退换货政策": the seller's return policies, which every site's listings may name.
class TfrmReturnPolicy : public ProfileWindow {
    Q_OBJECT
public:
    TfrmReturnPolicy(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
};
