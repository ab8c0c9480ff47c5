/*
 * Connects a TreeListView to the NotesTree core. It filters events on the view, its viewport, a
 * title editor and an icon picker, and turns mouse, key, focus and drag events into core calls.
 * The TreeList behind the model holds the selection; after each core call, afterCoreCall copies
 * that selection and the current item back into the view's selection model. A QLineEdit laid over
 * the current row edits titles, with m_ending guarding against the focus-out its own hiding
 * causes. A QListWidget lists the icon file's pictures for picking. Drags carry the current file's
 * key, so dropped items are only moved within the same tree.
 */
#include "mainwindow/ui/NotesTreeUi.h"

#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "mainwindow/ui/TreePictures.h"
#include "records/NoteRecord.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "trees/TreeList.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cstdlib>

namespace norvo {

NotesTreeUi::NotesTreeUi(TreeListView* view, NotesTree& core, DataSetSession& session,
                         QWidget* notePane, std::shared_ptr<const TreePictures> pictures,
                         std::string iconFile, QObject* parent)
    : QObject(parent), m_view(view), m_core(core), m_session(session), m_notePane(notePane),
      m_pictures(std::move(pictures)), m_iconFile(std::move(iconFile)),
      m_icons(std::make_unique<TreeList>())
{
    // Selection is handled by mousePress rather than Qt, but extended mode lets the selection
    // model show several rows at once.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAcceptDrops(true);
    m_view->viewport()->setAcceptDrops(true);
    // Keys and focus arrive at the view, while mouse and drag events arrive at its viewport, so
    // both need the filter.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Expanding or collapsing through Qt updates the item's picture, such as an open or closed
        // folder.
        onExpandedChanged(m_view->treeListModel()->itemIndex(index));
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        onExpandedChanged(m_view->treeListModel()->itemIndex(index));
    });

    // A child of the viewport, so the visualRect taken in startLabelEdit can be used as its
    // geometry directly.
    m_editor = new QLineEdit(m_view->viewport());
    m_editor->setObjectName(QStringLiteral("txtTreeLabel"));
    m_editor->hide();
    m_editor->installEventFilter(this);
    // Return commits. Escape and losing focus are handled in eventFilter.
    connect(m_editor, &QLineEdit::returnPressed, this, &NotesTreeUi::commitLabelEdit);
    // A changed title is an edit of the note: leaving the note or the file saves it first.
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_session.setNoteDirty(true); });

    QWidget* host = m_view->window();
    // Parented to the window, not the tree, so it can sit beside the note pane outside the tree's
    // area.
    m_picker = new QListWidget(host);
    m_picker->setObjectName(QStringLiteral("tlPics"));
    m_picker->setIconSize(QSize(16, 16));
    m_picker->hide();
    m_picker->installEventFilter(this);
    // A click and an activation (Enter or double-click) both choose an icon; the row is mapped to
    // the icon number stored in UserRole.
    connect(m_picker, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickIcon(m_picker->row(item)); });
    connect(m_picker, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { pickIcon(m_picker->row(item)); });

    // Needs m_view and the callables above, so it runs last.
    buildMenus();
}

NotesTreeUi::~NotesTreeUi() = default;

// ---- Label editing --------------------------------------------------------------------------

bool NotesTreeUi::startLabelEdit()
{
    TreeList& tree = m_core.tree();
    const int current = tree.currentIndex();
    // Positions 0 and below are never edited: 0 is the root, and a negative index means no current
    // item.
    if (current <= 0 || !m_view->treeListModel())
        return false;
    const QModelIndex index = m_view->treeListModel()->indexOf(current);
    m_view->scrollTo(index);
    QRect rect = m_view->visualRect(index);
    // The editor runs to the right edge of the viewport and starts 4 pixels past the icon,
    // covering only the title text.
    rect.setRight(m_view->viewport()->width() - 1);
    m_editor->setGeometry(rect.adjusted(m_view->iconSize().width() + 4, 0, 0, 0));
    m_editor->setText(q(tree.item(current).text));
    m_editor->setProperty("item", q(tree.item(current).data));
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
    // A title of at least two characters is fully selected so typing replaces it; a shorter one
    // keeps the caret.
    if (m_editor->text().size() >= 2)
        m_editor->selectAll();
    return true;
}

