#pragma once
// The export tools: "Export to HTML File" (btnExpHTML) and "Export to Text File" (btnExpText).
// Each saves the open note, opens its exporter over the shown tree (the notes, or the styles
// in the styles view) and, when several items were selected, leaves only the current one
// selected afterwards.

#include "mainwindow/ui/MainParts.h"

namespace norvo {

class CommandRouter;
class TreeList;

class ExportController
{
public:
    explicit ExportController(MainParts& parts);

    void addCommands(CommandRouter& router);
    void exportHtml();
    void exportText();

private:
    // Saves a modified note; false when the export must not start.
    bool prepare();
    TreeList& shownTree();
    void resetSelection(TreeList& tree);

    MainParts& m_parts;
};

} // namespace norvo
