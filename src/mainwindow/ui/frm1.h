#pragma once
// The main window. It is a view with command wiring and nothing more: the data set, the trees
// and every decision about them live in core objects that the program drives; the window shows
// the trees it is given (through TreeListModels over the core lists), shows what it is told,
// and reports what the user does as signals.
//
// Layout, left to right under the menu bar and the toolbars: the list bar pane (lstBar, shown
// or hidden by the stored flag and "shwShortcuts"), the tree column (the file selector strip
// picBx_5 over the tree pane picBx_2 with the notes tree TList and the styles tree tlmStyles), and
// the note pane picBx_4; the splitter bars between them are picBx_0 and picBx_3; the status strip
// picBx_1 runs along the bottom. Widths are exchanged in twips, as they are stored.

#include "mainwindow/ui/MainBands.h"
#include "session/WindowIds.h"
#include "widgets/ui/TreeListModel.h"

#include <QMainWindow>
#include <functional>
#include <memory>

namespace norvo {

class FileSelector;
class NoteEditor;
class NrvStatBar;
class ToolSet;
class cSplit;
class TreeList;
class TreeListView;

class frm1 : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kNotesView = norvo::kNotesView;
    static constexpr int kStylesView = norvo::kStylesView;
    static QString appTitle() { return QString::fromLatin1(kProgramTitle); }

    explicit frm1(QWidget* parent = nullptr);
    ~frm1() override;

    // ---- Loaded and empty state ------------------------------------------------------------
    // The visible part of switching between a loaded data set (writable or read-only) and no
    // data set: which commands are offered, whether the file selector and the status strip
    // show, whether the tree and the note pane take input.
    void setDataLoaded(bool loaded, bool writable);
    bool dataLoaded() const { return m_loaded; }
    // Whether the spelling checker may be offered at all.
    void setAllowSpeller(bool allow);
    // Search results exist: Find Results, Prior and Next Note Found are offered.
    void setSearchButtons(bool available);
    // The save and cancel commands.
    void setSaveButtons(bool enabled);
    // The caption as the program sets it ("Norvo!    New File\Projects"); the title bar shows
    // it the desktop's way, with "(read only)" for a data set opened read-only.
    void showCaption(const QString& caption);
    QString caption() const { return m_caption; }
    static QString shownTitle(const QString& caption, bool readOnly);

    // ---- Trees -----------------------------------------------------------------------------
    // The lists are the core's and must outlive the window or be replaced (nullptr) first.
    void setNoteTree(TreeList* list);
    void setStyleTree(TreeList* list);
    void setFileList(TreeList* list);
    // One provider for the pictures of all three trees.
    void setPictureProvider(TreeListModel::PictureProvider provider);
    TreeListModel* noteTreeModel() const { return m_noteModel; }
    TreeListModel* styleTreeModel() const { return m_styleModel; }
    TreeListModel* fileListModel() const { return m_fileModel; }
    TreeListView* noteTreeView() const { return m_noteTree; }
    TreeListView* styleTreeView() const { return m_styleTree; }
    bool allowSpeller() const { return m_allowSpeller; }

    // 1 shows the notes tree and the Notes menu, 4 the styles tree and the Styles menu.
    void showView(int view);
    int view() const { return m_view; }
    // Makes the item of the shown tree current without reporting it back (-1: none).
    void selectTreeItem(long index);

    FileSelector* fileSelector() const { return m_fileSelector; }
    void setCurrentFileName(const QString& name);
    // A null icon shows the picture of a file without an icon.
    void setCurrentFileIcon(const QIcon& icon);

    // ---- Note pane -------------------------------------------------------------------------
    NoteEditor* noteEditor() const { return m_noteEditor; }

    // ---- Tools and bars --------------------------------------------------------------------
    ToolSet& tools() const { return *m_tools; }
    void setToolEnabled(const QString& tool, bool enabled);
    bool isToolEnabled(const QString& tool) const;
    // Bands "lrgTBar", "smlTBar", "xtraToolBar", "barPower"; the View menu's check marks
    // follow. Called by the program (from the stored options), so nothing is reported back.
    void setToolBarShown(const QString& band, bool shown);
    bool isToolBarShown(const QString& band) const;
    const MainBands& bands() const { return m_bands; }