bool NotesTreeUi::labelEditing() const
{
    return m_editor->isVisible();
}

void NotesTreeUi::commitLabelEdit()
{
    if (!labelEditing() || m_ending)
        return;
    // Set before hiding, because hiding the focused editor sends FocusOut, and eventFilter would
    // otherwise commit a second time.
    m_ending = true;
    const std::string title = m_editor->text().toStdString();
    m_editor->hide();
    m_view->setFocus();
    bool saved = false;
    // A pending creation saves the new item. Its sections come from the style record keyed by
    // m_newStyle; a style of 0, or one that cannot be read, gives an empty section list.
    if (m_core.creationPending()) {
        // A new item starts with its style's sections.
        std::vector<NoteSection> sections;
        NoteRecord style;
        if (m_newStyle != 0 &&
            m_session.records().ReadRecordByKey(std::to_string(m_newStyle), style))
            sections = style.sections();
        saved = m_core.SaveNote(title, sections);
    } else {
        TreeList& tree = m_core.tree();
        const int current = tree.currentIndex();
        // Renames only when the title really changed, so an unchanged title leaves saved false.
        if (tree.isValidIndex(current) && tree.item(current).text != title) {
            saved = m_core.RenameItem(current, title);
            if (!saved)
                QApplication::beep(); // an encrypted note that is not open keeps its title
        }
    }
    // When nothing was saved, the dirty flag set by typing is cleared, so leaving the note does
    // not save it for a title edit.
    if (!saved)
        m_session.setNoteDirty(false);
    m_ending = false;
    afterCoreCall();
}

void NotesTreeUi::cancelLabelEdit()
{
    if (!labelEditing() || m_ending)
        return;
    m_ending = true;
    m_editor->hide();
    m_view->setFocus();
    m_session.setNoteDirty(false);
    // Cancelling a new item drops it from the core as well.
    if (m_core.creationPending())
        m_core.CancelEdit();
    m_ending = false;
    afterCoreCall();
}

// Hides the editor without saving, touching the dirty flag or telling the core.
void NotesTreeUi::closeLabelEditor()
{
    if (!labelEditing() || m_ending)
        return;
    m_ending = true;
    m_editor->hide();
    m_ending = false;
}

// ---- Icons ----------------------------------------------------------------------------------

void NotesTreeUi::ShowIconPicker()
{
    // Reloads the icon file every time; if it cannot be loaded, the user hears a beep and no
    // picker appears.
    if (!LoadIconFile(*m_icons, m_iconFile)) {
        QApplication::beep();
        return;
    }
    m_picker->clear();
    for (int n = 0; n < m_icons->count(); ++n) {
        QString text = q(m_icons->item(n).text);
        // Captions such as "ctrl F2" followed by a tab and a name would show the tab raw, so it
        // becomes two spaces.
        text.replace(QLatin1Char('\t'), QLatin1String("  "));
        auto* row = new QListWidgetItem(m_pictures ? m_pictures->icon(n) : QIcon(), text, m_picker);
        row->setData(Qt::UserRole, n);
    }
    QWidget* host = m_picker->parentWidget();
    const int width = 220;
    QPoint topLeft(0, 0);
    if (m_notePane) {
        // 300 twips to the left of the note pane.
        const int gap = static_cast<int>(300 / m_twipsPerPixel);
        topLeft = m_notePane->mapTo(host, QPoint(0, 0)) - QPoint(gap, 0);
        topLeft.setX(std::max(0, topLeft.x()));
    }
    // 26 pixels per icon, limited by the room below the top edge and raised to at least 120. Three
    // icons give 78, shown at 120.
    const int height = std::min(host->height() - topLeft.y(), 26 * std::max(1, m_icons->count()));
    m_picker->setGeometry(QRect(topLeft, QSize(width, std::max(height, 120))));
    m_picker->setCurrentRow(0);
    m_picker->show();
    m_picker->raise();
    m_picker->setFocus();
}

void NotesTreeUi::hideIconPicker()
{
    if (!m_picker->isVisible())
        return;
    m_picker->hide();
    m_picker->clear();
    m_view->setFocus();
}

