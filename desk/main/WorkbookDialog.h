#pragma once

#include <QString>

class QWidget;

// The open dialog of every import from a spreadsheet: .xls and .xlsx workbooks. Empty when the
// seller cancels.
QString ChooseWorkbook(QWidget *parent);
