#include "DeskLinks.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QDesktopServices>

DeskLinks DeskLinks::read(const ProgramHome &home) {
    IniFile config(home.configFile());
    config.load();
    DeskLinks links;
    links.homePage = QUrl(
        config.value(QStringLiteral("Links"), QStringLiteral("HomePage"), QStringLiteral("https://www.sorvane.com/")));
    links.helpPage = QUrl(config.value(QStringLiteral("Links"), QStringLiteral("HelpPage"),
                                       links.homePage.resolved(QUrl(QStringLiteral("/help/help.htm"))).toString()));
    links.solutionsPage = QUrl(config.value(QStringLiteral("Links"), QStringLiteral("SolutionsPage"),
                                            QStringLiteral("https://www.sorvane.com/solutions.htm")));
    links.noticePage = QUrl(config.value(QStringLiteral("Links"), QStringLiteral("NoticePage")).trimmed());
    return links;
}

bool DeskLinks::open(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
