/*
 * Each override passes its own name to log(), which counts the call in callCounts. Its arguments
 * go into public fields that tests read directly. The two style choosers hand back the preselected
 * id unchanged, and saveEdit returns saveSucceeds, which a test sets to false to make saving fail.
 * modalStarted and modalEnded move modalDepth up and down, so a test can check that they came in
 * pairs.
 */
#pragma once
// The main window as the session and the notes tree see it, for tests and benchmarks: every
// call is logged by name and its last values kept; the questions answer as a user who accepts
// what is offered (the preselected style, a save that succeeds). Tests derive from it to
// answer differently.

#include "session/NotesTreeView.h"
#include "session/SessionWindow.h"

#include <map>
#include <string>
#include <vector>

namespace norvo::test {

class FakeWindow : public SessionWindow, public NotesTreeView
{
public:
    // Both views.
    void setBusy(bool busy) override
    {
        log("setBusy");
        busyNow = busy;
    }
    void beep() override { log("beep"); }
    void setCaption(const std::string& caption) override
    {
        log("setCaption");
        lastCaption = caption;
    }
    void clearEditor() override { log("clearEditor"); }
    void showFileSelector(const std::string& text, int picture) override
    {
        log("showFileSelector");
        fileSelectorText = text;
        fileSelectorPicture = picture;
    }
    void setStatusText(const std::string& text) override
    {
        log("setStatusText");
        statusText = text;
    }
    void discardEdit() override { log("discardEdit"); }
    void focusTree() override { log("focusTree"); }

    // SessionWindow
    void applyDataLoaded(bool loaded, bool writable) override
    {
        log("applyDataLoaded");
        dataLoaded = loaded;
        dataWritable = writable;
    }
    void showView(int view) override
    {
        log("showView");
        shownView = view;
    }
    void setDeleteFileEnabled(bool enabled) override
    {
        log("setDeleteFileEnabled");
        deleteFileEnabled = enabled;
    }
    void setDataSetPanel(const std::string& text) override
    {
        log("setDataSetPanel");
        dataSetPanel = text;
    }
    void setDateLine(const std::string& text) override
    {
        log("setDateLine");
        dateLine = text;
    }
    void setReminderPanel(const std::string& text, bool /*iconVisible*/) override
    {
        log("setReminderPanel");
        reminderPanel = text;
    }
    void postDelayedEvent(PostedCode code) override
    {
        log("postDelayedEvent");
        // Every posted code is kept in order, unlike the other fields, which keep only the last
        // value.
        postedEvents.push_back(code);
    }
    bool saveEdit() override
    {
        log("saveEdit");
        return saveSucceeds;
    }
    void modalStarted() override
    {
        log("modalStarted");
        ++modalDepth;
    }
    void modalEnded() override
    {
        log("modalEnded");
        --modalDepth;
    }
    void noteModifiedChanged(bool modified) override
    {
        log("noteModifiedChanged");
        noteModified = modified;
    }
    void endProgram() override { log("endProgram"); }

    // NotesTreeView
    void setToolEnabled(const std::string& name, bool enabled) override
    {
        log("setToolEnabled");
        toolEnabled[name] = enabled;
    }
    void openNewNote(long /*styleId*/, bool /*folder*/) override { log("openNewNote"); }
    void startTitleEdit() override { log("startTitleEdit"); }
    // Accepts the offered style whatever folderMode is, as does chooseStyle below.
    long chooseFileStyle(bool /*folderMode*/, long preselected) override
    {
        log("chooseFileStyle");
        return preselected;
    }
    long chooseStyle(bool /*folderMode*/, long preselected) override
    {
        log("chooseStyle");
        return preselected;
    }
    void showIconPicker() override { log("showIconPicker"); }

    // How many times `name` was called.
    int calls(const std::string& name) const
    {
        const auto found = callCounts.find(name);
        // A name never logged counts as 0, and looking it up does not add it to the map.
        return found == callCounts.end() ? 0 : found->second;
    }

    bool saveSucceeds = true;
    bool busyNow = false;
    bool dataLoaded = false;
    bool dataWritable = false;
    bool deleteFileEnabled = false;
    bool noteModified = false;
    int shownView = 0;
    // A nonzero value after a test means modalStarted and modalEnded were not paired.
    int modalDepth = 0;
    // -1 until showFileSelector has been called.
    int fileSelectorPicture = -1;
    std::string lastCaption, statusText, fileSelectorText, dataSetPanel, dateLine, reminderPanel;
    std::vector<PostedCode> postedEvents;
    std::map<std::string, bool> toolEnabled;
    std::map<std::string, int> callCounts;

protected:
    // Protected so that derived fakes log their own calls into the same counts.
    void log(const std::string& name) { ++callCounts[name]; }
};

} // namespace norvo::test
