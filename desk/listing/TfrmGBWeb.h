#pragma once

#include <QDialog>

class AppContext;
class DescriptionEditor;
class Prompter;
class QComboBox;

// "背景摸板": chooses a description template and loads it into the draft's description, which it
// replaces. The chooser stays open.
class TfrmGBWeb : public QDialog {
    Q_OBJECT
public:
    TfrmGBWeb(AppContext &ctx, Prompter &prompter, DescriptionEditor &editor, QWidget *parent = nullptr);

    void refill();
    // "装载": the chosen template into the editor.
    void load();
    // "增加自定义模板": the template manager, then the list again.
    void manage();

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    DescriptionEditor &m_editor;
    QComboBox *m_templates;
};
