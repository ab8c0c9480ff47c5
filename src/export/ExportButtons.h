#pragma once
// What the export buttons of the two export windows check before a run, with the questions
// they ask, and the message a run ends with when it had to leave notes out. The windows only
// collect the settings and show the progress.

#include "export/HtmlExport.h"
#include "export/TextExport.h"

#include <string>

namespace norvo {

class UserPort;

// The HTML export button: the pattern must exist, the output folder is made after asking, an
// existing first page is replaced only after asking, and the prefix and suffix must name a
// file inside the folder (a "/" would reach outside it). True when the run may go ahead; the
// first output file then exists.
bool PrepareHtmlOutput(UserPort& port, const HtmlExportOptions& options);

enum class TextTarget
{
    Go,    // `path` is the file to write
    Stay,  // keep the window open (the name is a folder, or an overwrite was refused)
    Close, // the name was refused: the window closes
};
// The text export button: the name with its extension, checked, in the shown folder.
TextTarget PrepareTextOutput(UserPort& port, const std::string& folder, const std::string& name,
                             TextExportOptions::Form form, std::string& path);

// The closing message of a run that left sealed notes out; empty when there is none.
std::string LockedNotesMessage(int lockedLeftOut);

} // namespace norvo