void NotesTreeUi::pickIcon(int row)
{
    if (row < 0 || !m_picker->isVisible())
        return;
    // The icon number is read before hideIconPicker clears the list, which would leave this row's
    // item gone.
    const int icon = m_picker->item(row)->data(Qt::UserRole).toInt();
    hideIconPicker();
    // When set, m_iconTarget takes the chosen icon in place of the current tree item.
    if (m_iconTarget)
        m_iconTarget(icon);
    else if (m_core.SetItemIcon(icon) == EditResult::Failed)
        QApplication::beep();
    afterCoreCall();
}

int NotesTreeUi::iconForKey(const TreeList& icons, int functionKey)
{
    // Compares without case, so with key 3 "Ctrl F3" followed by a tab and a name matches. Returns
    // the first matching row, or -1 when none does.
    const std::string prefix = "ctrl F" + std::to_string(functionKey) + "\t";
    for (int n = 0; n < icons.count(); ++n) {
        const std::string& text = icons.item(n).text;
        if (text.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), text.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return n;
    }
    return -1;
}

std::string NotesTreeUi::BuildHotKeyMap(const TreeList& icons)
{
    // The map is comma-separated. Field k-1 comes from Ctrl+Fk for k from 2 to 12, and field 0 is
    // the fixed "0". If only F3 matches row 4, the map is "0,,4" followed by nine empty fields.
    std::string map = "0"; // the spare slot
    for (int key = 2; key <= 12; ++key) {
        const int icon = iconForKey(icons, key);
        map += ",";
        if (icon >= 0)
            map += std::to_string(icon);
    }
    return map;
}

void NotesTreeUi::iconKey(int functionKey)
{
    // A read-only tree, or one with no current item, takes no icon keys.
    if (m_core.readOnlyMenu() || m_core.tree().currentIndex() < 0)
        return;
    if (labelEditing())
        commitLabelEdit();
    // A map from m_hotKeyMap wins. An empty one is built from the icon file, and stays empty if
    // that file cannot be loaded.
    std::string map = m_hotKeyMap ? m_hotKeyMap() : std::string();
    if (map.empty() && LoadIconFile(*m_icons, m_iconFile))
        map = BuildHotKeyMap(*m_icons);
    (void)m_core.IconByKey(functionKey, map);
    afterCoreCall();
}

// ---- Mouse and keys -------------------------------------------------------------------------

int NotesTreeUi::itemAt(const QPoint& viewportPos) const
{
    TreeListModel* model = m_view->treeListModel();
    // -1 when the view has no model; otherwise whatever itemIndex gives for the row under the
    // point.
    return model ? model->itemIndex(m_view->indexAt(viewportPos)) : -1;
}

void NotesTreeUi::onExpandedChanged(int item)
{
    TreeList& tree = m_core.tree();
    if (!tree.isValidIndex(item))
        return;
    // The root's picture is reset to the note picture only when its number is 9 or lower; every
    // other item's picture is worked out by FixItemPicture.
    if (item == 0) {
        if (tree.item(0).pictureNumber <= 9)
            tree.setPicture(0, kPictureNote);
    } else {
        FixItemPicture(tree, item);
    }
}

void NotesTreeUi::showSelection()
{
    TreeListModel* model = m_view->treeListModel();
    if (!model || !model->list())
        return;
    const TreeList& tree = *model->list();
    QItemSelection selection;
    // The tree list is the source; the view only mirrors it.
    for (int index : tree.selectedIndexes()) {
        const QModelIndex at = model->indexOf(index);
        selection.select(at, at);
    }
    QItemSelectionModel* selectionModel = m_view->selectionModel();
    // Signals are blocked, so copying the selection into the view cannot feed back into the core.
    const QSignalBlocker blocker(selectionModel);
    const QModelIndex current = model->indexOf(tree.currentIndex());
    // Moves the current index without touching the selection, then ClearAndSelect replaces the
    // whole selection in one step.
    selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    m_view->viewport()->update();
}

void NotesTreeUi::focusLeft()
{
    // A multi-selection lasts while the user works on it: in the tree, its menus, the icon
    // picker, the label editor or the note pane.
    if (m_core.tree().selectedCount() < 2 || QApplication::activePopupWidget() ||
        m_picker->isVisible() || labelEditing())
        return;
    // Focus that moves to the tree itself, or into the note pane, keeps the multi-selection.
    // Anywhere else, it drops back to a single item.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == m_view || (m_notePane && m_notePane->isAncestorOf(focus)))
        return;
    m_core.ClearMultiSelection(true);
    afterCoreCall();
}

