#pragma once
// The interchange file (.nvx): a part of one file's folder tree with all its note data, carried
// out of a data set to be imported into the same or another one. Three parts, back to back:
//
//   list body  the saved item list (TreeFile.h); every item's data string is the whole record
//              string of its note (RecordString.h), or empty when it could not be read
//   header     n bytes: a level-1 list of the nine fields of InterchangeHeader, the texts escaped
//   trailer    7 bytes: n as four decimal digits, then "NVX"
//
// The reader works from the end: trailer, then header, then the list body, which must be a
// whole, intact saved list filling exactly the bytes before the header. The file comes from
// anywhere, so every length is checked before it is used and every refusal names the file and
// the cause; nothing in it is trusted to be well formed.

#include "platform/AtomicFile.h"
#include "trees/TreeFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

inline constexpr std::string_view kInterchangeMark = "NVX";
inline constexpr std::size_t kInterchangeTrailerSize = 7;
inline constexpr std::size_t kInterchangeHeaderMax = 9999;
inline constexpr std::string_view kInterchangeVersion = "V5";
inline constexpr std::string_view kInterchangeExtension = ".nvx";

// The header fields, unescaped. Field numbers as stored in the file.
struct InterchangeHeader
{
    std::string fileName;        // 1: the name the file was made under
    std::string itemCount;       // 2: the number of items, decimal
    std::string dateMade;        // 3: "dd mmm yyyy"
    std::string description;     // 4: may hold line breaks
    std::string sourceFileName;  // 5: the data-set file's name when its root was exported
    std::string version;         // 6: "V5"; empty in the oldest files
    std::string importMode;      // 7: handed to the import; a file without one is refused
    std::string noteStyleName;   // 8: the source file's default style for notes
    std::string folderStyleName; // 9: the same for folders

    bool operator==(const InterchangeHeader&) const = default;
};

struct InterchangeFile
{
    InterchangeHeader header;
    std::vector<TreeItem> items;

    bool operator==(const InterchangeFile&) const = default;
};

struct [[nodiscard]] InterchangeResult
{
    bool ok = true;
    std::string message; // why, naming the file when there is one; empty on success

    explicit operator bool() const { return ok; }
};

// The name with ".nvx" appended unless it already ends so, in any case.
std::string InterchangeFileName(std::string_view name);
// Whether this version of the program may import a file of that version: empty or "V5".
bool CanImportVersion(std::string_view version);

// Header and trailer as they are written after the list body. A header that the four-digit
// trailer cannot describe loses the end of its description until it fits; empty when even an
// empty description does not fit (the other fields alone are too long).
std::string EncodeInterchangeTail(const InterchangeHeader& header);

// Only the header, from the end of the file's bytes; what the file picker shows without loading
// the items. `bodySize` receives the size of the list body in front of it.
InterchangeResult ParseInterchangeHeader(std::string_view bytes, InterchangeHeader& out,
                                         std::size_t* bodySize = nullptr);
// The whole file; `out` is untouched on failure.
InterchangeResult ParseInterchange(std::string_view bytes, InterchangeFile& out);
// The bytes of the whole file; empty when the items do not form a tree or the header cannot fit.
std::string EncodeInterchange(const InterchangeFile& file);

InterchangeResult ReadInterchangeHeaderFile(const std::string& path, InterchangeHeader& out);
InterchangeResult ReadInterchangeFile(const std::string& path, InterchangeFile& out);
// Replaces the file at `path` atomically (AtomicFile): a failed write leaves no half file.
InterchangeResult WriteInterchangeFile(const std::string& path, const InterchangeFile& file,
                                       AtomicFile::WriteFunction writer = {});

} // namespace norvo
