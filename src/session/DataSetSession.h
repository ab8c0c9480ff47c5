#pragma once
// The data set shown in the main window, and the window's state around it: the loaded or empty
// state, the file list, the style tree, the shown file's tree with its bookmark, the current
// view and the note-dirty flag. The window observes it through SessionWindow and the tree lists.
//
// Empty -> loaded (SwitchDataSet succeeded) -> empty (a failed open, or the data set closed).

#include "crypto/NoteSealer.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetHooks.h"
#include "dataset/Records.h"
#include "records/SerialCounters.h"
#include "session/WindowIds.h"
#include "settings/OptionList.h"
#include "trees/TreeList.h"

#include <functional>
#include <memory>
#include <string>

namespace norvo {

class SessionWindow;
class SystemParmsFile;
class UserPort;

class DataSetSession : public DataSetHooks
{
public:
    static constexpr int kNotesView = norvo::kNotesView;
    static constexpr int kStylesView = norvo::kStylesView;
    // The file keys of the styles and of Deleted Items.
    static constexpr const char* kStylesKey = kStylesFileKey;
    static constexpr const char* kDeletedKey = kDeletedItemsFileKey;

    // Installs the standard styles into the open data set when its style tree lacks them.
    using StyleInstaller = std::function<void(DataSetSession&)>;

    DataSetSession(UserPort& port, SystemParmsFile& system, SessionWindow& view,
                   DataSetSettings settings = {});
    ~DataSetSession() override;
    DataSetSession(const DataSetSession&) = delete;
    DataSetSession& operator=(const DataSetSession&) = delete;

    void setStyleInstaller(StyleInstaller installer) { m_installStyles = std::move(installer); }
    // The main window's load has finished; data set changes now post the refresh
    // (KeyHook::kRefreshStats).
    void setFullyLoaded(bool loaded) { m_fullyLoaded = loaded; }

    // Closes what is open and opens the current data set of the system parameter record.
    bool LoadDataSet();
    // LoadDataSet, ending in the empty state when it fails.
    bool SwitchDataSet();
    void SetDataLoaded(bool loaded);
    // Saves the note or style being edited; a read-only data set throws the edit away. False
    // when the save failed or was refused because another save is running.
    bool SaveIt(bool setFocus);
    void doAutoSaveTree();

    // Saves never overlap: a timer, a queued event or a dialog opened inside a save must not
    // start another one over half-written records and trees. An Edit scope is the editor's save
    // (SaveIt) and refuses to start inside any save; a Write scope is one change of records and
    // tree files (a note's save, a move, a delete, an icon change) and refuses to start inside
    // another write, but runs inside the editor's save that asked for it.
    enum class SaveKind
    {
        Edit,
        Write
    };
    class [[nodiscard]] SaveScope
    {
    public:
        SaveScope(DataSetSession& session, SaveKind kind);
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        DataSetSession& m_session;
        SaveKind m_kind;
        bool m_held = false;
    };
    bool saving() const { return m_editSaving || m_writing; }

    // The shown file's tree file is there but could not be read: it is shown empty and nothing
    // is saved over it until it is rebuilt.
    bool currentTreeDamaged() const;
    // Builds the shown file's tree anew from its notes when its tree file is damaged (the
    // damaged file is kept beside it), otherwise puts back notes of the file that no item
    // shows; either way under a folder "Recovered". Tells the user what was done.
    bool RebuildCurrentTree();
    // The present moment as "YYYYMMDDhhmmss" (the damaged file's stamp); tests fix it.
    void setClock(std::function<std::string()> now) { m_now = std::move(now); }
    // Indexes the words of the notes saved since the last call (the window calls it when the
    // user pauses).
    void flushTextIndex();
    void ShowStats();

    // Shows the file of the file list item `fileListIndex`; the styles entry shows the styles.
    void SwitchTrees(int fileListIndex, bool blind = false);
    // Makes the item with that data current (exact, else a case-blind prefix), else the root.
    int ResetBMK(const std::string& itemData, bool warn);

    // The shutdown's part: saves a pending edit and changed trees, stores the bookmark and
    // closes the data set. Nothing when no data set is loaded.
    void CloseForShutdown();

