#pragma once
// What a file handed over by a second copy (or dropped on the window) is, by its extension: a
// symbolic link counts as the file it points to. Interchange, delimited text and CherryTree files
// are imported and style interchange files opened; every other kind is refused with a message that
// says so, never silently.

#include <string>

namespace norvo {

enum class HandedFileKind
{
    StyleInterchange, // .nvs
    Interchange,      // .nvx
    DelimitedText,    // .csv
    CherryTree,       // .ctb
    InternetShortcut, // .url
    ZipArchive,       // .zip
    Other
};

HandedFileKind KindOfHandedFile(const std::string& path);

// The message for a kind that is not opened yet; empty for a kind that is.
std::string NotOpenedMessage(HandedFileKind kind, const std::string& path);

} // namespace norvo
