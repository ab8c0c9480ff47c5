/*
 * Builds the main window and the objects behind it, and routes every command the window, keys, the
 * tree and posted actions raise. The constructor makes the window, the UI controllers, the session
 * and its views in dependency order, filling one shared MainParts record as each piece comes to
 * exist. It then gives every controller's commands to a CommandRouter and connects the window's
 * signals last. runCommand lets the window carry out its own tools and holds every other command
 * to commandEnabled, which judges it from a CommandState snapshot. refreshCommands takes one
 * snapshot per refresh so the ToolSet's decider does not rebuild it for every tool. The destructor
 * unhooks the application, the clipboard and the window's models before the members go.
 */
#include "mainwindow/ui/MainController.h"

#include "dataset/NoteEncryption.h"
#include "dataset/TreeFiles.h"
#include "mainwindow/HandOffQueue.h"
#include "mainwindow/HandedFile.h"
#include "mainwindow/ui/ClipboardWatch.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/EditorController.h"
#include "mainwindow/ui/ExportController.h"
#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/FindController.h"
#include "mainwindow/ui/ImportsController.h"
#include "mainwindow/ui/InterchangeController.h"
#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/NotesController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/PostedActions.h"
#include "mainwindow/ui/ProgramCommands.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/StylesController.h"
#include "mainwindow/ui/ToolBarLayoutKeeper.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/TrayIcon.h"
#include "mainwindow/ui/TreePictures.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/AppPaths.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/TreeItems.h"
#include "session/WindowIds.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/StandardStyles.h"
#include "styles/StyleDefaults.h"
#include "styles/StylesView.h"
#include "time/DayNumber.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/ResourcePictures.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>