    bool dataLoaded() const { return m_dataLoaded; }
    bool readOnly() const { return m_dataSet->IsReadOnly(); }
    int view() const { return m_view; }
    bool noteDirty() const { return m_noteDirty; }
    // Tells the window (SessionWindow::noteModifiedChanged) when the flag really changes.
    void setNoteDirty(bool dirty);
    // The tools that follow the editing state: -1 nothing is being edited, 0 an edit is
    // unsaved. Save and Cancel are on while something is edited; the file's rename and delete
    // are on only while nothing unsaved would be left behind, in the notes view of a writable
    // file other than Deleted Items (delete also needs a file besides the last one).
    void SetSaveButtons(int state);
    const std::string& currentFileKey() const { return m_currentFileKey; }
    // The shown file's default styles for new notes and new folders (valid style ids).
    long defaultNoteStyle() const { return m_defaultNoteStyle; }
    long defaultFolderStyle() const { return m_defaultFolderStyle; }
    // The user chose other defaults for the shown file (the caller stores them).
    void setDefaultNoteStyle(long id) { m_defaultNoteStyle = id; }
    void setDefaultFolderStyle(long id) { m_defaultFolderStyle = id; }

    // The data set's serial counters as read when it opened, and whether a token has taken a
    // number since they were last stored.
    SerialCounters& serialCounters() { return m_serials; }
    bool serialCountersDirty() const { return m_serialsDirty; }
    bool* serialCountersDirtyFlag() { return &m_serialsDirty; }
    // A note was saved: the numbers it took are stored for good.
    void storeSerialCounters();
    // The note was dropped: the numbers it took are given out again.
    void restoreSerialCounters();
    // The data string of the shown item: what the file reopens at.
    std::string bookmark() const;
    const OptionList& options() const { return m_options; }
    void setOptions(OptionList options) { m_options = std::move(options); }

    DataSet& dataSet() { return *m_dataSet; }
    Records& records() { return *m_records; }
    // Seals encrypted notes and holds the key of the open data set; the key is wiped whenever
    // the data set closes.
    NoteSealer& sealer() { return *m_sealer; }
    TreeList& fileList() { return m_fileList; }
    TreeList& styleTree() { return m_styleTree; }
    TreeList& noteTree() { return m_noteTree; }
    UserPort& port() { return m_port; }
    SystemParmsFile& system() { return m_system; }
    const std::string& dataSetPath() const { return m_dataSetPath; }

    // DataSetHooks: what the data set asks of the window while it opens and changes files.
    void setDataSetPanel(const std::string& text) override;
    void setStatusText(const std::string& text) override;
    void setBusy(bool busy) override;
    void modalStarted() override;
    void modalEnded() override;
    void postDelayedEvent(int code) override;
    void parmsWriteFailed() override;
    bool convertDataSet(DataSet& dataSet) override;
    void saveTreeIfAutoSave() override { doAutoSaveTree(); }
    void fileAdded(const std::string& name, const std::string& key) override;
    void fileRemoved(const std::string& key) override;
    void setDeleteFileEnabled(bool enabled) override;
    std::string selectSecondFile() override;
    void saveFileList() override;
    void showFile(const std::string& key) override;

private:
    bool loadFileList();
    void rebuildFileList();
    void afterTreeLoad(TreeList& tree);
    void treeLoadFailed(const std::string& fileName, const std::string& path);
    void placePendingRecords();
    void buildNewFileTree(const std::string& name, const std::string& path);
    void storeBookmark();
    void saveChangedTrees();
    std::string treePath(const std::string& key) const;
    long fileIndexOfKey(const std::string& key) const;
    long validStyle(const std::string& stored);

    UserPort& m_port;
    SystemParmsFile& m_system;
    SessionWindow& m_ui;
    DataSetSettings m_settings;
    std::unique_ptr<DataSet> m_dataSet;
    std::unique_ptr<NoteSealer> m_sealer;
    std::unique_ptr<Records> m_records;
    OptionList m_options;
    TreeList m_fileList;
    TreeList m_styleTree;
    TreeList m_noteTree;
    StyleInstaller m_installStyles;
    std::string m_dataSetPath;
    std::string m_currentFileKey;
    long m_defaultNoteStyle = 0;
    long m_defaultFolderStyle = 0;
    SerialCounters m_serials;
    bool m_serialsDirty = false;
    int m_view = kNotesView;
    bool m_dataLoaded = false;
    bool m_noteDirty = false;
    bool m_fullyLoaded = false;
    bool m_editSaving = false;
    bool m_writing = false;
    std::function<std::string()> m_now;
};

} // namespace norvo
