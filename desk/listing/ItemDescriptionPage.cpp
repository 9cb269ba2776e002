#include "ItemDescriptionPage.h"

#include "listing/DescriptionEditor.h"

#include <QVBoxLayout>

namespace {

// What the source box shows of a stored text: its own line ends.
QString asShown(QString html) {
    return html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

ItemDescriptionPage::ItemDescriptionPage(bool templateLink, Prompter &prompter, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DescriptionPage"));
    auto *layout = new QVBoxLayout(this);
    m_editor = new DescriptionEditor(prompter, templateLink, this);
    layout->addWidget(m_editor);
}

void ItemDescriptionPage::setDescriptionHtml(const QString &html) {
    m_loaded = html;
    m_editor->setHtml(html);
}

void ItemDescriptionPage::descriptionHtml(std::function<void(const QString &)> done) const {
    // An untouched description goes back byte for byte, whatever line ends it was stored with.
    m_editor->html(
        [this, done = std::move(done)](const QString &html) { done(html == asShown(m_loaded) ? m_loaded : html); });
}