namespace norvo {

MainController::MainController(PrivateIni& settings, SystemParmsFile& system, Options options,
                               QObject* parent)
    : QObject(parent), m_settings(settings), m_system(system), m_options(std::move(options)),
      m_window(std::make_unique<frm1>())
{
    // Every later piece reports through *m_port: the one given in the options when set, else this
    // dialog port on the window.
    m_dialogPort = QtUserPort(m_window.get());
    m_port = m_options.port ? m_options.port : &m_dialogPort;
    // Fields of parts are set as their objects are made, so a piece built earlier receives parts
    // before the later fields are filled in.
    MainParts& parts = m_parts;
    parts.settings = &m_settings;
    parts.system = &m_system;
    parts.options = &m_options;
    parts.window = m_window.get();
    parts.port = m_port;

    // The UI controllers come first: the session and the encryption below take the window UI and
    // the editor controller by reference.
    m_windowUi = std::make_unique<SessionWindowUi>(parts, nullptr);
    m_editor = std::make_unique<EditorController>(parts, nullptr);
    m_notesUi = std::make_unique<NotesController>(parts, nullptr);
    m_stylesUi = std::make_unique<StylesController>(parts, nullptr);
    m_interchange = std::make_unique<InterchangeController>(parts, nullptr);
    m_imports = std::make_unique<ImportsController>(parts, nullptr);
    parts.windowUi = m_windowUi.get();
    parts.editor = m_editor.get();
    parts.notesUi = m_notesUi.get();
    parts.stylesUi = m_stylesUi.get();

    m_session =
        std::make_unique<DataSetSession>(*m_port, m_system, *m_windowUi, m_options.dataSetSettings);
    m_encryption = std::make_unique<NoteEncryption>(m_session->records(), m_session->sealer(),
                                                    *m_port, *m_editor);
    // The installer's result is discarded; it runs against whichever session calls it, with the
    // program directory and the current stamp.
    m_session->setStyleInstaller([this](DataSetSession& session) {
        (void)InstallStandardStyles(session.dataSet(), *m_port, session.styleTree(),
                                    m_options.appDir, NowStamp());
    });
    // The notes tree, the styles view and the style defaults all read the session, so they must
    // follow it.
    m_notesTree = std::make_unique<NotesTree>(*m_session, *m_notesUi, m_encryption.get());
    m_styles = std::make_unique<StylesView>(*m_session, *m_stylesUi);
    m_styleDefaults = std::make_unique<StyleDefaults>(*m_session, *m_notesUi, *m_notesTree);
    parts.session = m_session.get();
    parts.encryption = m_encryption.get();
    parts.notes = m_notesTree.get();
    parts.styles = m_styles.get();
    parts.styleDefaults = m_styleDefaults.get();

    // Names are appended directly to this path, e.g. appDir "/opt/n" gives
    // "/opt/n/SysData/NrvIcons".
    const std::string sysData = m_options.appDir + "/SysData/";
    // makeTreeUi hands m_pictures to the tree UI, so the pictures must exist first.
    makePictures(sysData);
    makeTreeUi(sysData);

    // Receiving a file only posts a delayed event; the kOpenPendingFile handler registered below
    // then calls openNext, so files open from the event loop.
    m_handOff = std::make_unique<HandOffQueue>(
        [this] { m_windowUi->postDelayedEvent(KeyHook::kOpenPendingFile); });
    parts.handOff = m_handOff.get();
    // openHandedFile is the default opener; setFileOpener can replace it.
    m_handOff->setOpener([this](const std::string& path) { return openHandedFile(path); });
    // Parented to this controller, so Qt deletes it with the controller; parts holds only the raw
    // pointer.
    parts.toolBarLayout = new ToolBarLayoutKeeper(*m_window, m_options.appDir,
                                                  ShippedDataDir(CurrentExecutablePath()), this);
    m_programCommands = std::make_unique<ProgramCommands>(parts);
    m_exports = std::make_unique<ExportController>(parts);
    m_find = std::make_unique<FindController>(parts);
    m_startup = std::make_unique<MainStartup>(
        parts, MainStartup::Hooks{[this](int index) { ShowItem(index); },
                                  [this] { return m_editor->openSpeller(m_options.appDir); },
                                  [this] { emit finished(); }});

    // The router asks the shown view on every run, so one name can carry a route per view, as
    // keyRename does in addKeyCommands.
    m_router = std::make_unique<CommandRouter>([this] { return m_session->view(); });
    m_programCommands->addCommands(*m_router);
    m_exports->addCommands(*m_router);
    m_find->addCommands(*m_router);
    m_editor->addCommands(*m_router);
    m_notesUi->addCommands(*m_router);
    m_stylesUi->addCommands(*m_router);
    m_interchange->addCommands(*m_router);
    m_interchange->connectEvents();
    m_imports->addCommands(*m_router);
    // Reloading the standard layout changes the bars, so their options are stored again and every
    // tool's state is refreshed.
    m_router->add(QStringLiteral("shwStdTools"), [this] {
        m_parts.toolBarLayout->reloadStandard();
        m_startup->keepToolBarOptions();
        refreshCommands();
    });
    m_router->add(QStringLiteral("mnuCustomizeBar"),
                  [this] { m_parts.toolBarLayout->customize(QString()); });
    // Commands from the tree go through runCommand and so meet the same enable check as the menus.
    m_treeUi->setCommandRunner([this](const QString& tool) { runCommand(tool); });
    addKeyCommands();

    m_windowUi->onDelayedEvent(KeyHook::kOpenPendingFile, [this] { m_handOff->openNext(); });
    m_windowUi->onDelayedEvent(KeyHook::kRefreshStats, [this] { m_session->ShowStats(); });
    PostQueue& posts = m_windowUi->posts();
    // A posted command runs only when enabled; false tells the queue it did not run.
    posts.setCommandRunner([this](const QString& tool) {
        if (!commandEnabled(tool))
            return false;
        runCommand(tool);
        return true;
    });
    AddPostedActions(parts, posts, [this](long index) { ShowItem(index); });
    parts.tray = new TrayIcon(parts, posts, this);
    // Parented to this controller; the lambda reads the tray's flags afresh on each call rather
    // than once.
    new ClipboardWatch(
        parts, posts, [tray = parts.tray] { return tray->flags(); }, this);
    m_windowUi->onDelayedEvent(MsgPost::kTipOfTheDay,
                               [this] { m_programCommands->showTipOfTheDay(); });

    // Connections come last, once every controller they reach has been built.
    connectWindow();
    m_editor->connectEditor();
    m_notesUi->connectTree();
    m_stylesUi->connectTree();
    m_find->connectWindow();
}

// m_treeUi has this controller as its Qt parent, yet is deleted here so it goes before the models
// it uses are cleared.
MainController::~MainController()
{
    // The window's tools stop asking the controller before either goes.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    m_window->tools().setDecider({});
    // The pictures must not outlive the program's window (nor the application object).
    ResourcePictures::setIconSource({});
    // The window's models point into the session's lists: let go of them first.
    delete m_treeUi;
    m_treeUi = nullptr;
    m_parts.treeUi = nullptr;
    m_window->setNoteTree(nullptr);
    m_window->setStyleTree(nullptr);
    m_window->setFileList(nullptr);
}

void MainController::makePictures(const std::string& sysData)
{
    // Shared: the window's provider and the resource icon source each hold it, so the pictures
    // live while either holder does.
    m_pictures = std::make_shared<TreePictures>();
    m_parts.pictures = m_pictures.get();
    (void)m_pictures->loadThemeTable(q(sysData + "NrvIconThemes"));
    TreeList icons;
    // When the icon file does not load, no icon texts are set; the theme table's result above is
    // ignored likewise.
    if (LoadIconFile(icons, sysData + "NrvIcons")) {
        std::vector<std::string> texts;
        for (int n = 0; n < icons.count(); ++n)
            texts.push_back(icons.item(n).text);
        m_pictures->setIconTexts(texts);
    }
    m_window->setPictureProvider(TreePictures::provider(m_pictures));
    // Each request gives a square pixmap, e.g. size 16 gives 16×16.
    ResourcePictures::setIconSource(
        [pictures = std::shared_ptr<const TreePictures>(m_pictures)](int icon, int size) {
            return pictures->icon(icon).pixmap(size, size);
        });
}

void MainController::makeTreeUi(const std::string& sysData)
{
    frm1& w = *m_window;
    // These models point into the session's lists, which is why the destructor clears them.
    w.setNoteTree(&m_session->noteTree());
    w.setStyleTree(&m_session->styleTree());
    w.setFileList(&m_session->fileList());
    // The picture box is found by object name; findChild gives null when no such child exists.
    m_treeUi = new NotesTreeUi(w.noteTreeView(), *m_notesTree, *m_session,
                               w.findChild<QWidget*>(QStringLiteral("picBx_4")), m_pictures,
                               sysData + "NrvIcons", this);
    m_parts.treeUi = m_treeUi;
    // Measured over 1000 pixels so the integer twips keep a fraction: if 1000 pixels are 15000
    // twips the ratio is 15.0, where one pixel alone would lose any fraction to rounding.
    m_treeUi->setTwipsPerPixel(static_cast<double>(w.twipsFromPixels(1000)) / 1000.0);
    m_treeUi->attachFileList(w.fileSelector()->listView());
    // The map is read from CKeys in the Icons section; when that is empty and the icon file loads,
    // it is built and written. If the file fails an empty map is returned and the next call tries
    // again.
    m_treeUi->setHotKeyMap([this, sysData] {
        // Built from the icon list once, then kept in the settings.
        m_settings.SectionName("Icons");
        std::string map = m_settings.GetString("CKeys");
        if (map.empty()) {
            TreeList icons;
            if (LoadIconFile(icons, sysData + "NrvIcons")) {
                map = NotesTreeUi::BuildHotKeyMap(icons);
                (void)m_settings.IniWrite("CKeys", map);
            }
        }
        return map;
    });
}

void MainController::connectWindow()
{
    frm1& w = *m_window;
    // Connected again below for the refresh; Qt calls the slots in connection order, so the item
    // is shown before the states are refreshed.
    connect(&w, &frm1::treeItemActivated, this, &MainController::ShowItem);
    connect(&w, &frm1::fileChosen, m_notesUi.get(), &NotesController::onFileChosen);
    connect(&w, &frm1::commandTriggered, this, &MainController::runCommand);
    connect(&w, &frm1::statusPanelClicked, this, &MainController::onStatusPanelClicked);
    connect(&w, &frm1::toolBarShownChanged, this, [this] { m_startup->keepToolBarOptions(); });
    // During refreshCommands the cached m_refreshState is used; any other call builds a fresh
    // state for that one tool.
    w.tools().setDecider([this](const QString& tool, bool word) {
        return CommandEnabled(tool.toStdString(), m_refreshing ? m_refreshState : commandState(),
                              word);
    });
    // Keys are held to the same enable check as the tools.
    w.setKeyGate([this](const QString& command) { return commandEnabled(command); });
    // Whatever moves the focus, the clipboard or the shown item may change what is offered.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && !isChrome(now))
            m_editFocus = now;
        refreshCommands();
    });
    // Asking the clipboard can wait on another program: its text is looked at when it changes.
    m_clipboardText = !QApplication::clipboard()->text().isEmpty();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_clipboardText = !QApplication::clipboard()->text().isEmpty();
        refreshCommands();
    });
    connect(&w, &frm1::treeItemActivated, this, [this] { refreshCommands(); });
    // Each menu's items are refreshed just before it opens, so they match the state at that
    // moment.
    for (QMenu* menu : w.bands().menus)
        connect(menu, &QMenu::aboutToShow, this, [this] { refreshCommands(); });
    // Typing may emit these often; refreshCommandsSoon folds a burst into one refresh.
    connect(w.noteEditor(), &NoteEditor::modified, this, [this] { refreshCommandsSoon(); });
    connect(w.noteEditor(), &NoteEditor::currentSectionChanged, this,
            [this] { refreshCommandsSoon(); });
    // Returning false keeps the window open; Form_Unload runs only once Form_QueryUnload agrees to
    // close.
    w.setCloseHandler([this] {
        if (!Form_QueryUnload())
            return false;
        Form_Unload();
        return true;
    });
}

