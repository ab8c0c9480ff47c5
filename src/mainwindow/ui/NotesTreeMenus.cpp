// The notes tree's pop-up menus: building them, their enabled states and what each item runs.
#include "mainwindow/ui/NotesTreeUi.h"
#include "session/NotesTree.h"
#include "trees/TreeList.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QMenu>

namespace norvo {

namespace {

// Separators of popTlist1 and popTList2 (by menu index).
constexpr int kTlSeparators[] = {2, 5, 9, 12, 15, 19, 22};
constexpr int kTl2Separators[] = {2, 6, 9};

} // namespace

// ---- Menus ----------------------------------------------------------------------------------

QAction* NotesTreeUi::addItem(QMenu* menu, const QString& objectName, const QString& caption,
                              std::function<void()> action)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(objectName);
    // The "built" property records whether the item has a command; setMenuItemEnabled reads it
    // later, so an item added with an empty action can never be enabled by the core.
    item->setProperty("built", static_cast<bool>(action));
    if (action)
        connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    else
        item->setEnabled(false); // its command belongs to a part of the program not built yet
    return item;
}

// Builds the three pop-up menus once, each parented to the view's window so Qt deletes them with
// it. Every action and separator gets an object name, which is the only way ShowTreeMenu and
// setMenuItemEnabled find them again.
void NotesTreeUi::buildMenus()
{
    QWidget* host = m_view->window();
    m_treeMenu = new QMenu(host);
    m_treeMenu->setObjectName(QStringLiteral("popTlist1"));
    // tl(index) makes a callable that runs runTl for that menu index. command(tool) makes one that
    // hands the tool name to m_runCommand, and does nothing when no runner is set.
    const auto tl = [this](int index) { return [this, index] { runTl(index); }; };
    const auto command = [this](const char* tool) {
        return [this, tool] {
            if (m_runCommand)
                m_runCommand(QString::fromLatin1(tool));
        };
    };
    // name("mnuTl", 5) gives "mnuTl_5". The index in the name is the item's position in the menu,
    // separators included.
    const auto name = [](const char* stem, int index) {
        return QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(index);
    };
    // One menu position: its index, its caption (an & marks the mnemonic, text after a tab is
    // shown as the shortcut), and whether it gets a command.
    struct Entry
    {
        int index;
        const char* caption;
        bool built;
    };
    const Entry tlEntries[] = {
        {TreeMenu::kDefaultStyles, "Set &Default Style", false},
        {TreeMenu::kSorted, "Sorted", true},
        {TreeMenu::kChangeIcon, "Chan&ge Icon", true},
        {TreeMenu::kResetIcon, "&Reset Icon\tCtrl+F1", true},
        {TreeMenu::kCut, "Cu&t", true},
        {TreeMenu::kCopy, "&Copy", true},
        {TreeMenu::kPaste, "&Paste", true},
        {TreeMenu::kDelete, "&Delete", true},
        {TreeMenu::kRename, "Rena&me", true},
        {TreeMenu::kReminderIcons, "Reminder\tCtrl+R", false},
        {TreeMenu::kSendTo, "Send...", false},
        {TreeMenu::kNewFolder, "New Folder", true},
        {TreeMenu::kCollapse, "Collapse Tree", true},
        {TreeMenu::kExpand, "Expand Tree", true},
        {TreeMenu::kMakeInterchange, "Ma&ke Interchange File", true},
        {TreeMenu::kImportInterchange, "&Import Interchange File", true},
        {TreeMenu::kChangeKind, "Change Note to a &Folder", true},
        {TreeMenu::kRestore, "Restore", true},
    };
    // Next menu position still to fill. Any gap before an entry's index is filled with separators,
    // so names and positions stay equal.
    int at = 0;
    for (const Entry& entry : tlEntries) {
        // With at at 3 and the next entry at 5, separators mnuTl_3 and mnuTl_4 are added, then the
        // entry becomes mnuTl_5. This needs tlEntries in ascending index order.
        for (; at < entry.index; ++at) {
            QAction* separator = m_treeMenu->addSeparator();
            separator->setObjectName(name("mnuTl", at));
        }
        QAction* action = nullptr;
        // Set Default Style is a submenu. Its two items pass 0 or 1 to m_setStyle, and
        // ShowTreeMenu later rewrites the first caption.
        if (entry.index == TreeMenu::kDefaultStyles) {
            QMenu* styles = m_treeMenu->addMenu(QString::fromLatin1(entry.caption));
            styles->setObjectName(QStringLiteral("mnuSetStyle"));
            for (const int item : {0, 1})
                addItem(styles, name("mnuSetStyle", item),
                        item == 0 ? QStringLiteral("Notes in this Folder")
                                  : QStringLiteral("Folders in this File"),
                        [this, item] {
                            if (m_setStyle)
                                m_setStyle(item);
                            afterCoreCall();
                        });
            // The submenu's own action stands at this position, so the shared naming below applies
            // to it as well. It carries no "built" property, so setMenuItemEnabled leaves it as it
            // is.
            action = styles->menuAction();
        } else if (entry.index == TreeMenu::kSendTo) {
            QMenu* send = m_treeMenu->addMenu(QString::fromLatin1(entry.caption));
            send->setObjectName(QStringLiteral("mnuSend"));
            addItem(send, name("mnuSend", 0), QStringLiteral("To Another Folder"),
                    tl(TreeMenu::kSendTo));
            // Empty action: "As eMail" stays disabled for good.
            addItem(send, name("mnuSend", 1), QStringLiteral("As eMail"), {});
            action = send->menuAction();
        } else if (entry.index == TreeMenu::kMakeInterchange ||
                   entry.index == TreeMenu::kImportInterchange) {
            // The interchange items go to the program's command table by tool name, not to
            // PopMnuTL.
            action = addItem(
                m_treeMenu, {}, QString::fromLatin1(entry.caption),
                command(entry.index == TreeMenu::kMakeInterchange ? "mnuMakeNVX" : "mnuImportNVX"));
        } else {
            action = addItem(m_treeMenu, {}, QString::fromLatin1(entry.caption),
                             entry.built ? std::function<void()>(tl(entry.index))
                                         : std::function<void()>());
        }
        // Replaces the empty name addItem gave, for every entry alike.
        action->setObjectName(name("mnuTl", entry.index));
        // Only Sorted takes a check mark; ShowTreeMenu sets its state each time the menu opens.
        if (entry.index == TreeMenu::kSorted)
            action->setCheckable(true);
        at = entry.index + 1;
    }
    // Position 9 starts hidden, whatever fills it.
    m_treeMenu->findChild<QAction*>(name("mnuTl", 9))->setVisible(false);

    // The multi-selection menu follows the same scheme under the prefix mnuTl2, without the style
    // submenu or a checkable item.
    m_multiMenu = new QMenu(host);
    m_multiMenu->setObjectName(QStringLiteral("popTList2"));
    const Entry tl2Entries[] = {
        {MultiMenu::kChangeIcon, "Chan&ge Icons", true},
        {MultiMenu::kResetIcon, "&Reset Icons", true},
        {MultiMenu::kCut, "Cu&t", true},
        {MultiMenu::kCopy, "&Copy", true},
        {MultiMenu::kDelete, "&Delete", true},
        {MultiMenu::kReminder, "Reminder", false},
        {MultiMenu::kSendTo, "Send...", false},
        {MultiMenu::kMakeInterchange, "Ma&ke Exchange File", true},
        {MultiMenu::kImportInterchange, "&Import Exchange File", true},
        {MultiMenu::kRestore, "Restore", true},
    };
    at = 0;
    for (const Entry& entry : tl2Entries) {
        for (; at < entry.index; ++at)
            m_multiMenu->addSeparator()->setObjectName(name("mnuTl2", at));
        QAction* action = nullptr;
        if (entry.index == MultiMenu::kSendTo) {
            QMenu* send = m_multiMenu->addMenu(QString::fromLatin1(entry.caption));
            send->setObjectName(QStringLiteral("mnuSendM"));
            addItem(send, name("mnuSendM", 0), QStringLiteral("To Another Folder"),
                    [this] { runTl2(MultiMenu::kSendTo); });
            addItem(send, name("mnuSendM", 1), QStringLiteral("As eMail"), {});
            action = send->menuAction();
        } else if (entry.index == MultiMenu::kMakeInterchange ||
                   entry.index == MultiMenu::kImportInterchange) {
            action = addItem(m_multiMenu, {}, QString::fromLatin1(entry.caption),
                             command(entry.index == MultiMenu::kMakeInterchange ? "mnuMakeNVX"
                                                                                : "mnuImportNVX"));
        } else {
            const int index = entry.index;
            action = addItem(m_multiMenu, {}, QString::fromLatin1(entry.caption),
                             entry.built ? std::function<void()>([this, index] { runTl2(index); })
                                         : std::function<void()>());
        }
        action->setObjectName(name("mnuTl2", entry.index));
        at = entry.index + 1;
    }
    // Positions 6 and 7 of the multi-selection menu start hidden.
    m_multiMenu->findChild<QAction*>(name("mnuTl2", 6))->setVisible(false);
    m_multiMenu->findChild<QAction*>(name("mnuTl2", 7))->setVisible(false);

    // The file list's menu has three fixed items; Properties has no command, so it stays disabled.
    m_filesMenu = new QMenu(host);
    m_filesMenu->setObjectName(QStringLiteral("poptlTrees"));
    addItem(m_filesMenu, name("mnuTlTrees", 0), QStringLiteral("&Delete"),
            [this] { runTlTrees(0); });
    addItem(m_filesMenu, name("mnuTlTrees", 1), QStringLiteral("Rena&me"),
            [this] { runTlTrees(1); });
    addItem(m_filesMenu, name("mnuTlTrees", 2), QStringLiteral("P&roperties"), {});
}