    // Keys run their commands only when this says so (the command table); without it every key
    // runs while a data set is open.
    void setKeyGate(std::function<bool(const QString& command)> gate);
    // True while the notes or the styles tree has the keyboard focus.
    bool focusInTree() const;

    // ---- Status strip ----------------------------------------------------------------------
    NrvStatBar* statBar() const { return m_statBar; }
    void setPanelText(int panel, const QString& text);
    // Panel 4: "DS: " and the data set's name.
    void setDataSetPanel(const QString& dataSetName);

    // ---- Panes and splitters (twips) -------------------------------------------------------
    // The stored widths follow the window (cSplit); they are what is stored at shutdown.
    QWidget* listBarPane() const { return m_listBarPane; }
    cSplit* splitter() const { return m_split; }
    // The state kept in the system parameter record, as read at start.
    void restorePanes(bool listBarShown, long long listBarTwips, long long treeTwips);
    void setListBarShown(bool shown);
    bool isListBarShown() const;
    long long listBarWidthTwips() const;
    void setListBarWidthTwips(long long twips);
    long long treeWidthTwips() const;
    void setTreeWidthTwips(long long twips);

    // ---- Placement (twips) -----------------------------------------------------------------
    struct Placement
    {
        long long left = 0;
        long long top = 0;
        long long width = 0;
        long long height = 0;
        bool maximised = false;
        bool minimised = false; // nothing should be stored then
    };
    // The normal (not maximised) place: frame corner and inner size.
    Placement placementTwips() const;
    // A width of 0 or less keeps the window's own size and place; `maximised` maximises it
    // over a normal place of the given size. A place that no screen shows centres the window.
    void applyPlacementTwips(long long left, long long top, long long width, long long height,
                             bool maximised);

    // ---- Shutdown --------------------------------------------------------------------------
    // Asked when the window is about to close (the user, Alt+F4, Exit); false keeps it open.
    // Without a handler the window closes.
    void setCloseHandler(std::function<bool()> handler);

    long long twipsFromPixels(int pixels) const;
    int pixelsFromTwips(long long twips) const;

signals:
    // The user made another item of the shown tree current.
    void treeItemActivated(long index);
    // The user chose a file in the file list; `key` is its item data string.
    void fileChosen(const QString& key);
    // The user chose an enabled menu item or toolbar button, or pressed a key of the keyboard
    // map (Escape: once no box, list or picker inside the window used it).
    void commandTriggered(const QString& tool);
    // The user showed or hid a toolbar (to be kept in the options).
    void toolBarShownChanged(const QString& band, bool shown);
    // "Customize Tool Bar..." on a bar's context menu; `band` is the bar it was opened on
    // (empty when not on a bar whose tools can be chosen).
    void customizeToolBarRequested(const QString& band);
    void statusPanelClicked(int panel);
    // A splitter bar (1 list bar, 2 tree) was moved: the note is to be laid out again.
    void splitterMoved(int bar, long long leftTwips);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    void onTool(const QString& tool);
    void installKeyMap();
    void runKeyCommand(const QString& command);
    void dropFileList();
    void toggleToolBar(const QString& toggleTool);

    ToolSet* m_tools = nullptr;
    MainBands m_bands;
    NrvStatBar* m_statBar = nullptr;
    cSplit* m_split = nullptr;
    QWidget* m_listBarPane = nullptr;
    QWidget* m_treeColumn = nullptr;
    QWidget* m_treePane = nullptr;
    QWidget* m_notePane = nullptr;
    FileSelector* m_fileSelector = nullptr;
    TreeListView* m_noteTree = nullptr;
    TreeListView* m_styleTree = nullptr;
    TreeListModel* m_noteModel = nullptr;
    TreeListModel* m_styleModel = nullptr;
    TreeListModel* m_fileModel = nullptr;
    NoteEditor* m_noteEditor = nullptr;
    std::function<bool()> m_closeHandler;
    std::function<bool(const QString&)> m_keyGate;

    bool m_loaded = false;
    bool m_readOnly = false;
    QString m_caption;
    bool m_allowSpeller = false;
    bool m_searchAvailable = false;
    int m_view = kNotesView;
};

} // namespace norvo
