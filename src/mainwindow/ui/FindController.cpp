/*
 * Connects the main window's find commands to the search dialog (frmSrch1), the results window
 * (frmSrch3) and the Search & Replace dialog (frmSRx), and serves both FindHost and ReplaceHost
 * over the shared MainParts. The three windows are made on first use and held by QPointer, and the
 * results window is always made together with the search dialog. m_available records whether
 * results exist and makes Show, Prior and Next beep until they do. Found notes, whether saved as a
 * list or dropped on the notes tree, go through copyNotes, which builds interchange items and
 * imports them into the current file's tree. The replace walk keeps the data strings of the
 * selected notes in m_walk; prepareSelectedNotes fills it and openNote visits it.
 */
#include "mainwindow/ui/FindController.h"

#include "dataset/Interchange.h"
#include "dataset/Records.h"
#include "find/TextReplace.h"
#include "find/ui/frmSrch1.h"
#include "find/ui/frmSrch3.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "platform/UserPort.h"
#include "records/RecordString.h"
#include "records/StylePaths.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/TreeItems.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "widgets/ui/WindowPlacement.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextCursor>
#include <unordered_set>

namespace norvo {

namespace {

// Style numbers handed to NewFile as the note style and the folder style of a newly made
// saved-lists file.
constexpr long kListNoteStyle = -104;
constexpr long kListFolderStyle = -102;

} // namespace

// Only a reference is kept, so the parts must outlive the controller.
FindController::FindController(MainParts& parts) : m_parts(parts) {}

// The windows are the main window's children and go with it.
FindController::~FindController() = default;

void FindController::addCommands(CommandRouter& router)
{
    // Each command is added under both its toolbar button name and its key name, so either one
    // reaches the same handler.
    for (const char* tool : {"btnSearch", "keyFind"})
        router.add(QString::fromLatin1(tool), [this] { Find(); });
    for (const char* tool : {"btnFound", "keyFound"})
        router.add(QString::fromLatin1(tool), [this] { ShowFound(); });
    for (const char* tool : {"btnPriorFnd", "keyPriorFnd"})
        router.add(QString::fromLatin1(tool), [this] { PriorFound(); });
    for (const char* tool : {"btnNextFnd", "keyNextFnd"})
        router.add(QString::fromLatin1(tool), [this] { NextFound(); });
    for (const char* tool : {"btnSrchRep", "keySrchRep"})
        router.add(
            QString::fromLatin1(tool), [this] { SearchReplace(frmSRx::SearchReplace); },
            kNotesView);
    router.add(
        QStringLiteral("btnClean"), [this] { SearchReplace(frmSRx::CleanText); }, kNotesView);
}

void FindController::connectWindow()
{
    // Dropped data of the found-notes type is one record key per line. Empty lines are skipped, so
    // "k1\nk2\n" splits into "k1", "k2" and "" and gives the keys {k1, k2}.
    m_parts.treeUi->setDropHandler(QString::fromLatin1(frmSrch3::kFoundNotesMime),
                                   [this](int target, const QByteArray& data) {
                                       std::vector<std::string> keys;
                                       for (const QByteArray& line : data.split('\n'))
                                           if (!line.isEmpty())
                                               keys.push_back(line.toStdString());
                                       return dropFoundNotes(target, keys);
                                   });
    // Each load or close of a data set resets the find windows through dataLoaded.
    m_parts.windowUi->onDataLoaded([this](bool loaded) { dataLoaded(loaded); });
}

frmSrch3& FindController::resultsWindow()
{
    (void)searchDialog();
    return *m_results;
}

frmSrch1& FindController::searchDialog()
{
    if (!m_dialog) {
        // The results window is made first because the dialog is given a reference to it.
        m_results = new frmSrch3(*this, *m_parts.port, m_parts.window);
        m_dialog = new frmSrch1(*this, *m_results, m_parts.window);
    }
    return *m_dialog;
}

void FindController::dataLoaded(bool /*loaded*/)
{
    // The results and the selections belong to the data set that was open.
    if (m_results)
        m_results->clearResults();
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->resetSubSets();
    }
    // Show, Prior and Next beep until a new search produces results.
    setSearchButtons(false);
}

