#pragma once

#include "preparation/ProfileStore.h"

#include <QDialog>

class AppContext;
class Prompter;
class QTableWidget;
class QVBoxLayout;

// What the shipping profile and return policy windows share: a list of the profiles, a tool bar
// (新建, 编辑, 删除, 选择, 退出) and edit controls named after their columns, which loading and
// saving walk. A line, an editable box and a memo hold text; a drop-down list stores the value
// of its chosen entry. Choosing a profile makes it the session's default and closes the window.
class ProfileWindow : public QDialog {
    Q_OBJECT
public:
    ProfileWindow(AppContext &ctx, Prompter &prompter, ProfileStore::Kind kind, const QStringList &headers,
                  QWidget *parent);

    int editMode() const { return m_editMode; }
    qint64 loadedId() const { return m_loadedId; }

protected:
    // Below the list: the subclass adds its controls and buttons here, then calls reload().
    QVBoxLayout *body() const { return m_body; }
    void reload();
    ProfileStore store() const;

    // The button handlers, for the subclass's buttons.
    void newProfile();
    void editCurrent();
    void cancelEdit();
    void save();
    void deleteCurrent();
    void chooseCurrent();

    AppContext &m_ctx;
    Prompter &m_prompter;

private:
    ProfileStore::Values values() const;
    void setValues(const ProfileStore::Values &values);
    qint64 currentId() const;

    ProfileStore::Kind m_kind;
    QTableWidget *m_grid;
    QVBoxLayout *m_body;
    int m_editMode = 0;
    qint64 m_loadedId = -1;
};
