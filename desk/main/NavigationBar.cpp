#include "NavigationBar.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QMenu>

NavigationBar::NavigationBar(QWidget *parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("RZGTV"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(14);
    setMinimumWidth(200);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (const NavNode *node = nodeOf(item)) {
            emit nodeClicked(*node);
        } else {
            item->setExpanded(!item->isExpanded());
        }
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *item = itemAt(pos);
        const NavNode *node = nodeOf(item);
        // Folder commands belong to the drafts group only.
        if (!node || !item->parent() || indexOfTopLevelItem(item->parent()) != 0) {
            return;
        }
        setCurrentItem(item);
        QMenu menu(this);
        const NavNode copy = *node;
        menu.addAction(QStringLiteral("创建子目录"), this,
                       [this, copy] { emit folderCommand(QStringLiteral("create"), copy); });
        menu.addAction(QStringLiteral("修改目录名称"), this,
                       [this, copy] { emit folderCommand(QStringLiteral("rename"), copy); });
        menu.addAction(QStringLiteral("删除子目录"), this,
                       [this, copy] { emit folderCommand(QStringLiteral("delete"), copy); });
        menu.exec(viewport()->mapToGlobal(pos));
    });
}

bool NavigationBar::counted(const NavNode &node) {
    return node.tag != 0 && !(node.tag == -3 && node.level == 3);
}

QTreeWidgetItem *NavigationBar::itemFor(const NavNode &node, QTreeWidgetItem *group) {
    auto *item = new QTreeWidgetItem(group, {node.level == 3 ? QStringLiteral("    ") + node.name : node.name});
    item->setToolTip(0, node.name);
    if (node.tag == 0) {
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
    }
    m_nodes.insert(item, node);
    return item;
}

void NavigationBar::build(const QList<NavGroup> &groups) {
    clear();
    m_nodes.clear();
    int index = 0;
    for (const NavGroup &g : groups) {
        auto *group = new QTreeWidgetItem(this, {g.group.name});
        QFont font = group->font(0);
        font.setBold(true);
        group->setFont(0, font);
        QLinearGradient gradient(0, 0, 200, 0);
        gradient.setColorAt(0, palette().button().color());
        gradient.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
        group->setBackground(0, gradient);
        for (const NavNode &node : g.items) {
            itemFor(node, group);
        }
        // The message and mail groups start closed.
        group->setExpanded(index < 3);
        ++index;
    }
}

void NavigationBar::setCounts(const QHash<int, int> &countsByKind) {
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        const NavNode &node = it.value();
        const QString name = node.level == 3 ? QStringLiteral("    ") + node.name : node.name;
        if (counted(node) && countsByKind.contains(node.tag)) {
            it.key()->setText(0, QStringLiteral("%1 (%2)").arg(name).arg(countsByKind.value(node.tag)));
        } else {
            it.key()->setText(0, name);
        }
    }
}

const NavNode *NavigationBar::nodeOf(QTreeWidgetItem *item) const {
    const auto it = m_nodes.constFind(item);
    return it == m_nodes.cend() ? nullptr : &it.value();
}

const NavNode *NavigationBar::firstNode() const {
    QTreeWidgetItem *group = topLevelItem(0);
    return group && group->childCount() > 0 ? nodeOf(group->child(0)) : nullptr;
}

const NavNode *NavigationBar::draftsTopNode() const {
    const NavNode *first = firstNode();
    return first && first->level == 2 ? first : nullptr;
}

const NavNode *NavigationBar::findNode(int menuId) const {
    QTreeWidgetItem *item = findItem(menuId);
    return item ? nodeOf(item) : nullptr;
}

QTreeWidgetItem *NavigationBar::findItem(int menuId) const {
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        if (it.value().menuId == menuId) {
            return it.key();
        }
    }
    return nullptr;
}

void NavigationBar::addFolder(const NavNode &folder) {
    QTreeWidgetItem *group = topLevelItem(0);
    if (!group) {
        return;
    }
    QTreeWidgetItem *item = itemFor(folder, nullptr);
    // Right under the group's top node.
    group->insertChild(std::min(1, group->childCount()), item);
}

void NavigationBar::renameFolder(int menuId, const QString &name) {
    if (QTreeWidgetItem *item = findItem(menuId)) {
        m_nodes[item].name = name;
        item->setText(0, QStringLiteral("    ") + name);
        item->setToolTip(0, name);
    }
}

void NavigationBar::removeFolder(int menuId) {
    if (QTreeWidgetItem *item = findItem(menuId)) {
        m_nodes.remove(item);
        delete item;
    }
}

void NavigationBar::selectNode(int menuId) {
    if (QTreeWidgetItem *item = findItem(menuId)) {
        setCurrentItem(item);
    }
}
