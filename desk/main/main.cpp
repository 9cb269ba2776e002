#include "app/AppContext.h"
#include "main/MessageBoxPrompter.h"
#include "main/ProgramStart.h"
#include "main/QtTranslations.h"
#include "main/TfrmLogin.h"
#include "main/TfrmMainLocalEBay.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QtTranslations::install(app);

    AppContext ctx(ProgramHome::resolve(QApplication::arguments()));
    MessageBoxPrompter prompter;

    if (!StartProgram(ctx, QStringLiteral("Sorvane"))) {
        return 1;
    }

    TfrmMainLocalEBay mainWindow(ctx, prompter);
    prompter.setParent(&mainWindow);
    {
        MessageBoxPrompter loginPrompter;
        TfrmLogin login(ctx, loginPrompter);
        loginPrompter.setParent(&login);
        if (login.exec() != QDialog::Accepted) {
            return 0;
        }
    }
    mainWindow.show();
    return app.exec();
}
