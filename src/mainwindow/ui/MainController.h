#pragma once
// Drives the main window through the program's life: the loading of the window with its
// settings and the current data set, the events that arrive later (the tree's clicks, commands,
// a second copy's hand-off, the deferred-event queue) and the orderly shutdown. The data and
// every rule about them live in DataSetSession; this class joins it to frm1.

#include "dataset/DataSet.h"
#include "dataset/NoteEncryption.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/StartupSettings.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/NotesTreeView.h"
#include "session/SessionWindow.h"
#include "styles/StyleDefaultsView.h"
#include "styles/StylesTreeView.h"
#include "widgets/QtUserPort.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QTimer;
class QWidget;

namespace norvo {

class PrivateIni;
class SystemParmsFile;
class frm1;
class NotesTreeUi;
class SpellChecker;
class StyleDefaults;
class StylesView;
class TreePictures;

class MainController : public QObject,
                       public SessionWindow,
                       public NotesTreeView,
                       public StylesTreeView,
                       public StyleDefaultsView,
                       public NoteEncryptionView
{
    Q_OBJECT

public:
    struct Options
    {
        std::string appDir;
        CommandLine commandLine;
        DataSetSettings dataSetSettings;
        // What the backup reminder starts; empty means nrvbackup beside the program.
        QString backupProgram;
        // Where questions and messages go; null means real dialogs over the main window.
        UserPort* port = nullptr;
        // Today, for the backup reminder (tests fix it).
        std::function<QDate()> today = [] { return QDate::currentDate(); };
        // Answers the style chooser (mode, preselected id -> chosen id, 0 for cancel); null
        // means the chooser dialog.
        std::function<long(int, long)> styleChooser;
    };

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
    const TreePictures& treePictures() const { return *m_pictures; }

    // Builds the window from the settings and opens the current data set; `splash`, when
    // given, is closed once the window is about to show.
    void Form_Load(QWidget* splash = nullptr);
    // False keeps the program running.
    bool Form_QueryUnload();
    void Form_Unload();

    bool fullyLoaded() const { return m_fullyLoaded; }
    bool startedMinimised() const { return m_startMinimised; }
    int encryptionPromptStyle() const { return m_encryptionPromptStyle; }
    const UserFonts& userFonts() const { return m_fonts; }
    // The files a second copy handed over (or that were dropped) and are still to be opened.
    const std::deque<std::string>& pendingFiles() const { return m_pendingFiles; }
    // What happens to a handed-over or dropped file; by default it waits in pendingFiles()
    // until the interchange, import and link windows exist to take it.
    void setFileOpener(std::function<bool(const std::string& path)> opener)
    {
        m_openFile = std::move(opener);
    }

public slots:
    // The running copy's side of a second start (window message 1174).
    void handOffReceived(const QString& line);
    void raiseWindow();
    // The user made a tree item current (a click, a key move): shows the note and its dates.
    void ShowItem(long index);
    // Carries out a command of the command table (a menu item or a toolbar button).
    void runCommand(const QString& tool) { onCommand(tool); }
    // The click on the lock panel of the status strip: locks the open note again or asks for
    // the passcode of the locked one.
    void LockPanelClick();

signals:
    // The window has closed and everything is saved: the program may end.
    void finished();

public:
    // SessionView
    void setBusy(bool busy) override;
    void beep() override;
    void applyDataLoaded(bool loaded, bool writable) override;
    void setCaption(const std::string& caption) override;
    void clearEditor() override;
    void showView(int view) override;
    void showFileSelector(const std::string& text, int picture) override;
    void setDeleteFileEnabled(bool enabled) override;
    void setStatusText(const std::string& text) override;
    void setDataSetPanel(const std::string& text) override;
    void setDateLine(const std::string& text) override;
    void setReminderPanel(const std::string& text, bool iconVisible) override;
    void postDelayedEvent(int code) override;
    void focusTree() override;
    void modalStarted() override;
    void modalEnded() override;
    void setToolEnabled(const std::string& name, bool enabled) override;
    void openNewNote(long styleId, bool folder) override;
    void startTitleEdit() override;
    long chooseStyle(bool folderMode, long preselected) override;
    long pickStyle(int mode, long preselected) override;
    void setToolVisible(const std::string& name, bool visible) override;
    void setToolCaption(const std::string& name, const std::string& caption) override;
    void setStylePanel(const std::string& text) override;
    void showStyleSections(const NoteRecord& style,
                           const std::vector<NoteSection>& sections) override;
    void openNewStyle(const std::vector<NoteSection>& sections) override;
    void clearSectionMark() override;
    void editStyleProperties() override;
    void showIconPicker() override;
    bool saveEdit() override;
    void discardEdit() override;
    void noteModifiedChanged(bool modified) override;
    // NoteEncryptionView (clearEditor and focusTree serve both)
    void showLockedNotice() override;
    void showSections(const NoteRecord& note, const std::vector<NoteSection>& sections) override;
    void setLockPanel(bool visible, int picture) override;

private:
    void runDelayedEvent(int code);
    void onCommand(const QString& tool);
    void runTreeCommand(const QString& tool);
    // The note editor's commands; false when `tool` is not one of them.
    bool runEditorCommand(const QString& tool);
    void connectEditor();
    void openLink(const QString& link);
    void noteFromDroppedText(const QString& text);
    // The styles view's commands; true when `tool` was one for the styles tree.
    bool runStylesCommand(const QString& tool);
    void showStyleMenu(const QPoint& where);
    void runSpellCheck();
    void onFileChosen(const QString& key);
    void onStatusPanelClicked(int panel);
    void applyToolBarOptions();
    void showTipOfTheDay();
    void openNextPendingFile();
    void runSwitch();
    std::string itemPath(int index) const;

    PrivateIni& m_settings;
    SystemParmsFile& m_system;
    Options m_options;
    std::unique_ptr<frm1> m_window;
    QtUserPort m_dialogPort;
    UserPort* m_port = nullptr;
    std::unique_ptr<DataSetSession> m_session;
    std::unique_ptr<NoteEncryption> m_encryption;
    std::unique_ptr<NotesTree> m_notesTree;
    std::unique_ptr<StylesView> m_styles;
    std::unique_ptr<StyleDefaults> m_styleDefaults;
    std::unique_ptr<SpellChecker> m_speller;
    std::shared_ptr<TreePictures> m_pictures;
    NotesTreeUi* m_treeUi = nullptr;
    QTimer* m_indexTimer = nullptr;
    std::function<bool(const std::string&)> m_openFile;
    std::deque<std::string> m_pendingFiles;
    UserFonts m_fonts;
    int m_encryptionPromptStyle = 2;
    int m_busyDepth = 0;
    bool m_startMinimised = false;
    bool m_fullyLoaded = false;
    bool m_unloaded = false;
};

} // namespace norvo
