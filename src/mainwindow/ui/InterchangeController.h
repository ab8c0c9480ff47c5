#pragma once
// The main window's side of interchange files: making one from the tree's selection, choosing
// one to import (from the picker, a drop or a second copy) and the import window, the posted
// codes that carry the import out once the windows have closed (24, 25 and 34), and Make File
// from Folder. The rules are the interchange layer's; this only opens windows and posts.

#include "mainwindow/ui/MainParts.h"

#include <QObject>
#include <string>

namespace norvo {

class CommandRouter;

class InterchangeController : public QObject
{
    Q_OBJECT

public:
    InterchangeController(MainParts& parts, QObject* parent);

    void addCommands(CommandRouter& router);
    // The handlers of the posted codes.
    void connectEvents();

    // A dropped or handed-over .nvx file: the import window opens for it once the event that
    // brought it has finished.
    void importFile(const std::string& path);

    void MakeInterchangeFile();
    void pickFileToImport();
    void makeFileFromFolder();

private:
    void showImportWindow();
    void importPosted(bool newFile);

    MainParts& m_parts;
    // The path of the file chosen for import, between the picker and the import (the work
    // list's tag of old).
    std::string m_importPath;
};

} // namespace norvo
