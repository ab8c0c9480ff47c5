#pragma once
// The user's side of the notes tree TList: mouse and keys on the view, the multi-selection
// (kept in the list's selected flags, which the core reads), editing an item's label in place,
// the three pop-up menus and the icon picker tlPics. Every decision about the tree is the
// core's (NotesTree); this class turns gestures into its calls and shows what it answers.
//
// Gestures:
// - left press on an item makes it current and shows it; Ctrl+press adds or removes it from
//   the selection, Shift+press selects the run from the current item; a press on an item of
//   a multi-selection keeps the selection (a drag may be starting);
// - moving more than 100 twips from the press with the left button down drags the selection
//   (dragStarted): dropped on the tree it moves there (NotesTree::DropItems); other programs
//   get the items' titles as text. Text or links dropped from other programs become a note;
// - right release opens popTlist1, or popTList2 over a multi-selection; the menu key and
//   Shift+F10 open it at the note pane's top-left corner;
// - double click toggles a folder (on the root: collapse all when all is open, else open the
//   root); the plus/minus box toggles one folder and keeps its picture right;
// - F2 (and the menus' Rename) edits the label in place: Enter or leaving the editor keeps the
//   text, Esc drops it (and a new item's creation with it);
// - Ctrl+F1 resets the selected items' icons, Ctrl+F2 to Ctrl+F11 give the icon the hot key
//   map binds to that key; Delete runs the Delete command;
// - the focus leaving for anything but the note pane (or the tree's own menus and pickers)
//   ends a multi-selection.

#include "records/NoteRecord.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QMimeData;
class QListWidget;
class QMenu;
class QAction;
class QWidget;

namespace norvo {

class DataSetSession;
class NotesTree;
class TreeList;
class TreeListView;
class TreePictures;

class NotesTreeUi : public QObject
{
    Q_OBJECT

public:
    // A drag starts past this distance from the press, in x or in y.
    static constexpr int kDragThresholdTwips = 100;

    // `notePane` places the keyboard menu and the icon picker; `iconFile` is the icon list.
    NotesTreeUi(TreeListView* view, NotesTree& core, DataSetSession& session, QWidget* notePane,
                std::shared_ptr<const TreePictures> pictures, std::string iconFile,
                QObject* parent = nullptr);
    ~NotesTreeUi() override;

    // Converts the drag threshold (tests and high-density screens); twips per pixel.
    void setTwipsPerPixel(double twips) { m_twipsPerPixel = twips; }

    // ---- Label editing -----------------------------------------------------------------------
    // Opens the editor on the current item (not on the root: that is the file's name).
    bool startLabelEdit();
    // Delete on the tree: the selected items go (the command table has allowed it).
    void deleteItems();
    bool labelEditing() const;
    QLineEdit* labelEditor() const { return m_editor; }
    void commitLabelEdit();
    void cancelLabelEdit();
    // Closes the editor without keeping its text or touching the core (the core dropped the
    // edit itself).
    void closeLabelEditor();
    // The style of the note being created, whose sections a new item starts with.
    void setNewNoteStyle(long styleId) { m_newStyle = styleId; }

    // ---- Menus -------------------------------------------------------------------------------
    QMenu* treeMenu() const { return m_treeMenu; }   // popTlist1
    QMenu* multiMenu() const { return m_multiMenu; } // popTList2
    QMenu* filesMenu() const { return m_filesMenu; } // poptlTrees
    // Fills in and opens the menu for the current item (keyboard: at the note pane's corner).
    // Tests replace the opening with setMenuRunner.
    void ShowTreeMenu(bool keyboard, const QPoint& globalPos = {});
    // Runs instead of QMenu::exec; receives the menu and where it would open.
    void setMenuRunner(std::function<void(QMenu*, const QPoint&)> runner)
    {
        m_menuRunner = std::move(runner);
    }
    // The file list tlTrees: its context menu is poptlTrees, about the shown file.
    void attachFileList(TreeListView* fileList);
    void showFilesMenu(const QPoint& globalPos);
    // Enables a menu item the core names ("mnuTl_13"); false when it is not one of these menus.
    bool setMenuItemEnabled(const std::string& name, bool enabled);

    // ---- Icons -------------------------------------------------------------------------------
    // Loads the icon list into tlPics and shows it beside the note pane with the focus.
    void ShowIconPicker();
    void hideIconPicker();
    QListWidget* iconPicker() const { return m_picker; }
    // Ctrl+F<key>: 1 resets the icons; 2 to 12 give the icon bound to that key, if any.
    void iconKey(int functionKey);
    // The icon the icon list binds to Ctrl+F<key> (its text starts "ctrl F<key>" and a tab);
    // -1 when none.
    static int iconForKey(const TreeList& icons, int functionKey);

