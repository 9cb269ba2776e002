#pragma once

#include <QString>
#include <QUrl>

class ProgramHome;

// The web addresses the desk opens, settable in [Links] of SorConfig.ini.
struct DeskLinks {
    QUrl homePage;
    QUrl helpPage;
    QUrl solutionsPage;
    QUrl noticePage; // empty: no notice window

    static DeskLinks read(const ProgramHome &home);
    // Opens only http and https addresses in the browser.
    static bool open(const QUrl &url);
};
