#include "DeskLayout.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Desk");

QList<int> numbers(const QString &text) {
    QList<int> values;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok) {
            return {};
        }
        values << value;
    }
    return values;
}

QString text(const QList<int> &values) {
    QStringList parts;
    for (int value : values) {
        parts << QString::number(value);
    }
    return parts.join(u',');
}

} // namespace

DeskLayout DeskLayout::read(const ProgramHome &home) {
    IniFile ini(home.configFile());
    ini.load();
    DeskLayout layout;
    const QList<int> rect = numbers(ini.value(Section, QStringLiteral("Geometry")));
    if (rect.size() == 4 && rect[2] > 0 && rect[3] > 0) {
        layout.geometry = QRect(rect[0], rect[1], rect[2], rect[3]);
    }
    layout.maximized = ini.value(Section, QStringLiteral("Maximized")) == QLatin1String("1");
    layout.navigationSplit = numbers(ini.value(Section, QStringLiteral("NavigationSplit")));
    layout.listSplit = numbers(ini.value(Section, QStringLiteral("ListSplit")));
    layout.account = ini.value(Section, QStringLiteral("Account"));
    bool ok = false;
    const int menuId = ini.value(Section, QStringLiteral("Node")).toInt(&ok);
    layout.menuId = ok ? menuId : -1;
    return layout;
}

bool DeskLayout::write(const ProgramHome &home, QString *error) const {
    // Read just before writing: the other programs keep their settings in the same file.
    IniFile ini(home.configFile());
    ini.load();
    ini.setValue(Section, QStringLiteral("Geometry"),
                 geometry.isValid() ? text({geometry.x(), geometry.y(), geometry.width(), geometry.height()})
                                    : QString());
    ini.setValue(Section, QStringLiteral("Maximized"), maximized ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(Section, QStringLiteral("NavigationSplit"), text(navigationSplit));
    ini.setValue(Section, QStringLiteral("ListSplit"), text(listSplit));
    ini.setValue(Section, QStringLiteral("Account"), account);
    ini.setValue(Section, QStringLiteral("Node"), menuId >= 0 ? QString::number(menuId) : QString());
    return ini.save(error);
}

DeskLayout DeskLayout::of(const QWidget &window, const QSplitter &navigation, const QSplitter &list) {
    DeskLayout layout;
    layout.geometry = window.normalGeometry();
    layout.maximized = window.isMaximized();
    layout.navigationSplit = navigation.sizes();
    layout.listSplit = list.sizes();
    return layout;
}

void DeskLayout::placeWindow(QWidget &window, QSplitter &navigation, QSplitter &list) const {
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool onScreen = std::any_of(screens.begin(), screens.end(), [this](const QScreen *screen) {
        return screen->availableGeometry().intersects(geometry);
    });
    if (geometry.isValid() && onScreen) {
        window.setGeometry(geometry);
    } else {
        window.resize(1280, 800);
    }
    if (maximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
    if (navigationSplit.size() == navigation.count()) {
        navigation.setSizes(navigationSplit);
    }
    if (listSplit.size() == list.count()) {
        list.setSizes(listSplit);
    }
}
