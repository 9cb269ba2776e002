#pragma once

#include <QTextStream>

class ProgramHome;

// sorvanectl report: the four figures of the summary report as tab-separated tables, each under
// its title with a heading row, separated by an empty line.
int PrintSummaryReport(const ProgramHome &home, QTextStream &out, QTextStream &err);
