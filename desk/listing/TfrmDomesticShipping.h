#pragma once

#include "listing/ProfileWindow.h"

class QComboBox;

// "运输方式定义": the shipping profiles of the session's site: three domestic and three
// international service slots, four destinations per international slot, ten excluded regions;
// and the download of the site's shipping services.
class TfrmDomesticShipping : public ProfileWindow {
    Q_OBJECT
public:
    TfrmDomesticShipping(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

private:
    void fillChoices();
    void RzBitBtn4Click();

    QList<QComboBox *> m_domestic;
    QList<QComboBox *> m_international;
    QList<QComboBox *> m_destinations;
};
