/*
 * Sorts a handed-over or dropped path into a kind by its extension, compared without regard to
 * case, and builds the refusal text for the kinds that are not opened. KindOfHandedFile first
 * resolves a symbolic link, so the target's name decides the kind. NotOpenedMessage gives an empty
 * string for the four kinds that are opened, so an empty result marks a kind that is opened.
 */
#include "mainwindow/HandedFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace norvo {

namespace {

// Only the file name is looked at, so a dot in a folder name never counts. "notes.tar.nvx" gives
// "NVX" from the last dot; a name with no dot, or one ending in a dot, gives an empty string,
// which matches no kind.
std::string upperExtension(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

} // namespace

HandedFileKind KindOfHandedFile(const std::string& path)
{
    std::string target = path;
    std::error_code error;
    // When the link can not be resolved, as with a dangling link, error is set and the link's own
    // name decides the kind.
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::canonical(path, error);
        if (!error)
            target = resolved.string();
    }
    const std::string ext = upperExtension(target);
    if (ext == "NVS")
        return HandedFileKind::StyleInterchange;
    if (ext == "NVX")
        return HandedFileKind::Interchange;
    if (ext == "CSV")
        return HandedFileKind::DelimitedText;
    if (ext == "CTB")
        return HandedFileKind::CherryTree;
    if (ext == "URL")
        return HandedFileKind::InternetShortcut;
    if (ext == "ZIP")
        return HandedFileKind::ZipArchive;
    return HandedFileKind::Other;
}

std::string NotOpenedMessage(HandedFileKind kind, const std::string& path)
{
    const char* what = nullptr;
    switch (kind) {
    case HandedFileKind::StyleInterchange:
    case HandedFileKind::Interchange:
    case HandedFileKind::DelimitedText:
    case HandedFileKind::CherryTree:
        return {};
    case HandedFileKind::InternetShortcut:
        what = "Internet shortcuts (.url) can not be made into link notes yet.";
        break;
    case HandedFileKind::ZipArchive:
        what = "ZIP archives can not be made into link notes yet.";
        break;
    case HandedFileKind::Other:
        what = "Links to files can not be made from a dropped or handed-over file yet.";
        break;
    }
    // Lines are joined with CR LF, and the path appears as it was handed over, not as the link's
    // target.
    return std::string(what) + "\r\nThis file was not opened:\r\n" + path +
           "\r\nOnly interchange files (.nvx), style interchange files (.nvs) and delimited text "
           "files (.csv) are opened.";
}

} // namespace norvo
