#pragma once
// The standard styles: the note templates with negative record numbers that come with the
// program (downloads, bookmarks, folders, local files, plain notes and scanned images). They
// are shipped as SysData/StandardStyles.nvs, which is generated from the table in
// StandardStyles.cpp (nrvtool styles write FILE), and installed into a data set when it is
// created or when an opened data set lacks them.
//
// Installing is the unseen style import: every style of the file whose record number is
// negative ("Convert", value 0), or only the one with a given number (value -105). A style file
// may only choose the numbers of standard styles: any other number it holds is ignored and the
// style gets a new number, so a file can never overwrite a note or folder of the data set.

#include "records/NoteRecord.h"
#include "records/StyleInterchange.h"

#include <optional>
#include <string>
#include <vector>

namespace norvo {

class Records;

class DataSet;
class TreeList;
class UserPort;

inline constexpr long kStyleDownloads = -100;
inline constexpr long kStyleBookmarks = -101;
inline constexpr long kStyleFolders = -102;
inline constexpr long kStyleLocalFiles = -103;
inline constexpr long kStyleNotes = -104;
inline constexpr long kStyleScannedImages = -105;

// Conversion values of the unseen import.
inline constexpr long kConvertAllStandardStyles = 0;

// The file name in SysData and its path below a program directory.
inline constexpr std::string_view kStandardStylesFileName = "StandardStyles.nvs";
std::string StandardStylesPath(const std::string& appDir);

// The shipped standard styles, dated `written` ("YYYYMMDD").
StyleInterchangeFile ShippedStandardStyles(const std::string& written);

// The style record of an interchange entry: cleared, created `now`, file key "00000", the
// entry's link parameters, name and sections.
NoteRecord StyleRecordOf(const StyleInterchangeEntry& entry, std::int32_t number,
                         const std::string& now);
// Adds the style below the root of a styles tree (made as " Styles" when the tree is empty):
// item value the record number, bold for a standard style, the entry's icon when it has one.
int AddStyleItem(TreeList& styles, const std::string& name, long number, int iconNumber);

// True when the entry is one that the unseen import with `conversion` takes.
bool TakenByConversion(const StyleInterchangeEntry& entry, long conversion);
// The record number an imported entry is stored under: its own when it is a standard style's,
// else none (the caller takes a new one).
std::optional<std::int32_t> StandardNumberOf(const StyleInterchangeEntry& entry);

// Which unseen import a styles tree needs: "Convert" without style -101, -105 when only that
// one is missing, nothing when both are there.
std::optional<long> StandardStylesNeeded(const TreeList& styles);

struct [[nodiscard]] StyleImportResult
{
    bool ok = true;
    int imported = 0;
    explicit operator bool() const { return ok; }
};

// The unseen import into the open data set: the records in one transaction (all or none), then
// the styles tree updated and saved. A standard style replaces the stored record and the tree
// item of the same number. Record-file errors are reported through the port.
StyleImportResult ImportStylesUnseen(DataSet& dataSet, UserPort& port, TreeList& styles,
                                     const StyleInterchangeFile& file, long conversion,
                                     const std::string& now);
// MakeStyleInterchangeFile's content: every style of the list in list order when its root is
// the current item, otherwise the selected styles (the current one when none is selected). A
// style whose record cannot be read is left out. Only a standard style keeps its (negative)
// number; any other is written as 0 and takes a new number wherever it is imported.
StyleInterchangeFile MakeStyleInterchange(Records& records, const TreeList& styles,
                                          const std::string& today);

// The same import of the styles the user chose: one flag per style of the file.
StyleImportResult ImportChosenStyles(DataSet& dataSet, UserPort& port, TreeList& styles,
                                     const StyleInterchangeFile& file,
                                     const std::vector<bool>& chosen, const std::string& now);

// What the loading of a data set does after its styles tree is loaded: installs the standard
// styles from `appDir`'s StandardStyles.nvs when the tree lacks them. Nothing on a read-only
// data set. A missing file shows "Standard Styles file (<path>) is missing!", an unreadable
// one "Unable to read file <path>" (with the reason on a second line when it is malformed).
StyleImportResult InstallStandardStyles(DataSet& dataSet, UserPort& port, TreeList& styles,
                                        const std::string& appDir, const std::string& now);

} // namespace norvo