void NotesTreeUi::afterCoreCall()
{
    showSelection();
}

bool NotesTreeUi::mousePress(QObject* /*watched*/, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const int item = itemAt(pos);
    // Returning true keeps QTreeView's own press handling from running, so every selection change
    // goes through the core.
    if (item < 0) {
        // Below the last item: the selection stays what the list says.
        m_view->setFocus();
        return true;
    }
    // A press left of the item's picture is on the plus/minus box.
    const QRect rect = m_view->visualRect(m_view->treeListModel()->indexOf(item));
    if (pos.x() < rect.left()) {
        // Only the left button on an item with children toggles; other presses on the box are
        // swallowed.
        if (mouse->button() == Qt::LeftButton && m_core.tree().hasChildren(item)) {
            m_core.ToggleItem(item);
            afterCoreCall();
        }
        return true;
    }
    if (labelEditing())
        commitLabelEdit();
    m_view->setFocus();
    m_pressPos = pos;
    m_pressItem = item;
    m_dragging = false;
    TreeList& tree = m_core.tree();
    // Other buttons record the press but never start a drag; the right button opens the menu on
    // release.
    if (mouse->button() != Qt::LeftButton) {
        m_mouseDown = false;
        return true;
    }
    m_mouseDown = true;
    const Qt::KeyboardModifiers mods = mouse->modifiers();
    if (mods & Qt::ControlModifier) {
        // Ctrl toggles the item. A newly selected item becomes current; if the current item is no
        // longer selected, the first selected item becomes current.
        tree.setSelected(item, !tree.isSelected(item));
        if (tree.isSelected(item))
            tree.setCurrentIndex(item);
        else if (tree.selectedCount() >= 1 && !tree.isSelected(tree.currentIndex()))
            tree.setCurrentIndex(tree.selectedIndex(0));
        m_core.ShowItem();
    } else if (mods & Qt::ShiftModifier) {
        // Shift selects from the current item (or the root when there is none) to the clicked one.
        // With current 3 and a click on 7, item 5 inside collapsed folder 4 is skipped, giving 3,
        // 4, 6 and 7.
        const int from = std::max(0, tree.currentIndex());
        const int first = std::min(from, item);
        const int last = std::max(from, item);
        tree.clearSelection();
        TreeListModel* model = m_view->treeListModel();
        for (int i = first; i <= last; ++i) {
            // Only what the user sees between the two items.
            bool shown = true;
            for (int up = tree.parent(i); up >= 0 && shown; up = tree.parent(up))
                shown = tree.item(up).expanded;
            if (shown && model->indexOf(i).isValid())
                tree.setSelected(i, true);
        }
        m_core.ShowItem();
    } else {
        // A plain press on an item that is already part of a multi-selection keeps that selection;
        // mouseRelease narrows it if no drag follows.
        if (tree.selectedCount() > 1 && tree.isSelected(item)) {
            afterCoreCall();
            return true; // the user may be starting a drag
        }
        // Skips the core call when the item is already the only one selected.
        if (item != tree.currentIndex() || tree.selectedCount() != 1)
            m_core.SelectItem(item);
    }
    afterCoreCall();
    return true;
}

bool NotesTreeUi::mouseMove(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!m_mouseDown || !(mouse->buttons() & Qt::LeftButton) || m_pressItem < 0)
        return false;
    const QPoint moved = mouse->position().toPoint() - m_pressPos;
    // Pixels are turned into twips for the threshold. m_dragging makes this happen once per press.
    if (!m_dragging && (std::abs(moved.x()) * m_twipsPerPixel > kDragThresholdTwips ||
                        std::abs(moved.y()) * m_twipsPerPixel > kDragThresholdTwips)) {
        m_dragging = true;
        emit dragStarted(m_pressItem);
        startDrag();
    }
    return true;
}