    // The hot key map built from the icon list: "0" (the spare slot), then for Ctrl+F2 to
    // Ctrl+F12 the bound icon number or nothing, comma-separated.
    static std::string BuildHotKeyMap(const TreeList& icons);
    // Where the stored hot key map comes from; without it (or when it is empty) the map is
    // built from the icon list.
    void setHotKeyMap(std::function<std::string()> source) { m_hotKeyMap = std::move(source); }
    // The "Set Default Style" submenu (item 0 or 1) is carried out by the styles.
    void setStyleMenuHandler(std::function<void(int)> handler) { m_setStyle = std::move(handler); }
    // Where a picked icon goes; by default to the notes tree's selected items.
    void setIconTarget(std::function<void(int)> target) { m_iconTarget = std::move(target); }
    // Menu items that carry out a command of the command table (the interchange files) run it
    // by its tool name through `runner`.
    void setCommandRunner(std::function<void(const QString&)> runner)
    {
        m_runCommand = std::move(runner);
    }

    // Puts the list's selected flags and current item on the view.
    void showSelection();

    // ---- Drag and drop -----------------------------------------------------------------------
    // The format that marks a drag of this tree's own items.
    static constexpr const char* kTreeItemsMime = "application/x-norvo-tree-items";
    // What a drag of the selection carries: the marker and the items' titles as text.
    QMimeData* dragData() const;
    // Runs instead of QDrag::exec (tests); receives what the drag carries.
    void setDragRunner(std::function<void(QMimeData*)> runner) { m_dragRunner = std::move(runner); }
    // Whether a drop of `mime` is taken at all (read-only data sets take none).
    bool acceptsDrop(const QMimeData* mime) const;
    // A drop on item `target`: this tree's own items move there (`shiftAtStart`: Shift was held
    // when the drag started), text or links from elsewhere become a note. False when refused.
    bool dropOn(int target, const QMimeData* mime, bool fromThisTree, bool shiftAtStart);
    // Another window's items dropped on item `target` (-1 none), carried in `format`: taken by
    // `handler` (another feature's drop rules), true when it changed the tree.
    void setDropHandler(const QString& format,
                        std::function<bool(int target, const QByteArray& data)> handler)
    {
        m_dropFormat = format;
        m_dropHandler = std::move(handler);
    }

signals:
    // The left button moved past the drag threshold from an item of the selection.
    void dragStarted(int item);
    // A double click asks for the shown note's first link to be opened.
    void openFirstLink();
    // A pop-up menu item whose command belongs to a part of the program not built yet.
    void notAvailable(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& objectName, const QString& caption,
                     std::function<void()> action);
    void runTl(int index);
    void runTl2(int index);
    void runTlTrees(int index);
    bool mousePress(QObject* watched, QEvent* event);
    bool mouseMove(QEvent* event);
    bool mouseRelease(QEvent* event);
    bool mouseDoubleClick(QEvent* event);
    bool keyPress(QEvent* event);
    void startDrag();
    bool dragEvent(QEvent* event);
    int itemAt(const QPoint& viewportPos) const;
    void onExpandedChanged(int item);
    void pickIcon(int row);
    void afterCoreCall();
    void focusLeft();

    TreeListView* m_view;
    QPointer<TreeListView> m_fileList;
    NotesTree& m_core;
    DataSetSession& m_session;
    QPointer<QWidget> m_notePane;
    std::shared_ptr<const TreePictures> m_pictures;
    std::string m_iconFile;
    std::unique_ptr<TreeList> m_icons;

    QMenu* m_treeMenu = nullptr;
    QMenu* m_multiMenu = nullptr;
    QMenu* m_filesMenu = nullptr;
    QListWidget* m_picker = nullptr;
    QLineEdit* m_editor = nullptr;
    std::function<void(QMenu*, const QPoint&)> m_menuRunner;
    std::function<std::string()> m_hotKeyMap;
    std::function<void(int)> m_setStyle;
    std::function<void(int)> m_iconTarget;
    std::function<void(const QString&)> m_runCommand;
    std::function<void(QMimeData*)> m_dragRunner;
    QString m_dropFormat;
    std::function<bool(int, const QByteArray&)> m_dropHandler;
    bool m_dragShift = false;

    QPoint m_pressPos;
    int m_pressItem = -1;
    bool m_mouseDown = false;
    bool m_dragging = false;
    bool m_ending = false;
    long m_newStyle = 0;
    double m_twipsPerPixel = 15.0;
};

} // namespace norvo
