/*
 * Checks made before an export starts, talking to the user through a UserPort. The HTML check
 * confirms the pattern and the output folder, asks before replacing the first page, and proves the
 * prefix by creating that page. The text check builds the file path and gives the window one of
 * three outcomes. LockedNotesMessage words the count of sealed notes a run left out.
 */
#include "export/ExportButtons.h"

#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "setup/FileQuestions.h"

#include <fcntl.h>
#include <unistd.h>

namespace norvo {

namespace {
constexpr int kYesNoCancelInformation = 3 + 64;
} // namespace

bool PrepareHtmlOutput(UserPort& port, const HtmlExportOptions& options)
{
    if (!FileExists(options.patternPath)) {
        port.showMessage(options.patternPath + " - Not Found", MsgCode::OkInformation);
        return false;
    }
    if (!EnsureFolder(port, options.outputFolder, true))
        return false;
    const std::string first = FirstHtmlOutputFile(options);
    if (FileExists(first)) {
        const std::string base = options.outputFolder + "/" + options.prefix;
        return port.showMessage(base + "  Exists - Do you wish to overwrite?",
                                kYesNoCancelInformation) == Answer::Yes;
    }
    // The name is tested only when the first page is new: O_EXCL makes the open fail if that file
    // appeared in the meantime, and any failure gets the same message about invalid characters.
    // The empty file made here stays in place.
    bool created = false;
    if (options.prefix.find('/') == std::string::npos &&
        options.suffix.find('/') == std::string::npos) {
        int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        if (created)
            ::close(fd);
    }
    if (!created)
        port.showMessage(options.prefix + " -- Contains characters not valid in file names",
                         MsgCode::OkInformation);
    return created;
}

TextTarget PrepareTextOutput(UserPort& port, const std::string& folder, const std::string& name,
                             TextExportOptions::Form form, std::string& path)
{
    const std::string full = TextExportFileName(name, form);
    if (!ValidateFileName(port, full))
        return TextTarget::Close;
    path = TrimTrailingBackslash(folder) + "/" + full;
    // This is checked before FileExists, so a folder with this name is reported as a folder and is
    // never offered for overwrite.
    if (DirExists(path)) {
        port.beep();
        port.showMessage(full + " Is a Folder Name", MsgCode::OkInformation);
        return TextTarget::Stay;
    }
    if (FileExists(path)) {
        port.beep();
        if (port.showMessage(full + " Exists -- Do you wish to overwrite?",
                             MsgCode::OkCancelQuestion) != Answer::Ok)
            return TextTarget::Stay;
    }
    return TextTarget::Go;
}

std::string LockedNotesMessage(int lockedLeftOut)
{
    // Zero or a negative count gives the empty text. A count of 1 gives "1 locked note was left
    // out…" and 3 gives "3 locked notes were left out…".
    if (lockedLeftOut <= 0)
        return {};
    return std::to_string(lockedLeftOut) +
           (lockedLeftOut == 1 ? " locked note was" : " locked notes were") +
           " left out: the note passcode was not given.";
}

} // namespace norvo