bool NotesTreeUi::mouseRelease(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Read before clearing. A press on the plus/minus box returned before setting m_mouseDown, so
    // the matching release is swallowed here.
    const bool wasDown = m_mouseDown;
    m_mouseDown = false;
    m_dragging = false;
    const QPoint pos = mouse->position().toPoint();
    const int item = itemAt(pos);
    if (item >= 0) {
        const QRect rect = m_view->visualRect(m_view->treeListModel()->indexOf(item));
        if (pos.x() < rect.left() && !wasDown)
            return true;
    }
    TreeList& tree = m_core.tree();
    if (mouse->button() == Qt::RightButton) {
        if (item < 0)
            return true;
        // A right click on an unselected item selects it alone first; on a selected item, the menu
        // acts on the whole selection.
        if (!tree.isSelected(item))
            m_core.SelectItem(item);
        afterCoreCall();
        ShowTreeMenu(false, m_view->viewport()->mapToGlobal(pos));
        return true;
    }
    if (mouse->button() == Qt::LeftButton && !(mouse->modifiers() & Qt::ShiftModifier) &&
        !(mouse->modifiers() & Qt::ControlModifier) && tree.selectedCount() > 1 &&
        item == m_pressItem && item >= 0) {
        // A press on a multi-selection that did not become a drag picks that item alone.
        m_core.SelectItem(item);
        afterCoreCall();
    }
    m_pressItem = -1;
    // A release outside any item goes on to the view.
    return item >= 0;
}

bool NotesTreeUi::mouseDoubleClick(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const int item = itemAt(pos);
    if (item < 0 || mouse->button() != Qt::LeftButton)
        return item >= 0;
    const QRect rect = m_view->visualRect(m_view->treeListModel()->indexOf(item));
    // Qt delivers the second press as a double-click rather than a press, so without this the box
    // would toggle once for two clicks.
    if (pos.x() < rect.left()) {
        // The second click on the plus/minus box toggles it again.
        if (m_core.tree().hasChildren(item))
            m_core.ToggleItem(item);
        afterCoreCall();
        return true;
    }
    // When the core reports it, the window opens the note's first link.
    if (m_core.DoubleClickItem(item))
        emit openFirstLink();
    afterCoreCall();
    return true;
}

bool NotesTreeUi::keyPress(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so keys that carry it still compare equal to the plain
    // modifiers.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int code = key->key();
    // Ctrl+F1 to Ctrl+F11 become icon keys 1 to 11.
    if (mods == Qt::ControlModifier && code >= Qt::Key_F1 && code <= Qt::Key_F11) {
        iconKey(code - Qt::Key_F1 + 1);
        return true;
    }
    if (mods == Qt::NoModifier && code == Qt::Key_F2) {
        if (m_runCommand)
            m_runCommand(QStringLiteral("keyRename"));
        return true;
    }
    if (code == Qt::Key_Menu || (mods == Qt::ShiftModifier && code == Qt::Key_F10)) {
        ShowTreeMenu(true);
        return true;
    }
    if (mods == Qt::NoModifier && code == Qt::Key_Delete) {
        // The command table decides, as for every other way to delete.
        if (m_runCommand)
            m_runCommand(QStringLiteral("keyDeleteItem"));
        return true;
    }
    // Unhandled keys go on to QTreeView, which keeps its arrow-key navigation.
    return false;
}

void NotesTreeUi::deleteItems()
{
    // Deletes without going through the command table.
    m_core.DeleteItem();
    afterCoreCall();
}

bool NotesTreeUi::eventFilter(QObject* watched, QEvent* event)
{
    // Objects are tested in this order: editor, picker, file list viewport, tree viewport, then
    // the tree view itself.
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelLabelEdit();
            return true;
        }
        // Losing focus commits unless a commit or cancel is already hiding the editor.
        if (event->type() == QEvent::FocusOut && labelEditing() && !m_ending)
            commitLabelEdit();
        return false;
    }
    if (watched == m_picker) {
        // A focus-out hides the picker but still passes the event on; only Escape is consumed.
        if (event->type() == QEvent::FocusOut && m_picker->isVisible())
            hideIconPicker();
        else if (event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hideIconPicker();
            return true;
        }
        return false;
    }
    if (m_fileList && watched == m_fileList->viewport()) {
        if (event->type() == QEvent::ContextMenu) {
            showFilesMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }
    if (watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return mousePress(watched, event);
        case QEvent::MouseMove:
            return mouseMove(event);
        case QEvent::MouseButtonRelease:
            return mouseRelease(event);
        case QEvent::MouseButtonDblClick:
            return mouseDoubleClick(event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return dragEvent(event);
        default:
            return false;
        }
    }
    if (watched == m_view && event->type() == QEvent::KeyPress)
        return keyPress(event);
    if (watched == m_view && event->type() == QEvent::FocusOut)
        focusLeft();
    return false;
}

