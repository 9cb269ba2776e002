#pragma once

#include <QString>

class QLabel;
class QWidget;

// A text that acts like a link of the window ("定义模板", "插入参数"); connect its linkActivated.
QLabel *MakeLinkLabel(const QString &text, const char *objectName, QWidget *parent);
