#include "MessageBoxPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Qt sizes a message box by its text and leaves the title only a little room, but the window
// manager draws the title in its own, often larger font between an icon and three buttons: a short
// message would get a box whose title is cut off.
int titleRoom(const QMessageBox &box) {
    return QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) * 5 / 4 + 160;
}

int ask(QWidget *parent, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, parent);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(titleRoom(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    return box.exec();
}

} // namespace

void MessageBoxPrompter::inform(const QString &text) {
    ask(m_parent, QMessageBox::Information, text, QMessageBox::Ok);
}

bool MessageBoxPrompter::confirm(const QString &text) {
    return ask(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxPrompter::askText(const QString &title, const QString &label, QString *text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(m_parent, title, label, QLineEdit::Normal, *text, &ok);
    if (ok) {
        *text = answer;
    }
    return ok;
}
