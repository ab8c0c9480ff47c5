#pragma once
// The data set parameter record, NrvParms.Dir in the data set folder: the list of the data
// set's files (keys, names, bookmarks, default styles), its counters, the note key word, the
// sharing specification and the saved search selections. A data set of an early version keeps
// the same record under the name NrvParms. One record at the first byte of the file (layout in
// BinaryRecord.h and, field by field, in docs/formats.md).
//
// The reserved fields have no meaning here; their bytes are kept exactly as read, so that a
// rewrite never loses what another version put there.

#include "settings/BinaryRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvo {

// A file key as the data set names its files: the number in five digits ("00012").
std::string fileKeyText(long number);

// Whether a file key is of the program's own form: five digits, or one of the reserved keys
// "DELTD", "LISTS" and "EMAIL". A key becomes part of a file name ("Nrv" + key) in the data set
// folder, so anything else ("/../x", a NUL) could name a file outside it.
bool isPlainFileKey(std::string_view key);

// The name of the file list's own tree file ("NrvTrees"), beside those of the files.
inline constexpr std::string_view kFileListTreeName = "Trees";

// A name the data set's tree files may have after "Nrv": a plain file key or the file list's.
inline bool isTreeFileName(std::string_view name)
{
    return name == kFileListTreeName || isPlainFileKey(name);
}

struct DataSetParms
{
    static constexpr std::string_view kFileName = "NrvParms.Dir";
    static constexpr std::string_view kEarlyFileName = "NrvParms";
    static constexpr std::int16_t kVersion = 11;

    using Reserved2 = std::array<char, 2>;
    using Reserved4 = std::array<char, 4>;
    using Reserved16 = std::array<char, 16>;

    Reserved4 reserved1{};              // 1
    Reserved4 reserved2{};              // 2
    std::int16_t nextFileKey = 1;       // 3: number to try first for the next file key
    std::int16_t currentFile = 1;       // 4: index into the file lists, from 1
    std::int32_t nextRecordNumber = 1;  // 5
    Reserved4 reserved6{};              // 6
    Reserved4 reserved7{};              // 7
    Reserved4 reserved8{};              // 8
    std::string keyWord;                // 9: the note key word in its stored form, or empty
    std::string fileKeys;               // 10: level-1, display order
    std::string fileNames;              // 11: level-1, escaped
    std::string fileBookmarks;          // 12: level-1 item data strings
    std::string fileNoteStyles;         // 13: level-1, decimal style identifiers
    std::string reserved14;             // 14
    std::string reserved15;             // 15
    std::string sharing;                // 16: the sharing specification (level-2)
    std::string selectionNames;         // 17: level-1, escaped
    std::string selectionFileLists;     // 18: level-1 of level-2 lists of file keys
    std::string fileFolderStyles;       // 19: level-1, decimal style identifiers
    Reserved4 reserved20{};             // 20
    std::int32_t nextMessageNumber = 1; // 21
    std::string mailFileName;           // 22
    Reserved4 reserved23{};             // 23
    std::string reserved24;             // 24
    std::string reserved25;             // 25
    std::string reserved26;             // 26
    std::string reserved27;             // 27
    Reserved16 reserved28{};            // 28
    Reserved2 reserved29{};             // 29
    std::int16_t version = kVersion;    // 30
    Reserved2 reserved31{};             // 31

    // Which file holds the record of a data set folder. The early name wins when both exist,
    // since only an early version writes it. When neither exists, `path` is the usual name and
    // `found` is false.
    struct Location
    {
        std::string path;
        bool earlyName = false;
        bool found = false;
    };
    static Location locate(std::string_view dataSetFolder);

    // Reads every field; on failure (a record cut short) nothing is changed.
    BinaryRecord::Status decode(std::string_view bytes);
    // Refused, with the field named, when a text is too long for its 16-bit length.
    BinaryRecord::Status encode(std::string& out) const;

    // What upgrade() changed.
    struct Upgrade
    {
        bool changed = false;
        // A version 10 record held a key word of the older cipher; it is dropped, and notes
        // enciphered under it can no longer be read. The caller should say so.
        bool keyWordDropped = false;
    };
    // Applies the read-time rules: a current file below 1 becomes 1; a version of 10 or below
    // becomes 11 and loses its key word.
    Upgrade upgrade();

    // decode() + upgrade() of the file; the message names the file. A missing file gives
    // error ENOENT.
    BinaryRecord::Status readFile(const std::string& path, Upgrade* upgraded = nullptr);
    // Replaces the file atomically; nothing is written when encoding is refused.
    BinaryRecord::Status writeFile(const std::string& path) const;

    bool operator==(const DataSetParms&) const = default;
};

} // namespace norvo
