#pragma once
// Assembles the main window: makes the window, the data-set session with its trees and the
// controllers around them, and joins them. Each job lives in its own unit: the session's side
// of the window (SessionWindowUi), one controller per view (NotesController,
// StylesController, EditorController), the commands by name (CommandRouter), the start and
// the end (MainStartup) and the files a second copy hands over (HandOffQueue).

#include "dataset/NoteEncryption.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/ui/MainParts.h"
#include "mainwindow/ui/MainStartup.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "widgets/ui/QtUserPort.h"

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace norvo {

class CommandRouter;
class EditorController;
class ExportController;
class FindController;
class HandOffQueue;
class ImportsController;
class InterchangeController;
class NotesController;
class NotesTreeUi;
class PostQueue;
class PrivateIni;
class ProgramCommands;
class SessionWindowUi;
class StyleDefaults;
class StylesController;
class StylesView;
class SystemParmsFile;
class TreePictures;
class frm1;

class MainController : public QObject
{
    Q_OBJECT

public:
    using Options = MainOptions;

    MainController(PrivateIni& settings, SystemParmsFile& system, Options options,
                   QObject* parent = nullptr);
    ~MainController() override;

    frm1& window() { return *m_window; }
    DataSetSession& session() { return *m_session; }
    UserPort& port() { return *m_port; }
    NoteEncryption& encryption() { return *m_encryption; }
    NotesTree& notesTree() { return *m_notesTree; }
    StylesView& stylesView() { return *m_styles; }
    NotesTreeUi& notesTreeUi() { return *m_treeUi; }
    EditorController& editorController() { return *m_editor; }
    const TreePictures& treePictures() const { return *m_pictures; }
    const CommandRouter& commands() const { return *m_router; }
    FindController& find() { return *m_find; }
    // The two deferred-action queues (session/PostedCodes.h).
    PostQueue& posts();

    // Builds the window from the settings and opens the current data set; `splash`, when
    // given, is closed once the window is about to show.
    void Form_Load(QWidget* splash = nullptr) { m_startup->Form_Load(splash); }
    // False keeps the program running.
    [[nodiscard]] bool Form_QueryUnload() { return m_startup->Form_QueryUnload(); }
    void Form_Unload() { m_startup->Form_Unload(); }

    bool fullyLoaded() const { return m_startup->fullyLoaded(); }
    bool startedMinimised() const { return m_startup->startedMinimised(); }
    int encryptionPromptStyle() const { return m_startup->encryptionPromptStyle(); }
    const UserFonts& userFonts() const { return m_startup->userFonts(); }
    // The files a second copy handed over (or that were dropped) and are still to be opened.
    const std::deque<std::string>& pendingFiles() const;
    // What a handed-over or dropped file opens (by default openHandedFile).
    void setFileOpener(std::function<bool(const std::string& path)> opener);
    // The import window for an interchange file, the style import for a style interchange
    // file; any other kind is refused with a message naming what is not handled yet.
    bool openHandedFile(const std::string& path);

public slots:
    // The running copy's side of a second start (window message 1174).
    void handOffReceived(const QString& line);

    void raiseWindow();
    // The user made a tree item current (a click, a key move): shows the note and its dates.
    void ShowItem(long index);
    // Carries out a command of the command table (a menu item, a toolbar button or a key)
    // when the table enables it now.
    void runCommand(const QString& tool);
    // The click on the lock panel of the status strip: locks the open note again or asks for
    // the passcode of the locked one.
    void LockPanelClick();

public:
    // The window's state as the command table sees it.
    CommandState commandState() const;
    // What the command table says of the command now (the same for menus, toolbars and keys).
    bool commandEnabled(const QString& command) const;
    QString whyDisabled(const QString& command) const;
    // Asks the table again for every tool, now or once the current event has finished.
    void refreshCommands();
    void refreshCommandsSoon();

signals:
    // A command passed the table and was carried out (or handed to the window).
    void commandRan(const QString& command);
    // The window has closed and everything is saved: the program may end.
    void finished();

private:
    void makePictures(const std::string& sysData);
    void makeTreeUi(const std::string& sysData);
    void connectWindow();
    void onStatusPanelClicked(int panel);
    void escapeCommand();
    void addKeyCommands();
    bool sessionWord(const QString& command) const;
    static bool isChrome(const QWidget* widget);
    // The widget the Edit commands work on: the focused one, or the last box or tree that had
    // the focus while a menu or toolbar holds it.
    QWidget* editFocus() const;
    QPointer<QWidget> m_editFocus;
    bool m_refreshPending = false;
    bool m_refreshing = false;
    CommandState m_refreshState;
    bool m_clipboardText = false;

    PrivateIni& m_settings;
    SystemParmsFile& m_system;
    Options m_options;
    MainParts m_parts;
    std::unique_ptr<frm1> m_window;
    QtUserPort m_dialogPort;
    UserPort* m_port = nullptr;
    std::unique_ptr<SessionWindowUi> m_windowUi;
    std::unique_ptr<EditorController> m_editor;
    std::unique_ptr<NotesController> m_notesUi;
    std::unique_ptr<StylesController> m_stylesUi;
    std::unique_ptr<InterchangeController> m_interchange;
    std::unique_ptr<ImportsController> m_imports;
    std::unique_ptr<DataSetSession> m_session;
    std::unique_ptr<NoteEncryption> m_encryption;
    std::unique_ptr<NotesTree> m_notesTree;
    std::unique_ptr<StylesView> m_styles;
    std::unique_ptr<StyleDefaults> m_styleDefaults;
    std::shared_ptr<TreePictures> m_pictures;
    NotesTreeUi* m_treeUi = nullptr;
    std::unique_ptr<HandOffQueue> m_handOff;
    std::unique_ptr<ProgramCommands> m_programCommands;
    std::unique_ptr<ExportController> m_exports;
    std::unique_ptr<FindController> m_find;
    std::unique_ptr<CommandRouter> m_router;
    std::unique_ptr<MainStartup> m_startup;
};

} // namespace norvo
