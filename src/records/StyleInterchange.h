#pragma once
// The style interchange file (.nvs): styles carried from one data set to another, and the
// standard styles shipped in SysData/StandardStyles.nvs. The whole file is one text of 13 fields
// separated by byte 3, without line structure:
//
//   1 "1"   2 empty   3 the day written, "YYYYMMDD"   4 the number of styles N
//   5 to 13: one level-1 list each, with one entry per style in the same order:
//   5 section count, 6 name (escaped), 7 section kinds, 8 link parameters, 9 section labels,
//   10 default section texts, 11 section link flags (the five lists as the style record stores
//   them, level-2 inside), 12 icon number in the styles list, 13 record number when negative
//   (a standard style), else "0".
//
// The parser trusts nothing: a wrong field count, a first field other than "1", a list whose
// length disagrees with N or a number that is not one refuses the whole file with the reason,
// so a damaged file never half-imports.

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct StyleInterchangeEntry
{
    std::string name;           // as shown in the styles list (unescaped)
    int sectionCount = 0;       // record field 17
    std::string sectionKinds;   // record field 18, level-2
    std::string linkParameters; // record field 13, level-2 list of five section numbers
    std::string sectionLabels;  // record field 20, level-2 of escaped labels
    std::string sectionTexts;   // record field 21, level-2 of escaped texts
    std::string linkFlags;      // record field 19, level-2 of "-1"/"0"
    int iconNumber = 0;         // picture number in the styles list (icon n is n + 10)
    long recordNumber = 0;      // below 0 for a standard style, else 0

    bool operator==(const StyleInterchangeEntry&) const = default;
};

struct StyleInterchangeFile
{
    std::string written; // "YYYYMMDD"
    std::vector<StyleInterchangeEntry> styles;

    bool operator==(const StyleInterchangeFile&) const = default;
};

struct [[nodiscard]] StyleInterchangeResult
{
    bool ok = true;
    std::string message; // why the file was refused; empty on success

    explicit operator bool() const { return ok; }
};

inline constexpr char kStyleFieldDelim = '\x03';
inline constexpr int kStyleInterchangeFields = 13;

// Reads the text of a style interchange file; `out` is untouched on failure. A style file may
// only set record numbers below 0 (a standard style replaces the stored one of its number);
// a style that claims a number above 0 reads as 0, takes a new number when imported, and is
// named in `renumbered` when given, so that the user can be told.
StyleInterchangeResult ParseStyleInterchange(std::string_view text, StyleInterchangeFile& out,
                                             std::vector<std::string>* renumbered = nullptr);
// The whole file; reading failures and refusals name the file.
StyleInterchangeResult ReadStyleInterchangeFile(const std::string& path, StyleInterchangeFile& out,
                                                std::vector<std::string>* renumbered = nullptr);

// The text of the file. Names are escaped so that no name can break a list.
std::string WriteStyleInterchange(const StyleInterchangeFile& file);
// Replaces the file atomically.
StyleInterchangeResult WriteStyleInterchangeFile(const std::string& path,
                                                 const StyleInterchangeFile& file);

} // namespace norvo
