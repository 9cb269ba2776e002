#pragma once

#include <QList>

#include <functional>

class AppContext;
class Prompter;
class QWidget;

// The list's record commands 复制, 删除, 移动 and 批量修改: each asks what it must, acts in the
// database and answers whether the window's list changed.
class RecordCommands {
public:
    using Checked = std::function<QList<qint64>()>;

    RecordCommands(AppContext &ctx, Prompter &prompter, QWidget *window)
        : m_ctx(ctx), m_prompter(prompter), m_window(window) {}

    // Each is true when records were written; the checked records are read after the question.
    bool copyRecords(int nodeKind, const Checked &checked);
    // The records deleted are in removed.
    bool deleteRecords(int nodeKind, const Checked &checked, QList<qint64> *removed);
    bool moveRecords(int nodeKind, const Checked &checked);
    // True when the batch edit window was shown: the list reloads whatever it saved.
    bool batchEdit(int nodeKind, const Checked &checked);

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    QWidget *m_window;
};
