/*
 * Implements an HTML description editor with three views in a stack. The web page is shown for
 * Design, with designMode on, and for Preview, with it off, while a plain-text control holds the
 * source. The page answers reads asynchronously. m_generation is bumped on every view change,
 * setHtml, loadTemplate and destruction, and a pending read compares its captured value so that a
 * stale answer neither overwrites the source nor switches the view. Leaving the source view pushes
 * the source text into the page body. Formatting commands go to document.execCommand and run only
 * in the design view.
 */
#include "DescriptionEditor.h"

#include "app/Prompter.h"
#include "main/HtmlView.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

const QString EmptyDocument =
    QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>");
const QString ReadBody = QStringLiteral("document.body.outerHTML");

// A string only when the page answered: a page closing under a pending read answers nothing.
bool isAnswer(const QVariant &result) {
    // A page that closes under a pending read answers with no string, so callers drop such results
    // instead of treating them as empty HTML.
    return result.typeId() == QMetaType::QString;
}

bool isWebAddress(const QString &text) {
    const QUrl url(text.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

DescriptionEditor::DescriptionEditor(Prompter &prompter, bool templateLink, QWidget *parent)
    : QWidget(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("DescriptionEditor"));
    WebEdit1 = new HtmlView(this);
    WebEdit1->setObjectName(QStringLiteral("WebEdit1"));
    m_source = new QPlainTextEdit(this);
    // The control the item editor binds to the Description column.
    m_source->setObjectName(QStringLiteral("DescriptionSource"));
    m_source->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_stack = new QStackedWidget(this);
    // The web page is added first and the source second. setView picks between them by widget, not
    // by index.
    m_stack->addWidget(WebEdit1);
    m_stack->addWidget(m_source);

    buildToolBar();

    auto *views = new QHBoxLayout;
    // The button order must match the numeric order of View, because setView colours button i by
    // int(view) == i and the slots below connect them as design, source and preview.
    const char *names[] = {"ActDesign", "ACTReadSource", "ACTPREVIEW"};
    const QString texts[] = {QStringLiteral("设计"), QStringLiteral("代码"), QStringLiteral("预览")};
    for (int i = 0; i < 3; ++i) {
        m_viewButtons[i] = new QToolButton(this);
        m_viewButtons[i]->setObjectName(QLatin1String(names[i]));
        m_viewButtons[i]->setText(texts[i]);
        m_viewButtons[i]->setAutoRaise(true);
        m_viewButtons[i]->setFocusPolicy(Qt::NoFocus);
        views->addWidget(m_viewButtons[i]);
    }
    connect(m_viewButtons[0], &QToolButton::clicked, this, &DescriptionEditor::showDesign);
    connect(m_viewButtons[1], &QToolButton::clicked, this, &DescriptionEditor::showSource);
    connect(m_viewButtons[2], &QToolButton::clicked, this, &DescriptionEditor::showPreview);
    views->addStretch();
    if (templateLink) {
        m_templateLink = new QToolButton(this);
        m_templateLink->setObjectName(QStringLiteral("Label26"));
        m_templateLink->setText(QStringLiteral(" 模板 "));
        m_templateLink->setAutoRaise(true);
        connect(m_templateLink, &QToolButton::clicked, this, &DescriptionEditor::templatesRequested);
        views->addWidget(m_templateLink);
    }
    auto *pictures = new QToolButton(this);
    pictures->setObjectName(QStringLiteral("Label32"));
    pictures->setText(QStringLiteral(" 图片管理 "));
    pictures->setAutoRaise(true);
    connect(pictures, &QToolButton::clicked, this, &DescriptionEditor::picturesRequested);
    views->addWidget(pictures);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addLayout(views);
    layout->addWidget(m_stack, 1);

    // A new description starts as an empty document in the design view.
    WebEdit1->showHtml(EmptyDocument);
    // The view is set only after the empty document is loaded and editing is switched on.
    WebEdit1->runScript(QStringLiteral("document.designMode = 'on';"));
    setView(View::Design);
}

DescriptionEditor::~DescriptionEditor() {
    // The page goes first, while the answers it may still give find this editor whole.
    ++m_generation;
    // WebEdit1 is deleted here explicitly, before QWidget's destructor removes the other children
    // such as m_source.
    delete WebEdit1;
}

QAction *DescriptionEditor::addCommand(const char *objectName, const QString &text, const QString &command) {
    QAction *action = m_toolBar->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setToolTip(text);
    // An empty command means the caller connects its own handler to the returned action.
    if (!command.isEmpty()) {
        connect(action, &QAction::triggered, this, [this, command] { execCommand(command); });
    }
    return action;
}

void DescriptionEditor::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("DescriptionToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The clipboard is the engine's own: page and program scripts never reach it.
    const auto webAction = [this](QWebEnginePage::WebAction action) {
        return [this, action] { WebEdit1->view()->page()->triggerAction(action); };
    };
    connect(addCommand("actcopy", QStringLiteral("复制"), {}), &QAction::triggered, this,
            webAction(QWebEnginePage::Copy));
    connect(addCommand("actcut", QStringLiteral("剪切"), {}), &QAction::triggered, this,
            webAction(QWebEnginePage::Cut));
    connect(addCommand("actpaste", QStringLiteral("粘贴"), {}), &QAction::triggered, this,
            webAction(QWebEnginePage::Paste));
    addCommand("actDElete", QStringLiteral("删除"), QStringLiteral("Delete"));
    addCommand("actUndo", QStringLiteral("撤销"), QStringLiteral("Undo"));
    m_toolBar->addSeparator();
    QFont font = m_toolBar->font();
    const auto styled = [&](QAction *action, void (QFont::*set)(bool)) {
        // Each action gets its own copy of the toolbar font with one style turned on, so the
        // buttons B, I, U and S display their effect.
        QFont f = font;
        (f.*set)(true);
        action->setFont(f);
    };
    styled(addCommand("ActBold", QStringLiteral("B"), QStringLiteral("Bold")), &QFont::setBold);
    styled(addCommand("ACTItalic", QStringLiteral("I"), QStringLiteral("Italic")), &QFont::setItalic);
    styled(addCommand("ActUnderline", QStringLiteral("U"), QStringLiteral("Underline")), &QFont::setUnderline);
    styled(addCommand("actStrikeThrough", QStringLiteral("S"), QStringLiteral("StrikeThrough")), &QFont::setStrikeOut);
    m_toolBar->addSeparator();
    addCommand("actleft", QStringLiteral("左对齐"), QStringLiteral("JustifyLeft"));
    addCommand("actcenter", QStringLiteral("居中"), QStringLiteral("JustifyCenter"));
    addCommand("actright", QStringLiteral("右对齐"), QStringLiteral("JustifyRight"));
    addCommand("ActOrderList", QStringLiteral("编号"), QStringLiteral("InsertOrderedList"));
    m_toolBar->addSeparator();
    connect(addCommand("ActLink", QStringLiteral("链接"), {}), &QAction::triggered, this,
            [this] { askAddress(QStringLiteral("CreateLink"), QStringLiteral("链接")); });
    addCommand("ActUNLINK", QStringLiteral("取消链接"), QStringLiteral("Unlink"));
    connect(addCommand("ActImage", QStringLiteral("图片"), {}), &QAction::triggered, this,
            [this] { askAddress(QStringLiteral("InsertImage"), QStringLiteral("图片")); });
    connect(addCommand("actTextcolor", QStringLiteral("文字颜色"), {}), &QAction::triggered, this,
            [this] { chooseColour(QStringLiteral("ForeColor")); });
    connect(addCommand("actBgColor", QStringLiteral("背景颜色"), {}), &QAction::triggered, this,
            [this] { chooseColour(QStringLiteral("BackColor")); });
    m_toolBar->addSeparator();
    FontBox = new QFontComboBox(m_toolBar);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    // No font or size is shown at first. textActivated fires only when the user picks one, and
    // blank text is ignored.
    FontBox->setCurrentIndex(-1);
    FontBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FontBox->setMinimumContentsLength(10);
    m_toolBar->addWidget(FontBox);
    connect(FontBox, &QComboBox::textActivated, this, [this](const QString &name) {
        if (!name.trimmed().isEmpty()) {
            execCommand(QStringLiteral("FontName"), name);
        }
    });
    FontSizebox = new QComboBox(m_toolBar);
    FontSizebox->setObjectName(QStringLiteral("FontSizebox"));
    // document.execCommand's FontSize takes the HTML sizes 1 to 7.
    for (int size = 1; size <= 7; ++size) {
        FontSizebox->addItem(QString::number(size));
    }
    FontSizebox->setCurrentIndex(-1);
    m_toolBar->addWidget(FontSizebox);
    connect(FontSizebox, &QComboBox::textActivated, this, [this](const QString &size) {
        if (!size.trimmed().isEmpty()) {
            execCommand(QStringLiteral("FontSize"), size);
        }
    });
    // The buttons leave the keyboard in the document, where the selection is.
    for (QAction *action : m_toolBar->actions()) {
        if (QWidget *button = m_toolBar->widgetForAction(action)) {
            // The two combos keep focus so they can be opened and typed in from the keyboard.
            if (button != FontBox && button != FontSizebox) {
                button->setFocusPolicy(Qt::NoFocus);
            }
        }
    }
}

void DescriptionEditor::askAddress(const QString &command, const QString &title) {
    QString address = QStringLiteral("http://");
    if (!m_prompter.askText(title, QStringLiteral("地址："), &address)) {
        return;
    }
    if (!isWebAddress(address)) {
        m_prompter.inform(QStringLiteral("只能用 http 或 https 开头的网址。"));
        return;
    }
    execCommand(command, QUrl(address.trimmed()).toString(QUrl::FullyEncoded));
}

void DescriptionEditor::chooseColour(const QString &command) {
    // The colour is invalid when the dialog is cancelled. name() gives the "#rrggbb" form.
    const QColor colour = QColorDialog::getColor(Qt::black, this);
    if (colour.isValid()) {
        execCommand(command, colour.name());
    }
}

void DescriptionEditor::execCommand(const QString &command, const QString &value) {
    // Commands are ignored outside the design view, where the page is not editable.
    if (m_view != View::Design) {
        return;
    }
    // Both arguments are passed through HtmlView::scriptString, so typed text is quoted as script
    // strings instead of being run as code.
    WebEdit1->runScript(QStringLiteral("document.execCommand(%1, false, %2);")
                            .arg(HtmlView::scriptString(command), HtmlView::scriptString(value)));
    WebEdit1->setFocus();
}

void DescriptionEditor::setHtml(const QString &html) {
    // The bump drops any read still pending, so it can't replace this HTML or switch the view. The
    // page itself is updated only on the next switch to design or preview.
    ++m_generation;
    m_source->setPlainText(html);
    setView(View::Source);
}

void DescriptionEditor::html(std::function<void(const QString &)> done) {
    // In the source view the text is returned at once. Otherwise done runs later, from the page's
    // answer.
    if (m_view == View::Source) {
        done(sourceText());
        return;
    }
    const int generation = m_generation;
    WebEdit1->runScript(ReadBody, [this, generation, done](const QVariant &result) {
        if (!isAnswer(result)) {
            return;
        }
        // The answer is cached in the source only if no view change or new HTML came in meanwhile.
        // done still gets the answer, but it is never called if the page gives no string.
        if (generation == m_generation) {
            m_source->setPlainText(result.toString());
        }
        done(result.toString());
    });
}

QString DescriptionEditor::sourceText() const {
    // toPlainText() would turn no-break spaces into spaces and line separators into line breaks.
    return m_source->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

void DescriptionEditor::putSourceIntoDocument() {
    WebEdit1->runScript(QStringLiteral("document.body.innerHTML = %1;").arg(HtmlView::scriptString(sourceText())));
}

void DescriptionEditor::showDesign() {
    ++m_generation;
    // The source is pushed into the page only when coming from the source view. From preview, the
    // page already holds the current HTML.
    if (m_view == View::Source) {
        putSourceIntoDocument();
    }
    WebEdit1->runScript(QStringLiteral("document.designMode = 'on';"));
    setView(View::Design);
    WebEdit1->setFocus();
}

void DescriptionEditor::showPreview() {
    ++m_generation;
    if (m_view == View::Source) {
        putSourceIntoDocument();
    }
    WebEdit1->runScript(QStringLiteral("document.designMode = 'off';"));
    setView(View::Preview);
}

void DescriptionEditor::showSource() {
    if (m_view == View::Source) {
        return;
    }
    // The view switches only when the page answers. Until then the current view stays, and any
    // later view change makes this answer stale.
    const int generation = ++m_generation;
    // The view changes once the document's HTML is there.
    WebEdit1->runScript(ReadBody, [this, generation](const QVariant &result) {
        if (!isAnswer(result) || generation != m_generation) {
            return;
        }
        m_source->setPlainText(result.toString());
        setView(View::Source);
    });
}

void DescriptionEditor::loadTemplate(const QString &html) {
    ++m_generation;
    // The source is set and pushed into the page in one step, so both views hold the template
    // right away.
    m_source->setPlainText(html);
    putSourceIntoDocument();
    WebEdit1->runScript(QStringLiteral("document.designMode = 'on';"));
    setView(View::Design);
}

void DescriptionEditor::setView(View view) {
    m_view = view;
    // Design and preview share the web page and differ only in designMode. The toolbar is enabled
    // only in design.
    m_stack->setCurrentWidget(view == View::Source ? static_cast<QWidget *>(m_source) : WebEdit1);
    m_toolBar->setEnabled(view == View::Design);
    for (int i = 0; i < 3; ++i) {
        // The current view's label is red, the others blue.
        m_viewButtons[i]->setStyleSheet(int(view) == i ? QStringLiteral("color: red;")
                                                       : QStringLiteral("color: blue;"));
    }
    emit viewChanged(view);
}
