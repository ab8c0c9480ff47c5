#pragma once
// The one way every import writes: all items (folders and notes, with their records) are built
// in memory first, then numbered in one block, written in one transaction with the target file
// (and the styles' file, for a style made by the import) marked pending, and only then go the
// trees to disk; when a tree cannot be written the records are taken back. A cancel during the
// writing rolls the transaction back. A cancelled or failed import leaves the data set as it was
// (record numbers taken are simply not used).
//
// A new file gets its key before anything is written, and is entered in the file lists only
// once its records are committed, so a cancel or a failed record write never leaves an empty
// file (a tree file that cannot be written after that leaves the new file empty, and says so).

#include "records/NoteRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace norvo {

class DataSet;
class Records;
class TreeList;

// One imported item, in tree order; `level` 0 sits directly below the target folder (or below
// a new file's root). The record's number, file key and tree string are filled when written.
struct ImportItem
{
    int level = 0;
    bool folder = false;
    // A folder's default note style (subfield 3 of its item data).
    long folderNoteStyle = 0;
    NoteRecord record;
};

struct ImportTarget
{
    // An existing file: its key, its tree (loaded or shown) and the folder to import into.
    std::string fileKey;
    TreeList* tree = nullptr;
    int folder = 0;
    // A new file, when `fileKey` is empty: its name and default styles (0 for the note style:
    // the style made by this import). `tree` then receives the new file's tree when given.
    std::string newFileName;
    long noteStyle = 0;
    long folderStyle = 0;
};

// A style made by the import: its record (number and file key filled here) and the styles'
// tree, where it is added at the top level.
struct ImportNewStyle
{
    NoteRecord record;
    TreeList* styles = nullptr;
};

// Called while writing with (items done, items in all); false cancels.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct [[nodiscard]] ImportOutcome
{
    enum class Status
    {
        Done,
        Cancelled,
        Failed
    };
    Status status = Status::Done;
    long count = 0;       // notes and folders written
    std::string fileKey;  // the target file (a new file's key)
    long styleNumber = 0; // the record number of a style made by the import
    std::string message;  // why it failed
    explicit operator bool() const { return status == Status::Done; }
};

ImportOutcome WriteImportBatch(DataSet& dataSet, Records& records, std::vector<ImportItem> items,
                               ImportTarget& target, ImportNewStyle* newStyle,
                               const ImportProgress& progress = {});

// The item data string of the root of a file.
inline constexpr const char* kImportRootData = "0\xFEZ2";

} // namespace norvo