void FindController::Find()
{
    // With no data set open the command does nothing, not even beep.
    if (!m_parts.session->dataLoaded())
        return;
    frmSrch3& results = resultsWindow();
    if (results.isVisible())
        results.hide();
    QString selected;
    // A selection is offered as the search text only in notes view with the live section box
    // visible; otherwise Init gets an empty string.
    if (m_parts.session->view() == kNotesView) {
        NoteEditor* editor = m_parts.window->noteEditor();
        if (editor && editor->liveBox() && editor->liveBox()->isVisible())
            selected = editor->liveBox()->textCursor().selectedText();
    }
    frmSrch1& dialog = searchDialog();
    dialog.Init(selected);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // A selection that is blank or only whitespace counts as none, and focus goes to the cboSrch_0
    // box. Otherwise it goes to cmd_1.
    const QString focus =
        selected.trimmed().isEmpty() ? QStringLiteral("cboSrch_0") : QStringLiteral("cmd_1");
    if (auto* widget = dialog.findChild<QWidget*>(focus))
        widget->setFocus();
}

void FindController::ShowFound()
{
    // m_available is set only by setSearchButtons.
    if (!m_available) {
        m_parts.windowUi->beep();
        return;
    }
    frmSrch3& results = resultsWindow();
    results.show();
    results.raise();
    results.activateWindow();
}

void FindController::PriorFound()
{
    if (!m_available) {
        m_parts.windowUi->beep();
        return;
    }
    resultsWindow().ShowPriorFound();
}

void FindController::NextFound()
{
    if (!m_available) {
        m_parts.windowUi->beep();
        return;
    }
    resultsWindow().ShowNextFound();
}

// ---- FindHost ----------------------------------------------------------------------------

RecordStore* FindController::store()
{
    DataSetSession& session = *m_parts.session;
    // A null store tells the find windows that there is nothing to search.
    if (!session.dataLoaded())
        return nullptr;
    // Notes saved a moment ago are found too.
    session.flushTextIndex();
    return &session.dataSet().store();
}

std::vector<FindFile> FindController::files()
{
    std::vector<FindFile> files;
    const TreeList& list = m_parts.session->fileList();
    // Entry 0 of the file list is skipped. Entries with empty data and the styles file are left
    // out, so only note files are offered.
    for (int i = 1; i < list.count(); ++i) {
        const TreeItem& item = list.item(i);
        if (!item.data.empty() && item.data != DataSetSession::kStylesKey)
            files.push_back({item.data, item.text});
    }
    return files;
}

std::string FindController::currentFileKey()
{
    return m_parts.session->currentFileKey();
}

DataSetParms& FindController::parms()
{
    return m_parts.session->dataSet().parms();
}

bool FindController::writeParms()
{
    return m_parts.session->dataSet().WriteDataSetParms();
}

void FindController::setSearchButtons(bool available)
{
    // The flag and the main window's buttons are set together, so the two always agree.
    m_available = available;
    m_parts.window->setSearchButtons(available);
}

void FindController::openResult(const std::string& fileKey, const std::string& itemData,
                                const std::string& findWord)
{
    DataSetSession& session = *m_parts.session;
    if (!session.dataLoaded())
        return;
    NotesTree& notes = *m_parts.notes;
    // Empty item data means the result row is a file header, not a note.
    if (itemData.empty()) {
        // A file's header: that file, at its bookmark.
        if (fileKey == session.currentFileKey() && session.view() == kNotesView)
            return;
        // The key is looked up again because the file may have been deleted since the search ran.
        int entry = session.fileList().findData(fileKey);
        if (entry < 0) {
            m_parts.port->showMessage("Selected File has been Deleted", MsgCode::OkInformation,
                                      kProgramTitle);
            return;
        }
        // The file list's current entry is set before SwitchTrees, so the list shows the file
        // being opened.
        session.fileList().setCurrentIndex(entry);
        notes.SwitchTrees(entry);
        return;
    }
    notes.GoToItem(fileKey, itemData);
    if (!findWord.empty())
        selectWord(findWord);
}

