#pragma once
// What the main window's controllers share. MainController owns every part and fills this in
// as it assembles them; each controller keeps a reference and reaches the others through it
// (the parts are made one after another and some need each other).

#include "dataset/DataSet.h"
#include "mainwindow/CommandLine.h"

#include <QDate>
#include <QString>
#include <functional>
#include <string>

namespace norvo {

class CommandRouter;
class DataSetSession;
class EditorController;
class HandOffQueue;
class NoteEncryption;
class NotesController;
class NotesTree;
class NotesTreeUi;
class PrivateIni;
class SessionWindowUi;
class StyleDefaults;
class StylesController;
class StylesView;
class SystemParmsFile;
class ToolBarLayoutKeeper;
class TrayIcon;
class TreePictures;
class UserPort;
class frm1;

struct MainOptions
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
    // Answers the folder picker of Send To (file key in and out, item to preselect -> the
    // chosen item's data string, empty for cancel); null means frmTlPick.
    std::function<std::string(std::string&, const std::string&)> folderPicker;
};

struct MainParts
{
    PrivateIni* settings = nullptr;
    SystemParmsFile* system = nullptr;
    const MainOptions* options = nullptr;
    frm1* window = nullptr;
    UserPort* port = nullptr;
    DataSetSession* session = nullptr;
    NoteEncryption* encryption = nullptr;
    NotesTree* notes = nullptr;
    StylesView* styles = nullptr;
    StyleDefaults* styleDefaults = nullptr;
    TreePictures* pictures = nullptr;
    NotesTreeUi* treeUi = nullptr;
    SessionWindowUi* windowUi = nullptr;
    NotesController* notesUi = nullptr;
    StylesController* stylesUi = nullptr;
    EditorController* editor = nullptr;
    HandOffQueue* handOff = nullptr;
    TrayIcon* tray = nullptr;
    ToolBarLayoutKeeper* toolBarLayout = nullptr;
};

// The program to start for a backup: the option's, else nrvbackup beside the program.
QString backupProgramOf(const MainOptions& options);

} // namespace norvo
