#pragma once

#include <QDialog>

class AppContext;
class HtmlView;
class Prompter;
class QListWidget;

// "描述模板管理": the description templates with a preview; add, change and delete.
class TfrmTemplateManage : public QDialog {
    Q_OBJECT
public:
    TfrmTemplateManage(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

    void refill();
    // The selected template's id, -1 without one.
    qint64 selectedId() const;
    void addTemplate();
    void changeTemplate();
    void deleteTemplate();

private:
    void preview();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QListWidget *m_list;
    HtmlView *m_preview;
};