void FindController::selectWord(const std::string& findWord)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    if (!editor)
        return;
    // Sections are scanned in order, and only the first occurrence in the lowest-numbered section
    // holding the word is selected. For example, with "cat" in sections 2 and 3, section 2 is
    // selected from the offset FindOccurrence returned.
    for (int section = 0; section < editor->sectionCount(); ++section) {
        const std::string text = editor->sectionText(section);
        const std::size_t at = FindOccurrence(text, findWord, 0, false);
        if (at == std::string::npos)
            continue;
        editor->selectRange(section, at, findWord.size());
        return;
    }
}

void FindController::focusMain()
{
    m_parts.window->raise();
    m_parts.window->activateWindow();
}

std::string FindController::prepareSavedLists()
{
    DataSetSession& session = *m_parts.session;
    UserPort& port = *m_parts.port;
    TreeList& files = session.fileList();
    // The saved-lists file is found by its fixed key, not by its name.
    int entry = files.findData(kSavedListsKey);
    std::string name;
    // When the file does not exist, the user must accept the notice and then give a folder name.
    // Cancelling either step returns an empty name before NewFile is ever called.
    if (entry < 0) {
        if (port.showMessage("A file called '**Saved Lists**' will be created to hold the "
                             "data\r\nYou may change the name later if you wish",
                             MsgCode::OkCancel, kProgramTitle) != Answer::Ok)
            return {};
        name = port.askName("Enter Folder Name for Saved List", "");
        if (name.empty())
            return {};
        const std::string key = session.dataSet().NewFile(kSavedListsName, kListNoteStyle,
                                                          kListFolderStyle, kSavedListsKey);
        // An empty key, or a key that is not in the file list, both count as failure.
        entry = key.empty() ? -1 : files.findData(key);
        if (entry < 0)
            return {};
    } else {
        // When the file already exists, only the folder name is asked.
        name = port.askName("Enter Folder Name for Saved List", "");
        if (name.empty())
            return {};
    }
    // The tree switches only when the saved-lists file is not already the current file in notes
    // view.
    if (session.currentFileKey() != kSavedListsKey || session.view() != kNotesView) {
        files.setCurrentIndex(entry);
        m_parts.notes->SwitchTrees(entry, true);
    }
    return name;
}

bool FindController::saveFoundList(const std::vector<FoundNote>& notes)
{
    DataSetSession& session = *m_parts.session;
    // With no data set, a read-only data set or an empty list, it beeps and copies nothing.
    if (!session.dataLoaded() || session.readOnly() || notes.empty()) {
        m_parts.windowUi->beep();
        return false;
    }
    // The open note must be settled first; if that fails, nothing is copied.
    if (!m_parts.notes->SettleOpenNote())
        return false;
    const std::string name = prepareSavedLists();
    if (name.empty())
        return false;
    std::vector<std::string> keys;
    for (const FoundNote& note : notes)
        keys.push_back(note.key);
    // Folder 0 is the tree's root, so the list becomes a new folder at the top level, named as the
    // user gave it.
    const int folder = copyNotes(0, name, keys);
    if (folder < 0)
        return false;
    m_parts.notes->SelectItem(folder);
    return true;
}

