#pragma once
// The main window's side of the imports: the tools "Import Delimited Text File" (a file picked,
// or a ".csv" file dropped or handed over), "Import Bookmarks" and "Import from Text, CherryTree
// or Zim" (also a ".ctb" file dropped or handed over) open their windows; the rules are the
// imports layer's.

#include "mainwindow/ui/MainParts.h"

#include <QObject>
#include <string>

namespace norvo {

class CommandRouter;

class ImportsController : public QObject
{
    Q_OBJECT

public:
    ImportsController(MainParts& parts, QObject* parent);

    void addCommands(CommandRouter& router);

    void pickDelimitedText();
    // A dropped or handed-over ".csv" file: the wizard opens once the event that brought it
    // has finished.
    void importDelimitedText(const std::string& path);
    void importBookmarks();
    void importPages();
    // A dropped or handed-over ".ctb" file, as importDelimitedText.
    void importCherryTree(const std::string& path);

private:
    void showCsvWizard(const std::string& path);
    void showPagesWindow(const std::string& cherryTree);

    MainParts& m_parts;
};

} // namespace norvo
