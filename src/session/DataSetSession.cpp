/*
 * Drives one open data set for the window. It opens and closes the record file through DataSet,
 * and loads the file list, the styles tree and the current file's notes tree. It keeps these, the
 * serial counters and the per-file parameters in step with what the window shows. LoadDataSet
 * closes any previous set, clears all state and loads in a fixed order that ends with SwitchTrees.
 * SwitchTrees saves what changed and loads another file's tree. SaveScope flags prevent an edit
 * save or tree write from starting while another is under way, and the DataSetHooks section passes
 * DataSet's callbacks on to the window or the file list.
 */
#include "session/DataSetSession.h"

#include "dataset/DataSetConversion.h"
#include "dataset/SystemFiles.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "platform/UserPort.h"
#include "session/NotesTree.h"
#include "session/SessionWindow.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStoreStatus.h"
#include "text/LinkWords.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"
#include "time/DayNumber.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace norvo {

namespace {

constexpr const char* kDeletedName = kDeletedItemsTitle;
constexpr int kDeletedPicture = 95;

// Shows the busy pointer for the life of a scope and clears it on every return path, early ones
// included.
class BusyPointer
{
public:
    explicit BusyPointer(SessionWindow& view) : m_view(view) { m_view.setBusy(true); }
    ~BusyPointer() { m_view.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    SessionWindow& m_view;
};

} // namespace

// m_sealer is built from *m_dataSet and m_records from both, so both depend on m_dataSet already
// existing. m_now supplies the stamps used for kept and recovered names.
DataSetSession::DataSetSession(UserPort& port, SystemParmsFile& system, SessionWindow& view,
                               DataSetSettings settings)
    : m_port(port), m_system(system), m_ui(view), m_settings(settings),
      m_dataSet(std::make_unique<DataSet>(port, *this, settings)),
      m_sealer(std::make_unique<NoteSealer>(*m_dataSet, port, settings.legacyKey)),
      m_records(std::make_unique<Records>(*m_dataSet, port, HasLinks, m_sealer.get())),
      m_options(system.parms().options, system.appDir()), m_now([] { return NowStamp(); })
{
}

// An Edit scope is refused whenever saving() reports work under way; a Write scope is refused only
// while another write holds m_writing. A refused scope leaves the flags alone and its destructor
// does nothing, so a nested attempt never clears the outer one's flag.
DataSetSession::SaveScope::SaveScope(DataSetSession& session, SaveKind kind)
    : m_session(session), m_kind(kind)
{
    bool& flag = kind == SaveKind::Edit ? session.m_editSaving : session.m_writing;
    const bool busy = kind == SaveKind::Edit ? session.saving() : session.m_writing;
    if (busy)
        return;
    flag = true;
    m_held = true;
}

DataSetSession::SaveScope::~SaveScope()
{
    if (m_held)
        (m_kind == SaveKind::Edit ? m_session.m_editSaving : m_session.m_writing) = false;
}

DataSetSession::~DataSetSession() = default;

// Gives the set's path plus "/Nrv" plus the key for any key isTreeFileName accepts, and an empty
// string otherwise.
std::string DataSetSession::treePath(const std::string& key) const
{
    return isTreeFileName(key) ? m_dataSetPath + "/Nrv" + key : std::string();
}

// The key's position in the parameter record's file-key list; callers treat values above 0 as a
// 1-based position in the per-file lists.
long DataSetSession::fileIndexOfKey(const std::string& key) const
{
    return FindField1(m_dataSet->parms().fileKeys, key);
}

// The data of the current note item, or of the root when nothing is current; it is stored as the
// bookmark and later handed to ResetBMK.
std::string DataSetSession::bookmark() const
{
    int current = m_noteTree.currentIndex();
    if (current < 0)
        current = 0;
    return m_noteTree.item(current).data;
}

bool DataSetSession::LoadDataSet()
{
    // Returns false without touching anything while an edit save or tree write is in progress.
    if (saving())
        return false;
    BusyPointer busy(m_ui);
    // A pending edit is saved first so that it reaches the old set's record file before that file
    // is closed.
    if (m_noteDirty)
        SaveIt(false);
    if (m_view == kStylesView) {
        m_view = kNotesView;
        m_ui.showView(kNotesView);
    }

    // Trees are saved and the bookmark is read while the old set is still open, because
    // CloseDataSet takes the bookmark.
    if (m_dataSet->isOpen()) {
        saveChangedTrees();
        m_dataSet->CloseDataSet(bookmark());
    }
    // All per-set state is cleared before the new set is looked up, so every failed return below
    // leaves an empty session.
    m_sealer->forget();
    SetDataLoaded(false);
    m_currentFileKey.clear();
    m_noteTree.clear();
    m_styleTree.clear();
    m_fileList.clear();
    m_records->noteBuffer() = NoteRecord{};

    DataSetEntry entry;
    // A currentDataSet of 0 means no data set is chosen.
    if (m_system.parms().currentDataSet == 0 || !m_system.currentDataSet(entry))
        return false;
    m_dataSetPath = entry.path;
    if (!m_dataSet->OpenDataSetParms(m_dataSetPath))
        return false;
    if (!m_dataSet->OpenNoteFile(m_system)) {
        SetDataLoaded(false);
        return false;
    }
    m_options = OptionList(m_system.parms().options, m_system.appDir());
    (void)m_serials.read(m_dataSet->store());
    m_serialsDirty = false;

    if (!loadFileList()) {
        // A damaged list is kept beside the new one: the list is made again from the
        // parameter record, which names every file, so only its order and pictures are lost.
        const std::string listPath = m_dataSet->treeFilePath("Trees");
        // Only a list the store reports as damaged is renamed and reported. A list that is simply
        // missing, or one whose rename fails, is still rebuilt, without a message.
        if (const std::string damage = m_dataSet->treeDamage(listPath); !damage.empty()) {
            const std::string kept = listPath + ".damaged-" + m_now();
            std::error_code error;
            std::filesystem::rename(listPath, kept, error);
            if (!error) {
                m_dataSet->clearTreeDamaged(listPath);
                m_port.showMessage("The file list " + listPath + " could not be read (" + damage +
                                       "). It was made again from the data set's files; the "
                                       "damaged list is kept as " +
                                       kept,
                                   MsgCode::OkExclamation, kProgramTitle);
            }
        }
        rebuildFileList();
    }
    (void)EnsureSystemFile(*m_dataSet, m_fileList, kDeletedKey, kDeletedName, kDeletedPicture);

    std::string stylesPath;
    if (!LoadTreeFile(*m_dataSet, m_styleTree, kStylesKey, stylesPath)) {
        m_port.showMessage("Unable to load DataSet - " + m_dataSetPath, MsgCode::OkInformation,
                           kProgramTitle);
        // Left open, the record file would keep its update lock with nothing shown.
        m_dataSet->CloseDataSet(std::string());
        m_fileList.clear();
        return false;
    }
    if (m_installStyles)
        m_installStyles(*this);
    // Styles with negative record numbers, the standard ones, are shown in bold; index 0 is the
    // root and is skipped.
    for (int i = 1; i < m_styleTree.count(); ++i)
        m_styleTree.setBold(i, m_styleTree.item(i).value < 0);
    m_fileList.setSorted(0, true);
    m_ui.setDeleteFileEnabled(m_fileList.count() > 3);

    DataSetParms& parms = m_dataSet->parms();
    // A currentFile below 1 counts as the first file. If its key is not in the list, index 2 is
    // used, or the last item of a shorter list: a two-item list picks index 1.
    const std::string key = m_dataSet->fileKey(parms.currentFile < 1 ? 1 : parms.currentFile);
    int index = key.empty() ? -1 : m_fileList.findData(key);
    if (index < 0)
        index = m_fileList.count() > 2 ? 2 : m_fileList.count() - 1;
    m_fileList.setCurrentIndex(index);
    // Stray records are placed before SwitchTrees, so the recovered notes are already in the tree
    // when it loads.
    placePendingRecords();
    SwitchTrees(index);
    SetDataLoaded(true);
    // Saving a large note must not wait for its words to be indexed: that happens when the
    // user pauses (the window calls flushTextIndex), before any search and at the close.
    if (!m_dataSet->IsReadOnly())
        (void)m_dataSet->store().setLazyTextIndex(true);
    return true;
}

// Only for a loaded, writable set, which is where lazy indexing was switched on.
void DataSetSession::flushTextIndex()
{
    if (m_dataLoaded && !m_dataSet->IsReadOnly())
        (void)m_dataSet->store().flushTextIndex();
}

bool DataSetSession::SwitchDataSet()
{
    if (!LoadDataSet()) {
        SetDataLoaded(false);
        return false;
    }
    return true;
}

void DataSetSession::SetDataLoaded(bool loaded)
{
    // The window hears only of real changes between loaded and not loaded.
    if (loaded == m_dataLoaded)
        return;
    m_dataLoaded = loaded;
    const bool writable = loaded && !m_dataSet->IsReadOnly();
    m_ui.applyDataLoaded(loaded, writable);
    if (!loaded) {
        if (m_view == kStylesView) {
            m_view = kNotesView;
            m_ui.showView(kNotesView);
        }
        m_ui.clearEditor();
        m_noteTree.clear();
        m_ui.setCaption(kProgramTitle);
    } else if (m_fullyLoaded) {
        m_ui.postDelayedEvent(KeyHook::kRefreshStats);
    }
}

void DataSetSession::setNoteDirty(bool dirty)
{
    if (dirty == m_noteDirty)
        return;
    m_noteDirty = dirty;
    m_ui.noteModifiedChanged(dirty);
}

// A state of -1 turns off Save and Cancel; a state of 0 turns off the rename and delete file
// commands.
void DataSetSession::SetSaveButtons(int state)
{
    m_ui.setToolEnabled("btnSave", state != -1);
    m_ui.setToolEnabled("btnCancel", state != -1);
    const bool fileCommands = state != 0 && m_view == kNotesView && m_dataLoaded && !readOnly() &&
                              m_currentFileKey != kDeletedKey;
    m_ui.setToolEnabled("mnuChgName", fileCommands);
    // The file list's root, the styles, Deleted Items and the one file that must stay.
    m_ui.setToolEnabled("mnuDeleteFile", fileCommands && m_fileList.count() != 4);
}

bool DataSetSession::SaveIt(bool setFocus)
{
    SaveScope scope(*this, SaveKind::Edit);
    // Returns false when another save already holds the scope.
    if (!scope)
        return false;
    // On a read-only set the edit is dropped and reported as saved, so callers carry on as though
    // it succeeded.
    if (m_dataSet->IsReadOnly()) {
        m_ui.discardEdit();
        setNoteDirty(false);
        return true;
    }
    const bool saved = m_ui.saveEdit();
    if (saved)
        setNoteDirty(false);
    if (setFocus)
        m_ui.focusTree();
    return saved;
}

void DataSetSession::storeSerialCounters()
{
    if (!m_serialsDirty || !m_dataSet->isOpen())
        return;
    // The dirty mark is cleared only on kStoreOk, so a read-only store or a failed write leaves
    // the counters marked for a later write or a restore.
    if (m_serials.write(m_dataSet->store()) == kStoreOk)
        m_serialsDirty = false;
}

void DataSetSession::restoreSerialCounters()
{
    if (!m_serialsDirty || !m_dataSet->isOpen())
        return;
    (void)m_serials.read(m_dataSet->store());
    m_serialsDirty = false;
}

void DataSetSession::doAutoSaveTree()
{
    // Not while saving, and never for the Styles view, which has no current file key.
    if (!m_options.autoSaveTree() || !m_dataSet->isOpen() || m_currentFileKey.empty() || saving())
        return;
    // A tree of a million notes takes tens of megabytes to write: an opened folder is worth it,
    // a tree that would come out the same is not.
    if (!m_noteTree.differsFromFile())
        return;
    BusyPointer busy(m_ui);
    (void)SaveNoteTreeFile(*m_dataSet, m_noteTree, treePath(m_currentFileKey));
}

void DataSetSession::ShowStats()
{
    // The line is cleared first so that it stays empty when any condition below returns early.
    m_ui.setDateLine("");
    const NoteRecord& note = m_records->noteBuffer();
    if (note.number == 0 || !m_options.showNoteDates() || !m_dataLoaded || m_view != kNotesView)
        return;
    // Dates in the desktop's short form; a field that is not a date is shown as stored.
    const auto shortDate = [](const std::string& stamp) {
        // The first eight characters are the date part of the stamp.
        return FormatStamp(stamp.substr(0, 8), "Short Date");
    };

    if (!note.reminder.empty()) {
        std::string text = shortDate(note.reminder);
        // A 12-character reminder also carries a time, shown after two blanks.
        if (note.reminder.size() == 12)
            text += "  " + FormatStamp(note.reminder, "hh:mmAM/PM");
        m_ui.setReminderPanel(text, true);
    } else if (!m_noteDirty) {
        m_ui.setReminderPanel("", false);
    }

    std::string line;
    if (!note.created.empty())
        line += "Note Created: " + shortDate(note.created);
    if (!note.modified.empty())
        line += "   Modified: " + shortDate(note.modified);
    if (!note.lastLink.empty())
        line += "   Last Link: " + shortDate(note.lastLink);
    m_ui.setDateLine(line);
}

// Writes only trees whose changed() flag is set, and nothing while a save is under way.
void DataSetSession::saveChangedTrees()
{
    if (!m_dataSet->isOpen() || saving())
        return;
    if (m_noteTree.changed() && !m_currentFileKey.empty())
        (void)SaveNoteTreeFile(*m_dataSet, m_noteTree, treePath(m_currentFileKey));
    if (m_styleTree.changed())
        (void)SaveTreeFile(*m_dataSet, m_styleTree, treePath(kStylesKey));
}

// The bookmark goes into the current file's position in fileBookmarks; a key not found in the file
// list stores nothing.
void DataSetSession::storeBookmark()
{
    if (m_currentFileKey.empty())
        return;
    const long position = fileIndexOfKey(m_currentFileKey);
    if (position > 0) {
        DataSetParms& parms = m_dataSet->parms();
        parms.fileBookmarks = PutField1(parms.fileBookmarks, position, bookmark());
    }
}

// A stored number is kept only when a record of exactly that number exists. Otherwise the first
// style in the tree (item 1) is used, or 0 when the tree holds only its root.
long DataSetSession::validStyle(const std::string& stored)
{
    if (!stored.empty() && m_records->RecordExistsExactly(stored))
        return std::atol(stored.c_str());
    return m_styleTree.count() > 1 ? static_cast<long>(m_styleTree.item(1).value) : 0;
}

void DataSetSession::SwitchTrees(int fileListIndex, bool blind)
{
    if (!m_fileList.isValidIndex(fileListIndex) || saving())
        return;
    const TreeItem picked = m_fileList.item(fileListIndex);
    if (m_noteDirty)
        SaveIt(false);

    BusyPointer busy(m_ui);
    saveChangedTrees();
    m_ui.showFileSelector(picked.text, picked.picture);
    // With no open set, only the file selector changes.
    if (!m_dataSet->isOpen())
        return;

    // Before the Styles view takes over, the notes tree is saved if needed and the bookmark is
    // stored; choosing Styles again does nothing.
    if (picked.data == kStylesKey) {
        if (m_view == kStylesView)
            return;
        m_ui.setCaption(kProgramTitle);
        doAutoSaveTree();
        storeBookmark();
        m_view = kStylesView;
        m_ui.showView(kStylesView);
        return;
    }
    if (m_view == kStylesView) {
        m_view = kNotesView;
        m_ui.showView(kNotesView);
    } else {
        // The bookmark is not stored on leaving the Styles view, because it was stored on entering
        // it.
        storeBookmark();
    }

    DataSetParms& parms = m_dataSet->parms();
    m_currentFileKey = picked.data;
    const long position = fileIndexOfKey(m_currentFileKey);
    std::string stored;
    if (position > 0) {
        parms.currentFile = static_cast<std::int16_t>(position);
        const std::string noteStyle = GetField1(parms.fileNoteStyles, position);
        m_defaultNoteStyle = validStyle(noteStyle);
        // A default style that no longer names a record is written back as the replacement, so a
        // deleted style "57" becomes, for example, the first style's number.
        if (std::to_string(m_defaultNoteStyle) != noteStyle)
            parms.fileNoteStyles =
                PutField1(parms.fileNoteStyles, position, std::to_string(m_defaultNoteStyle));
        const std::string folderStyle = GetField1(parms.fileFolderStyles, position);
        m_defaultFolderStyle = validStyle(folderStyle);
        if (std::to_string(m_defaultFolderStyle) != folderStyle)
            parms.fileFolderStyles =
                PutField1(parms.fileFolderStyles, position, std::to_string(m_defaultFolderStyle));
        stored = GetField1(parms.fileBookmarks, position);
    }

    const std::string path = treePath(m_currentFileKey);
    bool loaded = false;
    // An existing tree file is loaded; a missing one gets a fresh tree with only its root.
    if (std::filesystem::exists(path)) {
        std::string used;
        loaded = LoadTreeFile(*m_dataSet, m_noteTree, m_currentFileKey, used);
        if (loaded)
            afterTreeLoad(m_noteTree);
        else
            treeLoadFailed(picked.text, path);
        // A failed load still counts when the tree holds items, as it does after treeLoadFailed's
        // rebuild, so the bookmark can be restored.
        loaded = loaded || m_noteTree.count() > 0;
    } else {
        buildNewFileTree(picked.text, path);
    }
    // blind leaves the selection where the load put it.
    if (!blind && loaded)
        (void)ResetBMK(stored, false);
}

bool DataSetSession::currentTreeDamaged() const
{
    return !m_currentFileKey.empty() && !m_dataSet->treeDamage(treePath(m_currentFileKey)).empty();
}

void DataSetSession::treeLoadFailed(const std::string& fileName, const std::string& path)
{
    m_ui.beep();
    std::string text = "The tree file of \"" + fileName + "\" (" + path +
                       ") cannot be read: " + m_dataSet->treeDamage(path) +
                       ".\n\nThe notes of the file are safe in the record file, but the file is "
                       "shown empty and nothing is saved over its tree file.";
    // A read-only set can only be told about the damage; the offer to rebuild needs a writable
    // set.
    if (m_dataSet->IsReadOnly()) {
        m_port.showMessage(text, MsgCode::OkExclamation, kProgramTitle);
        return;
    }
    text += "\n\nRebuild the tree from the file's notes now? They are put in a folder \"" +
            std::string(kRecoveredFolderText) +
            "\"; the damaged file is kept beside the new one. (Later: Rebuild Tree "
            "from Notes.)";
    if (m_port.showMessage(text, MsgCode::YesNoInformation, kProgramTitle) == Answer::Yes)
        (void)RebuildCurrentTree();
}

bool DataSetSession::RebuildCurrentTree()
{
    if (!m_dataSet->isOpen() || m_dataSet->IsReadOnly() || m_currentFileKey.empty() ||
        m_view != kNotesView)
        return false;
    // Holding the Write scope keeps any other tree write from running during the rebuild.
    SaveScope scope(*this, SaveKind::Write);
    if (!scope)
        return false;
    BusyPointer busy(m_ui);
    const int entry = m_fileList.findData(m_currentFileKey);
    const std::string name = entry >= 0 ? m_fileList.item(entry).text : m_currentFileKey;
    const std::string path = treePath(m_currentFileKey);
    // A damaged tree file is rebuilt whole and then reloaded; an intact tree only has missing
    // notes added to it.
    if (currentTreeDamaged()) {
        const TreeRecovery rebuilt =
            RebuildTreeFile(*m_dataSet, *m_records, m_currentFileKey, name, m_now());
        if (!rebuilt) {
            // A refused record number has been told by its fatal message.
            if (m_dataSet->parmsWriteFailed())
                return false;
            m_port.showMessage("The tree of \"" + name +
                                   "\" could not be rebuilt: " + rebuilt.message,
                               MsgCode::OkExclamation, kProgramTitle);
            return false;
        }
        std::string used;
        if (!LoadTreeFile(*m_dataSet, m_noteTree, m_currentFileKey, used))
            return false;
        afterTreeLoad(m_noteTree);
        (void)ResetBMK(std::string(), false);
        m_port.showMessage("The tree of \"" + name +
                               "\" was rebuilt: " + std::to_string(rebuilt.placed) +
                               " notes are in the folder \"" + kRecoveredFolderText +
                               "\". The damaged tree file is kept as " + rebuilt.keptAs,
                           MsgCode::OkInformation, kProgramTitle);
        return true;
    }
    // An intact but empty tree has nowhere to place notes.
    if (m_noteTree.count() == 0)
        return false;
    const TreeRecovery placed =
        PlaceStrayRecords(*m_dataSet, *m_records, m_noteTree, m_currentFileKey, m_now());
    if (!placed) {
        // A failed parameter write has already ended the program through parmsWriteFailed, so no
        // second message is shown.
        if (!m_dataSet->parmsWriteFailed())
            m_port.showMessage(placed.message, MsgCode::OkExclamation, kProgramTitle);
        return false;
    }
    // The tree is saved only when something was placed in it.
    if (placed.placed > 0) {
        const AtomicFile::Result saved = SaveNoteTreeFile(*m_dataSet, m_noteTree, path);
        if (!saved) {
            m_port.showMessage("The tree of \"" + name +
                                   "\" could not be saved: " + WriteFailureText(saved),
                               MsgCode::OkExclamation, kProgramTitle);
            return false;
        }
    }
    m_port.showMessage(placed.placed == 0
                           ? "Every note of \"" + name + "\" is in its tree."
                           : std::to_string(placed.placed) + " notes of \"" + name +
                                 "\" were put in the folder \"" + kRecoveredFolderText + "\".",
                       MsgCode::OkInformation, kProgramTitle);
    return true;
}

// For each key the store marks pending, the mark is cleared when the tree file is missing, or once
// its strays are placed and the tree is saved. A failed placement or a failed save keeps the mark
// for the next load.
void DataSetSession::placePendingRecords()
{
    if (m_dataSet->IsReadOnly())
        return;
    RecordStore& store = m_dataSet->store();
    for (const std::string& key : PendingTrees(store)) {
        const std::string path = treePath(key);
        if (!std::filesystem::exists(path)) {
            (void)ClearTreePending(store, key);
            continue;
        }
        TreeList tree;
        std::string used;
        // A damaged tree stays pending: its rebuild puts every note of the file back.
        if (!LoadTreeFile(*m_dataSet, tree, key, used))
            continue;
        const TreeRecovery placed = PlaceStrayRecords(*m_dataSet, *m_records, tree, key, m_now());
        if (!placed)
            continue;
        if (placed.placed > 0) {
            const AtomicFile::Result saved = SaveTreeFile(*m_dataSet, tree, path);
            if (!saved)
                continue;
            m_port.showMessage(std::to_string(placed.placed) +
                                   " notes saved before the program "
                                   "stopped were missing from their tree; they are in the "
                                   "folder \"" +
                                   std::string(kRecoveredFolderText) + "\" of \"" +
                                   m_dataSet->fileName(fileIndexOfKey(key)) + "\".",
                               MsgCode::OkInformation, kProgramTitle);
        }
        (void)ClearTreePending(store, key);
    }
}

// The new tree holds only a sorted root and is saved at once, so the file exists from then on.
void DataSetSession::buildNewFileTree(const std::string& name, const std::string& path)
{
    m_noteTree.clear();
    const int root = m_noteTree.addItem(name);
    m_noteTree.setData(root, RootItemData());
    m_noteTree.setSorted(root, true);
    m_noteTree.setCurrentIndex(root);
    (void)SaveTreeFile(*m_dataSet, m_noteTree, path);
}

void DataSetSession::afterTreeLoad(TreeList& tree)
{
    if (tree.count() == 0)
        return;
    // The root's level-2 field 2 marks the tree's format. "Z" sorts every folder, and any value
    // other than "Z2" is rewritten to "Z2", so the conversion runs only once.
    const std::string rootKind = GetField2(tree.item(0).data, 2);
    const bool converting = rootKind == "Z";
    if (converting)
        tree.setSorted(0, true);
    if (rootKind != "Z2")
        tree.setData(0, PutField2(tree.item(0).data, 2, "Z2"));
    for (int i = 0; i < tree.count(); ++i) {
        if (IsFolder(tree, i)) {
            tree.setBold(i, true);
            if (converting)
                tree.setSorted(i, true);
            else if (i > 0 && !tree.item(i).sorted && tree.item(i).pictureNumber <= 9)
                FixItemPicture(tree, i);
        }
        // An item with a picture of its own shows it.
        if (tree.item(i).pictureNumber > 0)
            tree.setPicture(i, tree.item(i).pictureNumber);
    }
}

int DataSetSession::ResetBMK(const std::string& itemData, bool warn)
{
    int index = 0;
    if (!itemData.empty()) {
        // An exact match of the item data is tried first, then a prefix match that ignores case.
        index = m_noteTree.findData(itemData);
        if (index < 0)
            index = m_noteTree.findData(itemData, TreeList::Match::PrefixIgnoreCase);
        if (index < 0) {
            // A missing item falls back to the root; data starting with '+' never triggers the
            // message.
            if (warn && itemData.front() != '+')
                m_port.showMessage("Selected Note has been deleted or moved",
                                   MsgCode::OkInformation, kProgramTitle);
            index = 0;
        }
    }
    // Only an empty tree gives -1.
    if (!m_noteTree.isValidIndex(index))
        return -1;
    // The item's folders open so that it can be seen.
    for (int up = m_noteTree.parent(index); up >= 0; up = m_noteTree.parent(up))
        m_noteTree.setExpanded(up, true);
    m_noteTree.setExpanded(index, true);
    m_noteTree.clearSelection();
    m_noteTree.setSelected(index, true);
    m_noteTree.setCurrentIndex(index);
    return index;
}

void DataSetSession::CloseForShutdown()
{
    if (!m_dataLoaded || !m_dataSet->isOpen())
        return;
    // An edit is saved before the trees, and the trees before the set is closed with its bookmark.
    if (m_noteDirty)
        SaveIt(false);
    else
        doAutoSaveTree();
    saveChangedTrees();
    m_dataSet->CloseDataSet(bookmark());
    m_sealer->forget();
}

bool DataSetSession::loadFileList()
{
    std::string used;
    return LoadTreeFile(*m_dataSet, m_fileList, std::string(kFileListTreeName), used);
}

// Rebuilds the list as a root "All Files" with " Styles" and one child per file, from 1 to
// fileCount in the parameter record's order, then sorts and saves it.
void DataSetSession::rebuildFileList()
{
    m_fileList.clear();
    const int root = m_fileList.addItem("All Files");
    const int styles = m_fileList.addChild(root, " Styles");
    m_fileList.setData(styles, kStylesKey);
    for (long i = 1; i <= m_dataSet->fileCount(); ++i) {
        const int item = m_fileList.addChild(root, m_dataSet->fileName(i));
        m_fileList.setData(item, m_dataSet->fileKey(i));
    }
    m_fileList.setSorted(root, true);
    m_fileList.setExpanded(root, true);
    saveFileList();
}

// ---- DataSetHooks ------------------------------------------------------------------------

void DataSetSession::setDataSetPanel(const std::string& text)
{
    m_ui.setDataSetPanel(text);
}

void DataSetSession::setStatusText(const std::string& text)
{
    m_ui.setStatusText(text);
}

void DataSetSession::setBusy(bool busy)
{
    m_ui.setBusy(busy);
}

void DataSetSession::modalStarted()
{
    m_ui.modalStarted();
}

void DataSetSession::modalEnded()
{
    m_ui.modalEnded();
}

void DataSetSession::postDelayedEvent(int code)
{
    // The data set posts only the window's own codes (a layout after a conversion).
    m_ui.postDelayedEvent({CodeQueue::Subclass, code});
}

void DataSetSession::parmsWriteFailed()
{
    // Ending the program here is why RebuildCurrentTree stays silent after a failed parameter
    // write.
    m_ui.endProgram();
}

bool DataSetSession::convertDataSet(DataSet& dataSet)
{
    return ConvertDataSet(m_port, dataSet, m_system.appDir(), m_settings.storePassword, this);
}

// The new file goes under the root, becomes the current item and is saved with the list at once.
void DataSetSession::fileAdded(const std::string& name, const std::string& key)
{
    const int item = m_fileList.addChild(0, name);
    m_fileList.setData(item, key);
    m_fileList.setCurrentIndex(item);
    saveFileList();
}

void DataSetSession::fileRemoved(const std::string& key)
{
    const int item = m_fileList.findData(key);
    // The root, index 0, is never removed.
    if (item > 0)
        m_fileList.removeItem(item);
}

void DataSetSession::setDeleteFileEnabled(bool enabled)
{
    m_ui.setDeleteFileEnabled(enabled);
}

std::string DataSetSession::selectSecondFile()
{
    // Uses the same choice as LoadDataSet's fallback: index 2, or the last item of a shorter list;
    // an empty list gives "".
    const int item = m_fileList.count() > 2 ? 2 : m_fileList.count() - 1;
    if (item < 0)
        return {};
    m_fileList.setCurrentIndex(item);
    return m_fileList.item(item).data;
}

void DataSetSession::saveFileList()
{
    (void)SaveTreeFile(*m_dataSet, m_fileList, treePath(std::string(kFileListTreeName)));
}

void DataSetSession::showFile(const std::string& key)
{
    const int item = m_fileList.findData(key);
    // A key that is not in the list does nothing.
    if (item >= 0) {
        m_fileList.setCurrentIndex(item);
        SwitchTrees(item);
    }
}

} // namespace norvo