bool FindController::dropFoundNotes(int target, const std::vector<std::string>& keys)
{
    DataSetSession& session = *m_parts.session;
    TreeList& tree = session.noteTree();
    // A negative or invalid target, an empty key list or a read-only data set makes it beep.
    if (target < 0 || !tree.isValidIndex(target) || keys.empty() || session.readOnly()) {
        m_parts.windowUi->beep();
        return false;
    }
    if (!m_parts.notes->SettleOpenNote())
        return false;
    // The root (0) or a folder receives the notes itself, and a note passes them to its parent.
    // For example, a drop on note 7 whose parent is folder 3 copies into 3. A negative parent
    // falls back to the root.
    const int folder = target == 0 || IsFolder(tree, target) ? target : tree.parent(target);
    // The empty title means no new folder is made; the notes go straight into the folder.
    const int made = copyNotes(folder < 0 ? 0 : folder, {}, keys);
    if (made < 0)
        return false;
    m_parts.notes->SelectItem(made);
    focusMain();
    return true;
}

int FindController::copyNotes(int folder, const std::string& folderTitle,
                              const std::vector<std::string>& keys)
{
    DataSetSession& session = *m_parts.session;
    TreeList& tree = session.noteTree();
    Records& records = session.records();
    const std::string fileKey = session.currentFileKey();
    const std::string now = NowStamp();
    // The style paths are computed once and used both to encode each record and by the import.
    const StylePathList styles = StylePathsOfTree(session.styleTree().items());

    std::vector<TreeItem> items;
    int level = 0;
    if (!folderTitle.empty()) {
        // A folder as New Folder makes one: the sections of the file's folder style, the
        // title in the first.
        NoteRecord record = FreshImportRecord(fileKey, folderTitle, now);
        NoteRecord style;
        // The default folder style is used only when its record can be read, has sections and is
        // not sealed. Otherwise the fresh record keeps its own sections.
        if (records.ReadRecordByKey(std::to_string(session.defaultFolderStyle()), style) &&
            style.sectionCount > 0 && !style.isSealed()) {
            record.sectionCount = style.sectionCount;
            record.sectionKinds = style.sectionKinds;
            record.sectionLabels = style.sectionLabels;
            record.sectionLinkFlags = style.sectionLinkFlags;
            record.sectionTexts = style.sectionTexts;
            record.setSectionText(1, folderTitle);
            record.setSectionHasLinks(1, false);
        }
        record.title = EscapeDelims(folderTitle);
        record.treeString = PutField2("", 2, "X");
        TreeItem item;
        item.text = folderTitle;
        item.data = RecordToString(record, styles);
        items.push_back(std::move(item));
        // Level 1 places the copied notes under the new folder item. Without a title they stay at
        // level 0.
        level = 1;
    }
    // before counts the new folder item, so a folder with no readable notes still counts as
    // nothing copied.
    const std::size_t before = items.size();
    for (const std::string& key : keys) {
        NoteRecord record;
        // Keys whose record cannot be read are skipped without a message.
        if (!records.ReadRecordByKey(key, record))
            continue;
        TreeItem item;
        item.text = UnescapeDelims(record.title);
        item.level = level;
        item.data = RecordToString(record, styles);
        items.push_back(std::move(item));
    }
    if (items.size() == before) {
        m_parts.windowUi->beep();
        return -1;
    }

    // The data strings of every existing item are recorded so that the new folder can be found
    // after the import as an item whose data was not there before.
    std::unordered_set<std::string> known;
    for (int i = 0; i < tree.count(); ++i)
        known.insert(tree.item(i).data);
    (void)tree.setCurrentIndex(folder);
    InterchangeImport options;
    options.mode = "2";
    options.now = now;
    options.sealer = &session.sealer();
    m_parts.windowUi->setBusy(true);
    const long count = ImportInterchangeItems(session.dataSet(), records, *m_parts.port, styles,
                                              tree, fileKey, items, options);
    m_parts.windowUi->setBusy(false);
    // An import that wrote nothing returns -1 without a beep.
    if (count == 0)
        return -1;
    // Folder pictures are refreshed over the whole tree after the import.
    FixAllFolderPictures(tree);
    if (folderTitle.empty())
        return folder;
    // For example, if the import put the new folder at index 4 and shifted the old items down,
    // item 4 is the first whose data is not in known, so 4 is returned. If no new item is found,
    // the target folder is returned instead.
    for (int i = 0; i < tree.count(); ++i)
        if (!known.count(tree.item(i).data))
            return i;
    return folder;
}

