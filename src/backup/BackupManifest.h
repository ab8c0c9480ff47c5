#pragma once
// The backup manifest "NorvoBackup.log", the last entry of every backup archive: what the
// restore utility lists and restores by. One line per saved folder, each ended by CR LF:
//
//   Norvo! Backup started: Sun Dec 13, 2026 @ 10:46 PM
//   \SysData<tab>System Data||SysData
//   \Work<tab>Work notes||Work                     a data set (label "\" + folder name, its name)
//   ^Extra^Downloads Folder||NorvoDownLoads         an extra folder (Downloads, Scanned Items)
//
// After "||" stands the folder's stored path: where its files are in the archive ("/" between
// components): the bare folder name for a folder directly in the program directory, else its
// full path without the leading "/".
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

inline constexpr std::string_view kManifestName = "NorvoBackup.log";
inline constexpr std::string_view kExtraMark = "^Extra^";
inline constexpr std::string_view kDownloadsLabel = "^Extra^Downloads Folder";
inline constexpr std::string_view kScannedLabel = "^Extra^Scanned Images Folder";
inline constexpr std::string_view kSystemDataLabel = "\\SysData\tSystem Data";

struct ManifestLine
{
    std::string label;      // the text before "||"
    std::string storedPath; // the text after "||"

    bool isExtra() const { return label.rfind(kExtraMark, 0) == 0; }
    bool isSystemData() const { return storedPath == "SysData"; }
    // The text of the restore list: the label for a folder line, the extra's own words
    // ("Downloads Folder") for an "^Extra^" line.
    std::string itemText() const;
    // The label's first and second tab-separated fields: "\Work" and the data set's name.
    std::string shortName() const;
    std::string dataSetName() const;
    std::string text() const { return label + "||" + storedPath; }
};

struct Manifest
{
    std::string heading; // the first line
    std::vector<ManifestLine> lines;

    std::string text() const; // every line ended by CR LF
    // Lines are split at LF with a CR before it dropped; empty lines are skipped. False when
    // there is no heading.
    static bool parse(std::string_view text, Manifest& manifest);
};

// "Norvo! Backup started: " + "ddd mmm dd, yyyy @ hh:mm AM/PM" (English names, 12-hour clock).
std::string ManifestHeading(const std::tm& when);

} // namespace norvo
