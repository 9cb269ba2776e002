#pragma once

#include <QList>
#include <QRect>
#include <QString>

class ProgramHome;
class QSplitter;
class QWidget;

// What the desk brings back at its next start: its place and size, the splitters, the chosen
// account and the open node. Kept in [Desk] of SorConfig.ini, so every program folder (each
// install, each test) has its own.
struct DeskLayout {
    QRect geometry; // inside the frame, when not maximised; empty: the default
    bool maximized = false;
    QList<int> navigationSplit; // navigation | list
    QList<int> listSplit;       // list / log and preview
    QString account;            // empty: all accounts
    int menuId = -1;            // the open node; -1: the first

    static DeskLayout read(const ProgramHome &home);
    bool write(const ProgramHome &home, QString *error = nullptr) const;

    // The window's place and splitters as they are now (account and node are the caller's).
    static DeskLayout of(const QWidget &window, const QSplitter &navigation, const QSplitter &list);
    // Before the window is shown; a place on no screen any more gives the default size.
    void placeWindow(QWidget &window, QSplitter &navigation, QSplitter &list) const;
};
