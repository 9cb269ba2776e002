#pragma once

#include "lists/NavigationTree.h"

#include <QHash>
#include <QTreeWidget>

// The navigation groups and their nodes, with the record counts in the captions.
class NavigationBar : public QTreeWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    void build(const QList<NavGroup> &groups);
    // Captions become "name (count)" for every counted node; folders show their name only.
    void setCounts(const QHash<int, int> &countsByKind);

    // The first node of the first group, which opens at start.
    const NavNode *firstNode() const;
    const NavNode *nodeOf(QTreeWidgetItem *item) const;
    // The node with that MenuID, or nullptr.
    const NavNode *findNode(int menuId) const;
    // The drafts group's top node, the parent of the seller's folders.
    const NavNode *draftsTopNode() const;

    void addFolder(const NavNode &folder);
    void renameFolder(int menuId, const QString &name);
    void removeFolder(int menuId);
    void selectNode(int menuId);

signals:
    void nodeClicked(const NavNode &node);
    void folderCommand(const QString &command, const NavNode &node);

private:
    QTreeWidgetItem *itemFor(const NavNode &node, QTreeWidgetItem *group);
    QTreeWidgetItem *findItem(int menuId) const;
    static bool counted(const NavNode &node);

    QHash<QTreeWidgetItem *, NavNode> m_nodes;
};