// Looks in the tree menu, then the multi-selection menu, then the files menu; the first match
// wins. findChild searches recursively, so submenu items such as mnuSend_0 are found too. Returns
// true when the name exists, even if the item is left unchanged because it has no command.
bool NotesTreeUi::setMenuItemEnabled(const std::string& name, bool enabled)
{
    for (QMenu* menu : {m_treeMenu, m_multiMenu, m_filesMenu}) {
        if (QAction* action = menu->findChild<QAction*>(q(name))) {
            // An item without a command stays disabled whatever the core asks.
            if (action->property("built").toBool())
                action->setEnabled(enabled);
            return true;
        }
    }
    return false;
}

void NotesTreeUi::ShowTreeMenu(bool keyboard, const QPoint& globalPos)
{
    // Commits an open title edit first, so the core builds the menu state from the final title.
    if (labelEditing())
        commitLabelEdit();
    const TreeMenuState state = m_core.ShowTreeMenu();
    // The core is still asked for the state, but a read-only tree gets no menu.
    if (m_core.readOnlyMenu())
        return;
    QPoint where = globalPos;
    // From the keyboard, or with no position, the menu opens at the note pane's top-left corner,
    // or at the viewport's when there is no pane.
    if (keyboard || where.isNull())
        where = m_notePane ? m_notePane->mapToGlobal(QPoint(0, 0))
                           : m_view->viewport()->mapToGlobal(QPoint(0, 0));
    // "Restore" and its separator only in Deleted Items.
    for (const char* restore : {"mnuTl_24", "mnuTl_25", "mnuTl2_12", "mnuTl2_13"}) {
        for (QMenu* popup : {m_treeMenu, m_multiMenu}) {
            // Each of the four names is looked up in both menus; a menu without that name is
            // skipped.
            if (QAction* action = popup->findChild<QAction*>(QLatin1String(restore)))
                action->setVisible(state.restoreShown);
        }
    }
    QMenu* menu = m_multiMenu;
    // Only the single-item menu is tailored here; the multi-selection menu shows only the Restore
    // change above.
    if (!state.multi) {
        menu = m_treeMenu;
        const auto item = [this](int index) {
            return m_treeMenu->findChild<QAction*>(QStringLiteral("mnuTl_%1").arg(index));
        };
        // Positions 0 to 2 show only when the item is a folder.
        for (int index : {0, 1, 2})
            item(index)->setVisible(state.onFolder);
        item(1)->setChecked(state.sortedChecked);
        if (QMenu* styles = m_treeMenu->findChild<QMenu*>(QStringLiteral("mnuSetStyle")))
            styles->actions().value(0)->setText(q(state.setStyleCaption));
        // Position 22 is hidden on a root. Position 23 also needs a caption from the core: an
        // empty caption hides it.
        item(22)->setVisible(!state.onRoot);
        item(23)->setVisible(!state.onRoot && !state.item23Caption.empty());
        item(23)->setText(q(state.item23Caption));
        item(TreeMenu::kPaste)->setEnabled(state.pasteEnabled);
    }
    // When set, m_menuRunner receives the menu and its position in place of the blocking exec.
    if (m_menuRunner)
        m_menuRunner(menu, where);
    else
        menu->exec(where);
}

