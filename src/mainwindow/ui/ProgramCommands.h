#pragma once
// The commands about the program rather than the data: the About box, help, the tip of the
// day and the backup.

#include "mainwindow/ui/MainParts.h"

namespace norvo {

class CommandRouter;

class ProgramCommands
{
public:
    explicit ProgramCommands(MainParts& parts);

    void addCommands(CommandRouter& router);
    void showTipOfTheDay();
    // Starts the chosen web browser; false when none is chosen or it did not start.
    [[nodiscard]] bool startBrowser();

private:
    void showAbout();
    void runBackup();

    MainParts& m_parts;
};

} // namespace norvo
