#include "RecordCommands.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "lists/ListKinds.h"
#include "lists/RecordOperations.h"
#include "main/TfrmBatchEdit.h"
#include "main/TfrmMoveToDir.h"

bool RecordCommands::copyRecords(int nodeKind, const Checked &checked) {
    const ListKind *kind = ListKinds::find(nodeKind);
    if (!kind || !kind->isItemKind()) {
        return false;
    }
    if (!m_prompter.confirm(QStringLiteral("你确认要复制选定的记录?"))) {
        return false;
    }
    const QList<qint64> ids = checked();
    if (ids.isEmpty()) {
        m_prompter.inform(QStringLiteral("请先勾选择要复制的商品"));
        return false;
    }
    QString error;
    if (!RecordOperations(m_ctx.dm().database(), m_ctx.dm().dialect())
             .copy(kind->family == ListKind::Family::Drafts, ids, m_ctx.Session.UserName, &error)) {
        m_prompter.inform(QStringLiteral("复制失败：%1").arg(error));
        return false;
    }
    return true;
}

bool RecordCommands::deleteRecords(int nodeKind, const Checked &checked, QList<qint64> *removed) {
    const ListKind *kind = ListKinds::find(nodeKind);
    if (!kind || kind->deleteTable.isEmpty()) {
        return false;
    }
    if (!m_prompter.confirm(QStringLiteral("你确认要删除选定的记录?"))) {
        return false;
    }
    const QList<qint64> ids = checked();
    QString error;
    if (!RecordOperations(m_ctx.dm().database(), m_ctx.dm().dialect()).remove(kind->deleteTable, ids, &error)) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
        return false;
    }
    *removed = ids;
    return true;
}

bool RecordCommands::moveRecords(int nodeKind, const Checked &checked) {
    if (nodeKind != -3 && nodeKind != 1) {
        return false;
    }
    const QList<qint64> ids = checked();
    if (ids.isEmpty()) {
        m_prompter.inform(QStringLiteral("请先勾选择指定的记录"));
        return false;
    }
    RecordOperations ops(m_ctx.dm().database(), m_ctx.dm().dialect());
    TfrmMoveToDir dialog(ops.folders(nodeKind), m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    QString error;
    if (!ops.moveToFolder(nodeKind == -3, ids, dialog.chosenFolder(), &error)) {
        m_prompter.inform(QStringLiteral("移动失败：%1").arg(error));
        return false;
    }
    return true;
}

bool RecordCommands::batchEdit(int nodeKind, const Checked &checked) {
    const ListKind *kind = ListKinds::find(nodeKind);
    if (!kind || !kind->isItemKind()) {
        return false;
    }
    const QList<qint64> ids = checked();
    if (ids.isEmpty()) {
        m_prompter.inform(QStringLiteral("请先勾选择指定的记录"));
        return false;
    }
    TfrmBatchEdit dialog(m_ctx.dm().database(), kind->family == ListKind::Family::Drafts, ids, m_prompter, m_window);
    dialog.exec();
    return true;
}
