#include "TfrmDowneBayItems.h"
#include "main/MessageBoxPrompter.h"
#include "main/QtTranslations.h"

#include "app/AppContext.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SorvaneImport"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QtTranslations::install(app);

    // Started from the desk without arguments: the folder comes in SORVANE_HOME.
    AppContext ctx(ProgramHome::resolve(QApplication::arguments()));
    MessageBoxPrompter prompter;
    QString error;
    if (!StartDatabase(ctx, &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("SorvaneImport"),
                              QStringLiteral("无法打开数据库。\n\n%1").arg(error));
        return 1;
    }
    TfrmDowneBayItems window(ctx, prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
