#pragma once
// The rules of the two interchange windows, kept out of the windows: where the file picker
// starts (section "NVX Files" of the settings file), what it shows of a file's header, how a
// typed name becomes a path in make and in import mode, writing the made file, and what the
// import window shows of a file before anything is imported.
//
// An interchange file comes from anywhere: its header is read with the hostile-file checks of
// InterchangeFile.h and only shown; nothing here trusts it to be well formed.

#include "records/InterchangeFile.h"

#include <string>

namespace norvo {

class PrivateIni;
class UserPort;

enum class NvxMode
{
    Import = 0,
    Make = 1
};

inline constexpr const char* kNvxSection = "NVX Files";
inline constexpr const char* kNoInformation = "--- No Information Available ---";
inline constexpr const char* kNoDescription = "--- No Description Available ---";

// The folder the picker starts in: LastExportDir (make) or LastImportDir (import), else the
// data set's folder.
std::string NvxStartDir(PrivateIni& settings, NvxMode mode, const std::string& dataSetPath);
// Writes the folder shown back to the key of the mode.
void StoreNvxDir(PrivateIni& settings, NvxMode mode, const std::string& dir);

// What the picker shows of a clicked file.
struct NvxShownHeader
{
    std::string description; // field 4, or kNoInformation when the file is not one
    std::string itemCount;   // field 2 and " Items"; empty when the file is not one
    std::string dateMade;    // "Last Modified on: " and field 3; empty when not one
    bool valid = false;
};
NvxShownHeader ShowNvxHeader(const std::string& path);

// The picker's button in make mode: the path to write, the name checked (ValidateFileName),
// not a folder, an existing file only when the user agrees to overwrite it, ".nvx" appended
// when the name does not end so. Empty: stay in the window (the user has been told).
std::string NvxMakePath(UserPort& port, const std::string& dir, const std::string& name);
// The picker's button in import mode: the path of an existing file, or empty (told).
std::string NvxImportPath(UserPort& port, const std::string& dir, const std::string& name);

// Writes `file` (the items made from the tree) to `path` with the header's name and
// description, and says how many items went. False, having said why, when nothing was written.
bool WriteNvxFile(UserPort& port, const std::string& path, const std::string& description,
                  InterchangeFile& file);

// What the import window shows of a file, and whether it may import it.
struct NvxImportInfo
{
    InterchangeHeader header;
    std::string shownName;   // field 1's last part
    std::string itemCount;   // field 2 and " Items"
    std::string dateMade;    // "Last Modified on: " and field 3
    std::string description; // field 4, or kNoDescription when empty
    bool canImport = false;  // field 6 empty or "V5"
};
// InitImport's reading: false, having said why, when the window must not open (no such file,
// not an interchange file, no import mode).
bool ReadNvxImportInfo(UserPort& port, const std::string& path, NvxImportInfo& out);

inline constexpr const char* kNvxVersionMessage =
    "File selected for import can not be imported with this version of Norvo!   "
    "Visit the Norvo web site for more information.";

} // namespace norvo