PostQueue& MainController::posts()
{
    return m_windowUi->posts();
}

const std::deque<std::string>& MainController::pendingFiles() const
{
    return m_handOff->pending();
}

void MainController::setFileOpener(std::function<bool(const std::string& path)> opener)
{
    m_handOff->setOpener(std::move(opener));
}

bool MainController::openHandedFile(const std::string& path)
{
    // Without a loaded DataSet no file is opened and the caller is told false.
    if (!m_session->dataLoaded()) {
        m_port->showMessage("No DataSet is open, so this file was not opened:\r\n" + path,
                            MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // Style interchange files return the import's own result; the interchange, delimited and
    // CherryTree kinds count as opened whatever happens; any other kind gets NotOpenedMessage and
    // false.
    const HandedFileKind kind = KindOfHandedFile(path);
    if (kind == HandedFileKind::StyleInterchange)
        return m_stylesUi->importStyleFile(path);
    if (kind == HandedFileKind::Interchange) {
        m_interchange->importFile(path);
        return true;
    }
    if (kind == HandedFileKind::DelimitedText) {
        m_imports->importDelimitedText(path);
        return true;
    }
    if (kind == HandedFileKind::CherryTree) {
        m_imports->importCherryTree(path);
        return true;
    }
    m_port->showMessage(NotOpenedMessage(kind, path), MsgCode::OkInformation, kProgramTitle);
    return false;
}

void MainController::handOffReceived(const QString& line)
{
    m_handOff->received(line.toStdString());
}

void MainController::raiseWindow()
{
    m_parts.tray->RestoreMain();
}

void MainController::ShowItem(long index)
{
    // The index goes to the styles or notes controller by the shown view, narrowed from long to
    // int.
    if (m_session->view() == kStylesView)
        m_stylesUi->showItem(static_cast<int>(index));
    else
        m_notesUi->showItem(static_cast<int>(index));
}

void MainController::addKeyCommands()
{
    CommandRouter& router = *m_router;
    NotesTree& notes = *m_notesTree;
    NoteEditor* editor = m_window->noteEditor();
    // Runs the call, then shows the tree's selection so the view follows what the call changed.
    const auto inTree = [this](const std::function<void()>& call) {
        call();
        m_treeUi->showSelection();
    };
    router.add(QStringLiteral("keyEscape"), [this] { escapeCommand(); });
    m_notesUi->setEditFocus([this] { return editFocus(); });
    // Undo reaches only a plain text box or a line box with the edit focus; any other focus does
    // nothing.
    router.add(QStringLiteral("btnUndo"), [this] {
        QWidget* focus = editFocus();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
            plain->undo();
        else if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->undo();
    });
    // notes is captured by reference and must outlive the router's routes; this route exists only
    // in the notes view.
    router.add(
        QStringLiteral("keyNewFolder"),
        [&notes, inTree] { inTree([&] { (void)notes.NewFolder(0); }); }, kNotesView);
    // A dirty note is saved first; if the save fails the icon picker is not shown.
    router.add(QStringLiteral("keyIcons"), [this] {
        if (m_session->noteDirty() && !m_session->SaveIt(false))
            return;
        m_treeUi->ShowIconPicker();
    });
    // keyRename has one route per view: the label edit in the notes view, the style rename in the
    // styles view.
    router.add(
        QStringLiteral("keyRename"), [this] { (void)m_treeUi->startLabelEdit(); }, kNotesView);
    router.add(
        QStringLiteral("keyRename"), [this] { (void)m_styles->RenameStyle(); }, kStylesView);
    router.add(
        QStringLiteral("keyDeleteItem"), [this] { m_treeUi->deleteItems(); }, kNotesView);
    router.add(
        QStringLiteral("keyCollapse"),
        [this, &notes, inTree] {
            // Pending edits are saved (a creation nobody typed into is dropped) first.
            if (notes.creationPending() && !m_session->noteDirty())
                notes.CancelEdit();
            else if (m_session->noteDirty() && !m_session->SaveIt(false))
                return;
            inTree([&] { notes.CollapseTree(true); });
        },
        kNotesView);
    // A failed section copy is reported by a beep only.
    router.add(QStringLiteral("keyCopySection"), [this, editor] {
        if (!editor->CopySection())
            m_windowUi->beep();
    });
    router.add(QStringLiteral("keyPageUp"), [editor] { editor->page(false); });
    router.add(QStringLiteral("keyPageDown"), [editor] { editor->page(true); });
    router.add(QStringLiteral("keyHelpContext"), [this] {
        // The tree's help, else the note pane's.
        HelpViewer::instance().ShowHelpTopic(m_window->focusInTree() ? 40 : 10);
    });
}

void MainController::escapeCommand()
{
    // Option 48: Escape cancels the edit in progress, as the Cancel command does. With no
    // edit to cancel (the command is off) it does nothing, so a stray Escape never reshows the
    // note or drops a selection.
    if (!m_session->options().escapeCancels() || !commandEnabled(QStringLiteral("btnCancel")))
        return;
    // The icon picker is hidden before the cancel so it does not stay open over the reshown note.
    m_treeUi->hideIconPicker();
    (void)m_router->run(QStringLiteral("btnCancel"));
}

void MainController::runCommand(const QString& tool)
{
    // The window's own tools are handed back through commandRan with no enable check and no
    // refresh.
    if (MainCommands::handledByWindow(tool)) {
        emit commandRan(tool);
        return;
    }
    // The menus and toolbars offer only what the table enables; keys, pop-up menus and
    // posted commands are held to the same decision here.
    if (!commandEnabled(tool))
        return;
    // A tool without a command in the shown view does nothing.
    if (m_router->run(tool))
        emit commandRan(tool);
    // The states are refreshed after every enabled tool, even one with no route in the shown view.
    refreshCommands();
}

CommandState MainController::commandState() const
{
    CommandState s;
    const DataSetSession& session = *m_session;
    s.dataLoaded = session.dataLoaded();
    // With no DataSet loaded every other field keeps its default.
    if (!s.dataLoaded)
        return s;
    s.readOnly = session.readOnly();
    s.stylesView = session.view() == kStylesView;
    const TreeList& tree = s.stylesView ? m_session->styleTree() : m_session->noteTree();
    // 0 is the root, above 0 an item; a negative index leaves current at its default. In the
    // styles view every item counts as a note.
    const int current = tree.currentIndex();
    if (current == 0)
        s.current = CurrentItem::Root;
    else if (current > 0)
        s.current =
            !s.stylesView && IsFolder(tree, current) ? CurrentItem::Folder : CurrentItem::Note;
    // The deleted items are shown when the session's current file key is kDeletedKey.
    s.deletedItemsShown = session.currentFileKey() == DataSetSession::kDeletedKey;
    const NoteEditor* editor = m_window->noteEditor();
    // A style is editable whenever one is selected; a note when the tree allows editing or a
    // creation is pending.
    const bool shownEditable =
        s.stylesView ? current > 0 : m_notesTree->noteEditable() || m_notesTree->creationPending();
    // The editor is live only when it is editable, holds a section and the shown item may be
    // edited.
    s.editorLive = editor->editable() && editor->sectionCount() > 0 && shownEditable;
    s.sectionCurrent = s.editorLive && editor->currentSection() > 0;
    QWidget* focus = editFocus();
    // Only the two trees, plain text boxes and line boxes are told apart; any other focus leaves
    // focus at its default.
    if (focus && (focus == m_window->noteTreeView() || focus == m_window->styleTreeView())) {
        s.focus = FocusArea::Tree;
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        s.focus = FocusArea::TextBox;
        s.textSelected = plain->textCursor().hasSelection();
        s.canUndo = plain->document()->isUndoAvailable();
        s.boxReadOnly = plain->isReadOnly();
    } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        s.focus = FocusArea::TextBox;
        s.textSelected = line->hasSelectedText();
        s.canUndo = line->isUndoAvailable();
        s.boxReadOnly = line->isReadOnly();
    }
    s.clipboardText = m_clipboardText;
    s.treeClipboard = m_notesTree->pasteAvailable();
    s.resultsPresent = m_find->searchAvailable();
    s.canGoBack = m_notesTree->canGoBack();
    s.canGoForward = m_notesTree->canGoForward();
    s.allowSpeller = m_window->allowSpeller();
    return s;
}

// Walks from the widget up through its parents, so a button inside a toolbar counts as chrome too.
bool MainController::isChrome(const QWidget* widget)
{
    // The menu bar takes the focus while a menu is opened from the keyboard, and a toolbar
    // button may take it when clicked: the Edit commands still mean the box or tree before.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) ||
            qobject_cast<const QToolBar*>(w))
            return true;
    return false;
}

