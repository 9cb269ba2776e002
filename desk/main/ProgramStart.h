#pragma once

#include <QString>

class AppContext;

// The first steps of every windowed program: settings that can be used, and the database open
// and up to date. On failure the seller is told why and the program does not start.
bool StartProgram(AppContext &ctx, const QString &title);