// ---- Drag and drop --------------------------------------------------------------------------

QMimeData* NotesTreeUi::dragData() const
{
    const TreeList& tree = m_core.tree();
    // Drags the selection, or the current item when nothing is selected.
    std::vector<int> items = tree.selectedIndexes();
    if (items.empty() && tree.isValidIndex(tree.currentIndex()))
        items.push_back(tree.currentIndex());
    QStringList titles;
    for (int index : items)
        titles << q(tree.item(index).text);
    // Holds the file key for drops within this tree and the titles, one per line, for other
    // targets. The caller takes ownership.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kTreeItemsMime),
                  QByteArray::fromStdString(m_session.currentFileKey()));
    mime->setText(titles.join(QLatin1Char('\n')));
    return mime;
}

void NotesTreeUi::startDrag()
{
    TreeList& tree = m_core.tree();
    // Only the selection is dragged, and never a file's root.
    if (m_core.readOnlyMenu() || !tree.isSelected(tree.currentIndex()) || tree.isSelected(0) ||
        labelEditing())
        return;
    // Shift is read at the start of the drag and kept for the drop, where the core receives it as
    // shiftAtStart.
    m_dragShift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    // Cleared so further moves during the drag do nothing here.
    m_mouseDown = false;
    QMimeData* mime = dragData();
    if (m_dragRunner) {
        // A drag runner only borrows the data, so it is deleted here; on the QDrag path, QDrag
        // takes ownership.
        m_dragRunner(mime);
        delete mime;
        return;
    }
    auto* drag = new QDrag(m_view);
    drag->setMimeData(mime);
    // Move is the default action; Copy is allowed as well.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool NotesTreeUi::acceptsDrop(const QMimeData* mime) const
{
    // A read-only tree refuses every drop, including its own items.
    if (!mime || m_core.readOnlyMenu())
        return false;
    return mime->hasFormat(QString::fromLatin1(kTreeItemsMime)) || mime->hasText() ||
           mime->hasUrls() || (m_dropHandler && mime->hasFormat(m_dropFormat));
}

bool NotesTreeUi::dropOn(int target, const QMimeData* mime, bool fromThisTree, bool shiftAtStart)
{
    if (!acceptsDrop(mime))
        return false;
    bool done = false;
    // Checked in this order: the custom handler's format first, then tree items, then links, then
    // plain text.
    if (m_dropHandler && mime->hasFormat(m_dropFormat)) {
        done = m_dropHandler(target, mime->data(m_dropFormat));
    } else if (mime->hasFormat(QString::fromLatin1(kTreeItemsMime))) {
        // Items of this tree only: a drag from another window of the program carries items
        // of a tree this one does not hold.
        if (fromThisTree && mime->data(QString::fromLatin1(kTreeItemsMime)).toStdString() ==
                                m_session.currentFileKey())
            done = m_core.DropItems(target, shiftAtStart);
    } else {
        QString text;
        if (mime->hasUrls()) {
            QStringList links;
            for (const QUrl& url : mime->urls())
                links << url.toString();
            text = links.join(QLatin1Char('\n'));
        } else {
            text = mime->text();
        }
        // A drop outside any item makes the note under the current item.
        done = m_core.NoteFromText(target < 0 ? m_core.tree().currentIndex() : target,
                                   text.toStdString());
    }
    afterCoreCall();
    return done;
}

bool NotesTreeUi::dragEvent(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    if (!acceptsDrop(drop->mimeData())) {
        drop->ignore();
        return true;
    }
    const bool fromThisTree = drop->source() == m_view;
    if (event->type() != QEvent::Drop) {
        // During enter and move, a drag from this view shows as a move and any other as a copy;
        // the real work waits for the drop.
        drop->setDropAction(fromThisTree ? Qt::MoveAction : Qt::CopyAction);
        drop->accept();
        return true;
    }
    // -1 when the drop falls outside the rows.
    const int target = itemAt(drop->position().toPoint());
    if (dropOn(target, drop->mimeData(), fromThisTree, m_dragShift)) {
        drop->setDropAction(fromThisTree ? Qt::MoveAction : Qt::CopyAction);
        drop->accept();
    } else {
        drop->ignore();
    }
    return true;
}

} // namespace norvo
