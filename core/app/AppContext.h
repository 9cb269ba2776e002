#pragma once

#include "app/Tdm.h"

#include <QDateTime>
#include <QString>

#include <memory>

class Prompter;

// A seller account as the call engine needs it.
struct TAccount {
    QString account_name;
    QString token;
    QString PayPalAPIUserName;
    QString PayPalAPIPassword;
    QString PayPalAPISignature;
};

// The logged-in user and the site defaults the editors start from.
struct TSession {
    QString UserName;
    QString site;
    QString site_id = QStringLiteral("0");
    QString Country = QStringLiteral("US");
    QString Currency99 = QStringLiteral("USD");
    QString ItemCountry;
    QString itemLocation;
    QString ListingDuration;
    QString DispatchTimeMax;
    QString Shipping_ID;
    QString ReturnPolicy_ID;
    QString CommetText;
};

// The process-wide state of one program: its data module and the current account, call,
// session and picker results. One instance per program, handed to whoever needs it.
class AppContext {
public:
    explicit AppContext(const ProgramHome &home);

    Tdm &dm() { return *m_dm; }
    const Tdm &dm() const { return *m_dm; }

    TAccount CurrentAccount;
    QString CurrentCallName;
    QString CallSiteId;
    TSession Session;
    QString DbType;
    QString OtherPayMethodsXml;

    QString PickedProductID;
    QString PickedProductName;
    QString PickedProductPrice;
    QString PickedCategoryID;
    QString PickedStoreCategoryID;
    int CurrentMenuID = -1;

private:
    std::unique_ptr<Tdm> m_dm;
};

// Why the program must not start with the settings of its folder (an unusable SorConfig.ini, a
// setting out of range); empty when they are fine. Every program asks before anything else.
QString StartupSettingsProblem(const ProgramHome &home);

// Opens the program's database and creates or upgrades its schema: the first thing every
// program does after reading its settings.
bool StartDatabase(AppContext &ctx, QString *error);

inline const QString AllAccountsEntry = QStringLiteral("所有帐号");

// The account box must name one account before a call for one account: "所有帐号" or nothing
// gets "请选择一个帐号". On success only the account name is set.
bool RequireAccount(AppContext &ctx, const QString &accountBoxText, Prompter &prompter);

// Fills CurrentAccount with the stored token and PayPal credentials of the account; an unknown
// account leaves them empty.
void LoadAccount(AppContext &ctx, const QString &account_name);

QString FormatDateYMD(const QDateTime &when);
QString FormatTimeHMS(const QDateTime &when);
