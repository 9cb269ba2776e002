#include "ProgramStart.h"

#include "app/AppContext.h"

#include <QMessageBox>

bool StartProgram(AppContext &ctx, const QString &title) {
    const QString problem = StartupSettingsProblem(ctx.dm().home());
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, title, QStringLiteral("设置有误，程序没有启动。\n\n%1").arg(problem));
        return false;
    }
    QString error;
    if (!StartDatabase(ctx, &error)) {
        QMessageBox::critical(nullptr, title, QStringLiteral("无法打开数据库。\n\n%1").arg(error));
        return false;
    }
    return true;
}
