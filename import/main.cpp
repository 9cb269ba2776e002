#include "TfrmDowneBayItems.h"
#include "main/MessageBoxPrompter.h"
#include "main/ProgramStart.h"
#include "main/QtTranslations.h"

#include "app/AppContext.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SorvaneImport"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QtTranslations::install(app);

    // Started from the desk without arguments: the folder comes in SORVANE_HOME.
    AppContext ctx(ProgramHome::resolve(QApplication::arguments()));
    MessageBoxPrompter prompter;
    if (!StartProgram(ctx, QStringLiteral("SorvaneImport"))) {
        return 1;
    }
    TfrmDowneBayItems window(ctx, prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
