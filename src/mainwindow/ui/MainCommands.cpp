#include "mainwindow/ui/MainCommands.h"

namespace norvo::MainCommands {

namespace {

const QStringList& windowTools()
{
    static const QStringList tools = {
        "btnExit",     // closes the window, which runs the shutdown
        "shwLargeBar", // the toolbars
        "shwSmallBar",  "shwExtrasBar", "shwPowerBar",
        "shwShortcuts", // the list bar
    };
    return tools;
}

} // namespace

const QStringList& all()
{
    static const QStringList tools = [] {
        QStringList list = windowTools();
        // Commands carried out by the program through its CommandRouter; add each one here
        // when its route is added.
        list << QStringList{
            "btnAbout", "btnHelpTips", "btnHelpF1", "btnHelpSrch", "btnHelpKeys", "btnHelpHelp",
            "btnBackup", "mnuSwStyles", "btnEncrypt", "mnuRebuildTree",
            // the exporters
            "btnExpHTML", "btnExpText",
            // the notes tree
            "btnNewNote", "btnNewFldr", "btnDelete", "btnCancel", "btnBack", "btnFwd", "mnuChgName",
            "mnuNewFile", "mnuDeleteFile",
            // the Edit menu, on the tree or the text box with the focus
            "btnCut", "btnCopy", "btnPaste",
            // interchange files (with the styles tree shown: style interchange files)
            "mnuMakeNVX", "mnuImportNVX", "mnuMakeFileFromFolder",
            // imports
            "btnImpText", "btnImpBmk", "btnImpPages",
            // the styles
            "btnStdStyles",
            // finding notes
            "btnSearch", "btnFound", "btnPriorFnd", "btnNextFnd", "btnSrchRep", "btnClean",
            // the note editor
            "btnSave", "btnLabel", "btnFreeForm", "btnBullet", "btnNumbered", "mnuAddSection",
            "mnuInsSection", "btnSpellCheck",
            // keys without a tool: F7, Insert, Alt+Insert, Alt+N (and the tree menu's
            // Make File from Folder)
            "keySpellCheck", "keyNewNote", "keyNewNoteAskStyle", "keyNewFolderAskStyle",
            // Ctrl+F and F3, Ctrl+G, Alt+Up, Alt+Down, Ctrl+H
            "keyFind", "keyFound", "keyPriorFnd", "keyNextFnd", "keySrchRep"};
        return list;
    }();
    return tools;
}

bool exists(const QString& tool)
{
    return all().contains(tool, Qt::CaseInsensitive);
}

bool handledByWindow(const QString& tool)
{
    return windowTools().contains(tool, Qt::CaseInsensitive);
}

} // namespace norvo::MainCommands
