#include "ItemDescriptionPage.h"

#include "listing/ItemPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

ItemDescriptionPage::ItemDescriptionPage(bool templateLink, Prompter &prompter, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DescriptionPage"));
    auto *layout = new QVBoxLayout(this);
    auto *links = new QHBoxLayout;
    if (templateLink) {
        links->addWidget(ItemPage::laterLink(QStringLiteral("Label26"), QStringLiteral("模板"), QStringLiteral("模板"),
                                             prompter, this));
    }
    links->addWidget(ItemPage::laterLink(QStringLiteral("Label32"), QStringLiteral("图片管理"),
                                         QStringLiteral("图片管理"), prompter, this));
    links->addStretch();
    layout->addLayout(links);
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("DescriptionSource"));
    m_source->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_source);
}

void ItemDescriptionPage::setDescriptionHtml(const QString &html) {
    m_loaded = html;
    m_source->setPlainText(html);
    m_shown = shownText();
}

void ItemDescriptionPage::descriptionHtml(std::function<void(const QString &)> done) const {
    // An untouched description goes back byte for byte: the text box has its own line ends.
    const QString shown = shownText();
    done(shown == m_shown ? m_loaded : shown);
}

QString ItemDescriptionPage::shownText() const {
    // The raw text keeps non-breaking spaces, which the plain text would turn into blanks.
    return m_source->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}