QWidget* MainController::editFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    // With no focus, or the focus in a menu or toolbar, the last remembered edit focus stands in.
    return focus && !isChrome(focus) ? focus : m_editFocus.data();
}

bool MainController::sessionWord(const QString& command) const
{
    const ToolSet& tools = m_window->tools();
    // A command the ToolSet does not hold, such as a key-only command, counts as allowed by the
    // session.
    return !tools.contains(command) || tools.isEnabled(command);
}

bool MainController::commandEnabled(const QString& command) const
{
    // Builds a fresh state on each call, unlike the decider during a refresh.
    return CommandEnabled(command.toStdString(), commandState(), sessionWord(command));
}

QString MainController::whyDisabled(const QString& command) const
{
    // Gives the reason from the same state and session word that commandEnabled uses.
    return QString::fromStdString(
        WhyDisabled(command.toStdString(), commandState(), sessionWord(command)));
}

void MainController::refreshCommands()
{
    // One look at the state for all the tools.
    m_refreshState = commandState();
    m_refreshing = true;
    // The refresh asks the decider synchronously, so the flag is cleared only after every tool has
    // been decided.
    m_window->tools().refresh();
    m_refreshing = false;
}

void MainController::refreshCommandsSoon()
{
    // Calls before the timer fires add nothing: three modified signals in one pass of the event
    // loop give one refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refreshCommands();
    });
}

void MainController::LockPanelClick()
{
    m_notesUi->lockPanelClick();
}

void MainController::onStatusPanelClicked(int panel)
{
    // Clicks on panels other than these three are ignored.
    if (panel == NrvStatBar::LockPanel) {
        LockPanelClick();
    } else if (panel == NrvStatBar::MessagePanel) {
        // The reminder panel: the note's reminder, when one may be set now.
        if (m_window->isToolEnabled(QStringLiteral("btnReminder")))
            runCommand(QStringLiteral("btnReminder"));
        else
            m_windowUi->beep();
    } else if (panel == NrvStatBar::BrowserPanel) {
        // A browser that does not start is reported by a beep only.
        if (!m_programCommands->startBrowser())
            m_windowUi->beep();
    }
}

} // namespace norvo
