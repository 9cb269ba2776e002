/*
 * Shows the stored profiles of one kind for the session's site in a read-only grid whose first
 * column holds the record id, and moves one record at a time between the database and the edit
 * controls a subclass adds below the grid. A single click loads a row into those controls and sets
 * edit mode 1; 新建 and a successful save blank them and set mode 0. Controls are found by object
 * name, so an edited column needs a child widget named exactly like it, or it is neither loaded
 * nor saved.
 */
#include "ProfileWindow.h"

#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Reads a control's value as text. A drop-down without free entry gives the data of its chosen
// entry rather than its caption, and an empty string when nothing is chosen; other widget types
// give an empty string.
QString textOf(const QWidget *control) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        return edit->text();
    }
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control)) {
        return memo->toPlainText();
    }
    if (const auto *box = qobject_cast<const QComboBox *>(control)) {
        if (box->isEditable()) {
            return box->currentText();
        }
        return box->currentIndex() < 0 ? QString() : box->currentData().toString();
    }
    return {};
}

// Writes text back the way textOf reads it, so a saved value comes back into the same entry; other
// widget types are left alone.
void setTextOf(QWidget *control, const QString &text) {
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        if (box->isEditable()) {
            // Drops the chosen entry first, then shows the text as typed, whether or not the list
            // offers it.
            box->setCurrentIndex(-1);
            box->setEditText(text);
        } else {
            // A value the list does not offer (a service of another site) chooses nothing.
            box->setCurrentIndex(text.isEmpty() ? -1 : box->findData(text));
        }
    }
}

} // namespace

ProfileWindow::ProfileWindow(AppContext &ctx, Prompter &prompter, ProfileStore::Kind kind, const QStringList &headers,
                             QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_kind(kind) {
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    const auto tool = [&](const QString &text, const char *name, void (ProfileWindow::*handler)()) {
        QAction *action = tools->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    tool(QStringLiteral("新建"), "tlbNew", &ProfileWindow::newProfile);
    tool(QStringLiteral("编辑"), "tlbEdit", &ProfileWindow::editCurrent);
    tool(QStringLiteral("删除"), "tlbDelete", &ProfileWindow::deleteCurrent);
    tool(QStringLiteral("选择"), "tlbSelect", &ProfileWindow::chooseCurrent);
    QAction *exit = tools->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("tblExit"));
    connect(exit, &QAction::triggered, this, &QDialog::reject);

    // Column 0 holds the record id that currentId reads back. Cells are not editable because
    // values are edited in the controls below.
    m_grid = new QTableWidget(0, int(headers.size()), this);
    m_grid->setObjectName(QStringLiteral("RzDBGrid1"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 60);
    // A single click loads the row for editing; a double click chooses it and closes the window.
    connect(m_grid, &QTableWidget::cellClicked, this, &ProfileWindow::editCurrent);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &ProfileWindow::chooseCurrent);

    m_body = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_body);
}

ProfileStore ProfileWindow::store() const {
    return ProfileStore(m_ctx.dm().database(), m_kind);
}

// Empties the grid before checking the result, so a failed listing leaves no stale rows. A row
// longer than the header count is cut to it, and a shorter one leaves the last cells blank.
void ProfileWindow::reload() {
    QString error;
    const auto rows = store().list(m_ctx.Session.site_id, &error);
    m_grid->setRowCount(0);
    if (!rows) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    for (const QStringList &row : *rows) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        for (int c = 0; c < row.size() && c < m_grid->columnCount(); ++c) {
            m_grid->setItem(r, c, new QTableWidgetItem(row[c]));
        }
    }
}

// Returns -1 when no row is current or its first cell is missing; a first cell that is not a
// number gives 0.
qint64 ProfileWindow::currentId() const {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0)) {
        return -1;
    }
    return m_grid->item(row, 0)->text().toLongLong();
}

ProfileStore::Values ProfileWindow::values() const {
    ProfileStore::Values values;
    // Only columns with a child control of the same object name go into the map.
    for (const QString &column : ProfileStore::editedColumns(m_kind)) {
        if (const auto *control = findChild<QWidget *>(column)) {
            values.insert(column, textOf(control));
        }
    }
    return values;
}

void ProfileWindow::setValues(const ProfileStore::Values &values) {
    for (const QString &column : ProfileStore::editedColumns(m_kind)) {
        if (auto *control = findChild<QWidget *>(column)) {
            // A column missing from values gets an empty string, so setValues({}) blanks every
            // control and leaves each fixed drop-down with nothing chosen.
            setTextOf(control, values.value(column));
        }
    }
}

void ProfileWindow::newProfile() {
    m_loadedId = -1;
    cancelEdit();
}

void ProfileWindow::cancelEdit() {
    setValues({});
    m_editMode = 0;
}

void ProfileWindow::editCurrent() {
    const qint64 id = currentId();
    if (id < 0) {
        return;
    }
    QString error;
    const auto loaded = store().load(id, &error);
    if (!loaded) {
        if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        }
        return;
    }
    setValues(*loaded);
    m_loadedId = id;
    m_editMode = 1;
}

void ProfileWindow::save() {
    QString error;
    // Mode 1 updates the record m_loadedId, and any other mode adds a new one. A negative answer
    // from the store is a failure and keeps the controls as typed.
    if (store().save(m_editMode == 1, m_loadedId, values(), m_ctx.Session.site_id, &error) < 0) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    cancelEdit();
    reload();
}

void ProfileWindow::deleteCurrent() {
    const qint64 id = currentId();
    if (id < 0) {
        return;
    }
    QString error;
    // A count above zero puts a warning in front of the question, naming how many items and drafts
    // use this profile.
    const int users = store().usage(id, &error);
    QString question = m_kind == ProfileStore::Kind::Shipping ? QStringLiteral("你确认要删除选中的记录吗?")
                                                              : QStringLiteral("你确认要删除选中的记录?");
    if (users > 0) {
        question.prepend(QStringLiteral("还有 %1 个商品和草稿在用这个%2，删除以后它们刊登时会出错。\n")
                             .arg(users)
                             .arg(m_kind == ProfileStore::Kind::Shipping ? QStringLiteral("运费模板")
                                                                         : QStringLiteral("退换货政策")));
    }
    if (!m_prompter.confirm(question)) {
        return;
    }
    if (!store().remove(id, &error)) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
    }
    reload();
    m_editMode = 0;
}

// Stores the current row's id as text in the session's shipping or return policy field, then
// closes the window as accepted. Without a current row nothing happens.
void ProfileWindow::chooseCurrent() {
    const qint64 id = currentId();
    if (id < 0) {
        return;
    }
    (m_kind == ProfileStore::Kind::Shipping ? m_ctx.Session.Shipping_ID : m_ctx.Session.ReturnPolicy_ID) =
        QString::number(id);
    accept();
}
