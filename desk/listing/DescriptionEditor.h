#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class HtmlView;
class Prompter;
class QAction;
class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QToolBar;
class QToolButton;

// The item editor's "描述" page: a listing's description in three views. Design edits the document
// in place (design mode and the tool bar's commands run in the program's own script world, the
// description's scripts never run), source shows the HTML as text, preview shows the document as
// a buyer sees it. The HTML goes into the document as data, never as script.
class DescriptionEditor : public QWidget {
    Q_OBJECT
public:
    enum class View { Design, Source, Preview };

    // The prompter asks for the addresses of links and pictures. " 模板 " belongs to the draft editor
    // only.
    explicit DescriptionEditor(Prompter &prompter, bool templateLink = true, QWidget *parent = nullptr);
    ~DescriptionEditor() override;

    // A stored description: shown in the source view.
    void setHtml(const QString &html);
    // The description as the view shown holds it: in the source view the text as typed, else the
    // document's body as the engine writes it (which the source text then holds too). done runs once
    // the page has answered, on this thread; a save waits for it.
    void html(std::function<void(const QString &)> done);

    void showDesign();
    void showSource();
    void showPreview();
    View view() const { return m_view; }

    // A template replaces the whole description and is shown in the design view.
    void loadTemplate(const QString &html);
    // A document command of the tool bar ("Bold", "FontSize" with "5", ...); design view only.
    void execCommand(const QString &command, const QString &value = QString());

signals:
    void viewChanged(View view);
    void templatesRequested();
    // " 图片管理 ": the picture manager, whose addresses go into descriptions.
    void picturesRequested();

private:
    void buildToolBar();
    QAction *addCommand(const char *objectName, const QString &text, const QString &command);
    void askAddress(const QString &command, const QString &title);
    void chooseColour(const QString &command);
    void setView(View view);
    // The source box's text exactly as set or typed.
    QString sourceText() const;
    void putSourceIntoDocument();

    Prompter &m_prompter;
    View m_view = View::Design;
    // Every change of view or content outdates the answers still on their way from the page.
    int m_generation = 0;
    HtmlView *WebEdit1;
    QPlainTextEdit *m_source;
    QStackedWidget *m_stack;
    QToolBar *m_toolBar;
    QFontComboBox *FontBox;
    QComboBox *FontSizebox;
    QToolButton *m_viewButtons[3];
    QToolButton *m_templateLink = nullptr;
};
