#pragma once
// What a data set asks of the window around it while it opens, closes and changes its files:
// status texts, the busy pointer, the file list tree and deferred events. Every hook does
// nothing by default, so a command-line tool can open a data set without any window.

#include <string>

namespace norvo {

class DataSet;

class DataSetHooks
{
public:
    virtual ~DataSetHooks() = default;

    virtual void setDataSetPanel(const std::string& /*text*/) {}
    virtual void setStatusText(const std::string& /*text*/) {}
    virtual void setBusy(bool /*busy*/) {}
    // Modal dialogs raise the process-wide modal count while they are up.
    virtual void modalStarted() {}
    virtual void modalEnded() {}
    virtual void postDelayedEvent(int /*code*/) {}
    // The data set parameter record could not be written (the fatal message has been shown):
    // the program ends once the work that met the failure has returned.
    virtual void parmsWriteFailed() {}

    // Converts the data set of an older record layout in place; false when it failed.
    virtual bool convertDataSet(DataSet& /*dataSet*/) { return false; }
    // Saves the shown tree when the "Always Save Tree Layout" option is on (on closing).
    virtual void saveTreeIfAutoSave() {}

    // The file list tree: a new file is added with its key as item data, selected, and the
    // file list saved; a deleted file's item is removed.
    virtual void fileAdded(const std::string& /*name*/, const std::string& /*key*/) {}
    virtual void fileRemoved(const std::string& /*key*/) {}
    virtual void setDeleteFileEnabled(bool /*enabled*/) {}
    virtual void deletedItemsNeedRefresh() {}
    // After a delete, the file list's second item becomes current; its key is returned.
    virtual std::string selectSecondFile() { return {}; }
    virtual void saveFileList() {}
    virtual void showFile(const std::string& /*key*/) {}
};

} // namespace norvo
