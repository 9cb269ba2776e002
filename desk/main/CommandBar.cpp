#include "CommandBar.h"

#include "aftersale/AfterSaleRouter.h"
#include "engine/CallNames.h"
#include "listing/ListingRouter.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

CommandBar::CommandBar(QToolBar *toolBar, QWidget *menuParent) : QObject(toolBar) {
    for (int slot = 1; slot <= 10; ++slot) {
        auto *button = new QToolButton(toolBar);
        button->setObjectName(QStringLiteral("RzToolButton%1").arg(slot));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(button, &QToolButton::clicked, this,
                [this, button] { emit triggered(button->toolTip(), button->text()); });
        m_buttonActions << toolBar->addWidget(button);
        m_buttons << button;
        if (slot % 2 == 0 && m_spacers.size() < 5) {
            m_spacers << toolBar->addSeparator();
        }
    }
    m_popup = new QMenu(menuParent);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    for (const ListKinds::PopupEntry &entry : ListKinds::popupEntries()) {
        QAction *action = entry.caption.isEmpty() ? m_popup->addSeparator() : m_popup->addAction(entry.caption);
        action->setToolTip(entry.hint);
        if (!entry.hint.isEmpty()) {
            connect(action, &QAction::triggered, this,
                    [this, action] { emit triggered(action->toolTip(), action->text()); });
        }
        m_popupActions << action;
    }
    configure(nullptr);
}

bool CommandBar::isAvailable(const QString &hint, int kind) {
    static const QStringList local{QStringLiteral("ViewItOnline"),        QStringLiteral("TrackShip"),
                                   QStringLiteral("RespondToBestOffer1"), QStringLiteral("RespondToBestOffer2"),
                                   QStringLiteral("RespondToBestOffer3"), QStringLiteral("SelectAll"),
                                   QStringLiteral("UnSelectALL"),         QStringLiteral("InvertSelect"),
                                   QStringLiteral("BatchEdit"),           QStringLiteral("MoveTo")};
    if (hint == QLatin1String("New") || hint == QLatin1String("Edit")) {
        return true; // the item editors
    }
    if (hint == QLatin1String("ViewDetails")) {
        return true;
    }
    if (local.contains(hint) || AfterSaleRouter::handles(hint, kind) || ListingRouter::handles(hint)) {
        return true;
    }
    return CallNames::isListingCall(hint) || CallNames::isPagedDownload(hint) || CallNames::isPerRecordAction(hint);
}

void CommandBar::configure(const ListKind *kind) {
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttonActions[i]->setVisible(false);
    }
    for (QAction *spacer : std::as_const(m_spacers)) {
        spacer->setVisible(false);
    }
    for (int i = 4; i < m_popupActions.size(); ++i) {
        m_popupActions[i]->setVisible(false);
    }
    if (!kind) {
        return;
    }
    for (const ListButton &b : kind->buttons) {
        QToolButton *button = m_buttons.value(b.slot - 1);
        if (!button) {
            continue;
        }
        button->setText(b.caption);
        button->setToolTip(b.hint);
        // The toolbar's action rules the button's enabled state.
        m_buttonActions[b.slot - 1]->setEnabled(isAvailable(b.hint, kind->kind));
        m_buttonActions[b.slot - 1]->setVisible(true);
    }
    for (int spacer : kind->spacers) {
        if (spacer >= 1 && spacer <= m_spacers.size()) {
            m_spacers[spacer - 1]->setVisible(true);
        }
    }
    for (int position : kind->popupPositions) {
        if (position < m_popupActions.size()) {
            QAction *action = m_popupActions[position];
            action->setVisible(true);
            action->setEnabled(action->isSeparator() || isAvailable(action->toolTip(), kind->kind));
        }
    }
}