void NotesTreeUi::attachFileList(TreeListView* fileList)
{
    m_fileList = fileList;
    // The viewport gets the filter because that is where the list's context-menu events arrive. A
    // null list leaves m_fileList null, which eventFilter checks before comparing.
    if (fileList)
        fileList->viewport()->installEventFilter(this);
}

void NotesTreeUi::showFilesMenu(const QPoint& globalPos)
{
    if (m_core.readOnlyMenu())
        return;
    if (m_menuRunner)
        m_menuRunner(m_filesMenu, globalPos);
    else
        m_filesMenu->exec(globalPos);
}

void NotesTreeUi::runTl(int index)
{
    // The core runs the item by its position. NotAvailable means the UI must deal with it itself.
    const MenuResult result = m_core.PopMnuTL(index);
    // The tree leaves a folder that has children to the interchange files: it becomes a file.
    if (result == MenuResult::NotAvailable && index == TreeMenu::kChangeKind && m_runCommand)
        m_runCommand(QStringLiteral("mnuMakeFileFromFolder"));
    else if (result == MenuResult::NotAvailable)
        emit notAvailable(QStringLiteral("mnuTl_%1").arg(index));
    // Whatever the result, the view's selection is redrawn from the tree list.
    afterCoreCall();
}

void NotesTreeUi::runTl2(int index)
{
    const MenuResult result = m_core.PopMnuTL2(index);
    if (result == MenuResult::NotAvailable)
        emit notAvailable(QStringLiteral("mnuTl2_%1").arg(index));
    afterCoreCall();
}

void NotesTreeUi::runTlTrees(int index)
{
    (void)m_core.PopMnuTlTrees(index);
    afterCoreCall();
}

} // namespace norvo