// ---- Search & Replace --------------------------------------------------------------------

frmSRx& FindController::replaceDialog()
{
    if (!m_replace) {
        m_replace = new frmSRx(*this, *m_parts.port, m_parts.window);
        // The dialog opens where it was last closed.
        QObject::connect(m_replace, &QDialog::finished, m_replace, [this] {
            (void)saveWindowPosition(m_replace, *m_parts.settings, "SearchReplace");
        });
    }
    return *m_replace;
}

void FindController::SearchReplace(int mode)
{
    DataSetSession& session = *m_parts.session;
    // Besides a writable data set in notes view, it needs either an editable note or a selection
    // of notes: two or more selected, or a current folder.
    if (!session.dataLoaded() || session.readOnly() || session.view() != kNotesView ||
        (!m_parts.notes->noteEditable() && !notesSelectable())) {
        m_parts.windowUi->beep();
        return;
    }
    frmSRx& dialog = replaceDialog();
    dialog.ShowInit(mode);
    // The saved position is restored only when the dialog is hidden, so reopening a visible dialog
    // does not move it.
    if (!dialog.isVisible())
        restoreWindowPosition(&dialog, *m_parts.settings, "SearchReplace", false);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

int FindController::sectionCount() const
{
    const NoteEditor* editor = m_parts.window->noteEditor();
    // With no editor the count is 0, the text is empty, and showMatch and setSectionText do
    // nothing.
    return editor ? editor->sectionCount() : 0;
}

std::string FindController::sectionText(int section) const
{
    const NoteEditor* editor = m_parts.window->noteEditor();
    return editor ? editor->sectionText(section) : std::string();
}

void FindController::showMatch(int section, std::size_t start, std::size_t length)
{
    if (NoteEditor* editor = m_parts.window->noteEditor())
        editor->selectRange(section, start, length);
}

void FindController::setSectionText(int section, const std::string& text)
{
    if (NoteEditor* editor = m_parts.window->noteEditor())
        editor->replaceSectionText(section, text);
}

void FindController::saveNote()
{
    DataSetSession& session = *m_parts.session;
    if (session.noteDirty())
        (void)session.SaveIt(false);
}

bool FindController::openNote(int index)
{
    // index counts into m_walk; an index outside it gives false.
    if (index < 0 || index >= static_cast<int>(m_walk.size()))
        return false;
    // The walk stores data strings rather than tree indexes, and each one is looked up when it is
    // visited. The result says whether the opened note can be edited.
    const int item = m_parts.session->noteTree().findData(m_walk[static_cast<std::size_t>(index)]);
    if (item < 0)
        return false;
    m_parts.notes->SelectItem(item);
    return m_parts.notes->noteEditable();
}

int FindController::currentSection() const
{
    // Returns -1 with no editor or when the note cannot be edited. For example, editor section 1
    // gives 0.
    const NoteEditor* editor = m_parts.window->noteEditor();
    // The editor counts sections from 1, 0 for none.
    return editor && m_parts.notes->noteEditable() ? editor->currentSection() - 1 : -1;
}

std::string FindController::selectedText() const
{
    const NoteEditor* editor = m_parts.window->noteEditor();
    if (!editor || !editor->liveBox() || currentSection() < 0)
        return {};
    QString text = editor->liveBox()->textCursor().selectedText();
    // QTextCursor::selectedText marks paragraph breaks with U+2029; they become CRLF to match the
    // stored text.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

void FindController::replaceSelection(const std::string& text)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    if (!editor || !editor->liveBox())
        return;
    QString boxText = QString::fromStdString(text);
    // This is the reverse of selectedText: "a\r\nb" is inserted as "a\nb".
    boxText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor = editor->liveBox()->textCursor();
    cursor.insertText(boxText);
    // The cursor is set back so the box's caret follows the inserted text.
    editor->liveBox()->setTextCursor(cursor);
}

std::vector<int> FindController::selectedNotes() const
{
    const TreeList& tree = m_parts.session->noteTree();
    std::vector<int> items;
    // With two or more items selected, every selected item except the root is taken. Otherwise
    // only the current item is taken, if it is not the root.
    if (tree.selectedCount() >= 2) {
        for (int i = 1; i < tree.count(); ++i)
            if (tree.item(i).selected)
                items.push_back(i);
    } else if (tree.currentIndex() > 0) {
        items.push_back(tree.currentIndex());
    }
    // Items whose first data field is "-111" are removed from either list.
    std::erase_if(items, [&tree](int i) { return GetField2(tree.item(i).data, 1) == "-111"; });
    return items;
}

bool FindController::notesSelectable() const
{
    // While a note creation is pending, no notes are selectable.
    if (m_parts.notes->creationPending())
        return false;
    const TreeList& tree = m_parts.session->noteTree();
    if (tree.selectedCount() >= 2)
        return true;
    const int current = tree.currentIndex();
    // A single current item counts only when it is a folder.
    return current > 0 && IsFolder(tree, current);
}

int FindController::prepareSelectedNotes()
{
    const TreeList& tree = m_parts.session->noteTree();
    // The walk is rebuilt on every call.
    m_walk.clear();
    for (int item : selectedNotes())
        m_walk.push_back(tree.item(item).data);
    if (m_walk.empty())
        return 0;
    const int current = tree.currentIndex();
    // If the walk's first note is not the current item, the shown note is saved and the first note
    // opened. If it cannot be found or edited, the result is 0.
    if (current < 0 || tree.item(current).data != m_walk.front()) {
        saveNote();
        if (!openNote(0))
            return 0;
    }
    return static_cast<int>(m_walk.size());
}

NotesReplaceResult FindController::replaceInSelectedNotes(const NotesReplace& request)
{
    DataSetSession& session = *m_parts.session;
    NotesTree& notes = *m_parts.notes;
    TreeList& tree = session.noteTree();
    NotesReplaceResult result;
    // datas and keys run in parallel: keys[i] is the first field of datas[i].
    const std::vector<int> items = selectedNotes();
    std::vector<std::string> datas, keys;
    for (int item : items) {
        datas.push_back(tree.item(item).data);
        keys.push_back(GetField2(tree.item(item).data, 1));
    }
    // With nothing selected, or when the open note cannot be settled, a default result is
    // returned.
    if (keys.empty() || !notes.SettleOpenNote())
        return result;
    NotesReplace stamped = request;
    stamped.now = NowStamp();
    m_parts.windowUi->setBusy(true);
    // The replacement runs on the stored records by key, not through the editor.
    result = ReplaceInNotes(session.dataSet().store(), &session.sealer(), keys, stamped);
    m_parts.windowUi->setBusy(false);
    if (result.status != kStoreOk) {
        session.records().ReportRecordError(result.status, 0, "ReplaceInSelectedNotes");
        return result;
    }
    // Each retitled key renames every selected tree item with that key. Items are found again by
    // their data string.
    for (const auto& [key, title] : result.retitled) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int item = tree.findData(datas[i]);
            if (keys[i] == key && item >= 0)
                tree.setText(item, title);
        }
    }
    // The tree is saved only when at least one title changed.
    if (!result.retitled.empty())
        (void)notes.SaveTree();
    // The last visited note is shown again, as now stored.
    const int last = tree.findData(datas.back());
    if (last >= 0)
        notes.SelectItem(last);
    return result;
}

} // namespace norvo
