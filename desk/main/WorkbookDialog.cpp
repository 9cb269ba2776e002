#include "WorkbookDialog.h"

#include <QFileDialog>

QString ChooseWorkbook(QWidget *parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), QString(),
                                        QStringLiteral("Excel File (*.xls *.xlsx);;All (*)"));
}
