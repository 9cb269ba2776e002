/*
 * Builds a label whose whole text is one HTML-escaped link to "#", so a click or key press only
 * emits linkActivated.
 */
#include "LinkLabel.h"

#include <QLabel>

QLabel *MakeLinkLabel(const QString &text, const char *objectName, QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    return label;
}
