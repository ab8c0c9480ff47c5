/*
 * Checks for windows that name folders and files. EnsureFolder makes sure a path is a folder,
 * asking before it creates one when told to, and ValidateFileName refuses names holding characters
 * that file systems reserve.
 */
#include "setup/FileQuestions.h"

#include "platform/FileFcns.h"
#include "platform/UserPort.h"

#include <filesystem>

namespace norvo {

bool EnsureFolder(UserPort& port, std::string_view folder, bool ask)
{
    std::string path(folder);
    // A separator is added so that messages show the folder as "Notes/"; the tests themselves use
    // the form without it.
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += '/';
    const std::string bare = TrimTrailingBackslash(path);
    // A file of that name always gives false; the message is shown only when asking.
    if (FileExists(bare)) {
        if (ask)
            port.showMessage("Folder '" + path + "' is a FILE", MsgCode::OkInformation);
        return false;
    }
    if (DirExists(bare))
        return true;
    if (ask) {
        int answer = port.showMessage("Folder '" + path + "' does not exist - Create it?",
                                      MsgCode::YesNoCancelQuestion);
        if (answer != Answer::Yes)
            return false;
    }
    std::error_code error;
    // create_directories also makes any missing parents; DirExists is checked again afterwards so
    // that a path that is still no folder counts as failure.
    std::filesystem::create_directories(bare, error);
    if (error || !DirExists(bare)) {
        port.showMessage("Folder '" + path + "' is NOT valid", MsgCode::OkExclamation);
        return false;
    }
    return true;
}

bool ValidateFileName(UserPort& port, std::string_view name)
{
    static constexpr std::string_view kForbidden = "\\/:*?<>|\"";
    if (name.find_first_of(kForbidden) == std::string_view::npos)
        return true;
    port.beep();
    port.showMessage("A file name may not contain the following characters\r\n" +
                         std::string(kForbidden),
                     MsgCode::OkPlain);
    return false;
}

} // namespace norvo
