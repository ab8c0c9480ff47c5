#pragma once
// Creating a new data set, as the data set manager's "Create New Data Set" does it and as the
// first start does it for "My Notes": the folder with its record file, the standard styles from
// SysData/StandardStyles.nvs, the styles tree, the file list, the first file's tree and the
// parameter record; then the data set is entered in the system parameter record and made
// current. The caller shows it (SwitchDataSet).
//
// Nothing is left half done: every refusal is checked before anything is written, a failure
// while the data set is being built removes again the files this run made (and the folder it
// made), and the system parameter record is only changed once the data set is complete.

#include "dataset/DataSet.h"
#include "time/DayNumber.h"

#include <string>

namespace norvo {

class SystemParmsFile;
class UserPort;

struct NewDataSetRequest
{
    std::string description;   // the data set's name in the lists
    std::string shortName;     // the folder's name; a plain name, never a path
    std::string parentFolder;  // where the folder is made; the program directory gives kind "L"
    std::string firstFileName; // "New File" when empty
};

struct [[nodiscard]] DataSetCreationResult
{
    enum Status
    {
        Created,
        Refused, // nothing was written; the dialog keeps its entries
        Failed   // the message was shown; nothing is left behind
    };
    enum Focus
    {
        NoFocus,
        DescriptionBox,
        ShortNameBox
    };

    Status status = Failed;
    long index = 0;   // the data set's position in the system parameter record, from 1
    std::string path; // the data set folder
    Focus focus = NoFocus;
    std::string message; // what went wrong, also where no message box is shown

    explicit operator bool() const { return status == Created; }
};

inline constexpr std::string_view kDefaultFirstFileName = "New File";

// `system` is the record as read at start; it is written when the data set is made.
DataSetCreationResult CreateDataSet(const NewDataSetRequest& request, SystemParmsFile& system,
                                    UserPort& port, const DataSetSettings& settings = {},
                                    const std::string& now = NowStamp());

} // namespace norvo
