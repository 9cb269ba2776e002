#include "AppContext.h"

#include "app/Prompter.h"
#include "db/Schema.h"
#include "engine/EngineSettings.h"
#include "settings/IniFile.h"

#include <QSqlQuery>

AppContext::AppContext(const ProgramHome &home) : m_dm(std::make_unique<Tdm>(home)) {
    DbType = m_dm->settings().dbType;
    OtherPayMethodsXml = m_dm->otherPayMethodsXml();
}

QString StartupSettingsProblem(const ProgramHome &home) {
    const QString file = IniFile::unusableReason(home.configFile());
    return file.isEmpty() ? NetworkSettingsProblem(home) : file;
}

bool StartDatabase(AppContext &ctx, QString *error) {
    if (!ctx.dm().open(error)) {
        return false;
    }
    return Schema(ctx.dm().database()).upgrade(error);
}

bool RequireAccount(AppContext &ctx, const QString &accountBoxText, Prompter &prompter) {
    const QString name = accountBoxText.trimmed();
    if (name.isEmpty() || name == AllAccountsEntry) {
        prompter.inform(QStringLiteral("请选择一个帐号"));
        return false;
    }
    ctx.CurrentAccount.account_name = name;
    return true;
}

void LoadAccount(AppContext &ctx, const QString &account_name) {
    QSqlQuery q(ctx.dm().database());
    q.prepare(QStringLiteral("select token,PayPalAPIUserName,PayPalAPIPassword,PayPalAPISignature "
                             "from sor_tab_eBayAccounts where account_name=:account_name"));
    q.bindValue(QStringLiteral(":account_name"), account_name);
    const bool found = q.exec() && q.next();
    ctx.CurrentAccount.account_name = account_name;
    ctx.CurrentAccount.token = found ? q.value(0).toString() : QString();
    ctx.CurrentAccount.PayPalAPIUserName = found ? q.value(1).toString() : QString();
    ctx.CurrentAccount.PayPalAPIPassword = found ? q.value(2).toString() : QString();
    ctx.CurrentAccount.PayPalAPISignature = found ? q.value(3).toString() : QString();
}

QString FormatDateYMD(const QDateTime &when) {
    return when.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FormatTimeHMS(const QDateTime &when) {
    return when.toString(QStringLiteral("HH:mm:ss"));
}
