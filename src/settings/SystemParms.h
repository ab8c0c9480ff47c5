#pragma once
// The system parameter record, SysData/NrvParms.Sys below the program directory: the window
// placement, a few program-wide choices and the level-1 lists that name the installation's
// data sets. One record at the first byte of the file (layout in BinaryRecord.h and, field by
// field, in docs/formats.md).
//
// decode() takes the bytes as they are; upgrade() applies the rules every reader must apply
// (version 1 becomes 2, the pane fields 8 to 10 are repaired); readFile() does both.

#include "settings/BinaryRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace norvo {

struct SystemParms
{
    static constexpr std::string_view kFolderName = "SysData";
    static constexpr std::string_view kFileName = "NrvParms.Sys";
    static constexpr std::int16_t kVersion = 2;

    // Browsers (field 3) and the handling of mail links (field 12).
    enum Browser : std::int16_t
    {
        BrowserNone = 0,
        BrowserInternetExplorer = 1,
        BrowserNetscape = 2,
        BrowserOpera = 3,
        BrowserNeoPlanet = 4
    };
    // System key codes (field 13): 120 none, 121 to 123 the keys F10 to F12.
    static constexpr std::int32_t kSystemKeyNone = 120;

    std::int16_t version = kVersion;         // 1
    std::int16_t showTips = 1;               // 2: 0 or 1
    std::int16_t browser = 0;                // 3: Browser
    std::int16_t windowTop = 0;              // 4: twips; -1 means maximised
    std::int16_t windowHeight = 0;           // 5
    std::int16_t windowWidth = 0;            // 6: 0 means no placement is stored
    std::int16_t windowLeft = 0;             // 7
    std::int16_t listBarShown = -1;          // 8: -1 shown, 0 hidden
    std::int16_t listBarWidth = 1450;        // 9: twips
    std::int16_t treeWidth = 2800;           // 10: twips
    std::int16_t nextTip = 0;                // 11
    std::int16_t mailLinks = 0;              // 12: 0 system mailer, 1 browser, 2 own mail
    std::int32_t systemKey = kSystemKeyNone; // 13
    std::int16_t currentDataSet = 0;         // 14: index into the lists 16 to 19, from 1; 0 none
    std::string browserPaths;                // 15: level-1, indexed by browser number, escaped
    std::string dataSetPaths;                // 16: level-1
    std::string dataSetNames;                // 17: level-1
    std::string dataSetKinds;                // 18: level-1 of "L", "R", "A"
    std::string dataSetSharing;              // 19: level-1 of sharing specifications
    std::string options;                     // 20: the option list

    // SysData/NrvParms.Sys below a program directory.
    static std::string pathIn(std::string_view appDir);

    // Reads every field; on failure (a record cut short) nothing is changed.
    BinaryRecord::Status decode(std::string_view bytes);
    // Refused, with the field named, when a text is too long for its 16-bit length.
    BinaryRecord::Status encode(std::string& out) const;

    // Applies the read-time rules; true when a field changed.
    bool upgrade();

    // decode() + upgrade() of the file; the message names the file. A missing file gives
    // error ENOENT so the caller can tell it from a damaged one.
    BinaryRecord::Status readFile(const std::string& path);
    // Replaces the file atomically; nothing is written when encoding is refused.
    BinaryRecord::Status writeFile(const std::string& path) const;

    bool operator==(const SystemParms&) const = default;
};

} // namespace norvo
