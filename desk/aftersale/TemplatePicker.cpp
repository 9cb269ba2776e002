/*
 * Shows a combo box of message templates beside a "定义模板" link. Choosing an entry parses the id
 * back out of the entry text, reads that template and emits picked. Closing the template window
 * reloads the list. reload builds each entry with pickerEntry and clears the selection. prepend
 * puts a picked body in front of the text that is already there.
 */
#include "TemplatePicker.h"

#include "aftersale/LinkLabel.h"
#include "aftersale/TfrmMessagesTemplate.h"
#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TemplatePicker::TemplatePicker(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_prompter(prompter) {
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("TemplateBox"));
    m_box->setMinimumWidth(220);
    QLabel *define = MakeLinkLabel(QStringLiteral("定义模板"), "DefineTemplates", this);
    // The template window is modal here, so reload runs only after it closes and picks up any
    // templates added or removed there.
    connect(define, &QLabel::linkActivated, this, [this] {
        TfrmMessagesTemplate dialog(m_ctx, m_prompter, window());
        dialog.exec();
        reload();
    });
    // activated fires on the user's choice, including choosing the same entry again, but not on
    // the setCurrentIndex(-1) in reload.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        const qint64 id = MessageTemplates::pickedId(m_box->itemText(index));
        QString error;
        const auto chosen = MessageTemplates(m_ctx.dm().database()).byId(id, &error);
        // A template that cannot be found and has no error text is passed over silently.
        if (chosen) {
            emit picked(*chosen);
        } else if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("读取模板失败：%1").arg(error));
        }
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box, 1);
    layout->addWidget(define);
    reload();
}

void TemplatePicker::reload() {
    QString error;
    const QList<MessageTemplates::Template> templates = MessageTemplates(m_ctx.dm().database()).all(&error);
    m_box->clear();
    for (const MessageTemplates::Template &t : templates) {
        m_box->addItem(MessageTemplates::pickerEntry(t));
    }
    // Leaves nothing selected, so no template appears chosen and every entry, the first included,
    // can be activated.
    m_box->setCurrentIndex(-1);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取模板失败：%1").arg(error));
    }
}

QString TemplatePicker::prepend(const QString &templateBody, const QString &current) {
    // A line break between them; the editor keeps lines apart with "\n".
    return templateBody + u'\n' + current;
}
