#pragma once
// What the find windows ask of the main window: the open data set's store, file list and saved
// selections, opening a found note, saving the found list and the Prior/Next Found buttons.
// The main window's FindController answers; tests answer with a small fake.

#include "find/FindSearch.h"

#include <string>
#include <vector>

namespace norvo {

struct DataSetParms;

class FindHost
{
public:
    virtual ~FindHost() = default;

    // The open data set's record store; null while none is open.
    virtual RecordStore* store() = 0;
    // The files as the main window's file list shows them, in its order.
    virtual std::vector<FindFile> files() = 0;
    virtual std::string currentFileKey() = 0;
    // The data set's parameter record (the saved selections) and writing it back; false when
    // the write failed (the fatal message has been shown).
    virtual DataSetParms& parms() = 0;
    virtual bool writeParms() = 0;

    // SetSrchBtns: Find Results, Prior and Next Note Found are offered or not.
    virtual void setSearchButtons(bool available) = 0;
    // Shows the note `itemData` of the file `fileKey` in the main window (switching files; a
    // file gone shows "Selected File has been Deleted" and the first file) and, when `findWord`
    // is not empty, selects that word in the first section holding it.
    virtual void openResult(const std::string& fileKey, const std::string& itemData,
                            const std::string& findWord) = 0;
    // Saves `notes` as a folder of copies in the saved-lists file; false when nothing was saved.
    virtual bool saveFoundList(const std::vector<FoundNote>& notes) = 0;
    // Gives the main window the focus (a pinned results window stays open beside it).
    virtual void focusMain() = 0;
};

} // namespace norvo
