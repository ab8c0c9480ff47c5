#include "mainwindow/ui/MainCommands.h"

#include "mainwindow/CommandTable.h"

namespace norvo::MainCommands {

namespace {

const QStringList& windowTools()
{
    static const QStringList tools = {
        "btnExit",     // closes the window, which runs the shutdown
        "shwLargeBar", // the toolbars
        "shwSmallBar",
        "shwExtrasBar",
        "shwPowerBar",
        "shwShortcuts", // the list bar
        "keyFileList",  // Ctrl+L and F4: the file selector's list
        // the menus, which only open their bands
        "mnuFile",
        "mnuEdit",
        "mnuNotes",
        "mnuStyles",
        "mnuTools",
        "mnuZIZ",
        "mnuOptions",
        "mnuView",
        "mnuHelp",
        "mnuEmail",
    };
    return tools;
}

} // namespace

const QStringList& all()
{
    static const QStringList tools = [] {
        QStringList list;
        for (const CommandInfo& command : Commands())
            if (command.missing.empty())
                list << QString::fromLatin1(command.name.data(),
                                            static_cast<qsizetype>(command.name.size()));
        return list;
    }();
    return tools;
}

bool exists(const QString& tool)
{
    return CommandBuilt(tool.toStdString());
}

bool handledByWidget(const QString& tool)
{
    // Keys a box or the tree handles on its own, so that they work only where it has the focus.
    static const QStringList tools = {"keyIconKey",     "keyContextMenu",  "keyMoveSection",
                                      "keyNextSection", "keyPriorSection", "keyTabCharacter"};
    return tools.contains(tool, Qt::CaseInsensitive);
}

bool handledByWindow(const QString& tool)
{
    return windowTools().contains(tool, Qt::CaseInsensitive);
}

} // namespace norvo::MainCommands
