/*
 * Drives the styles view, the notes tree and the style defaults through a fake window and a
 * scripted user port, against a data set built on disk. StylesHarness writes the records, tree
 * files and parameters, then builds DataSetSession, NotesTree, StylesView and StyleDefaults around
 * one EditorView. That view plays the editor: it holds the sections being edited and saves them
 * through whichever view is current. Tests answer prompts ahead of time through the port, switch
 * between the styles and notes trees, and check results in memory and in the records and files on
 * disk.
 */
#include "styles/StylesView.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "records/SerialCounters.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "store/RecordStore.h"
#include "styles/StyleCatalog.h"
#include "styles/StyleDefaults.h"
#include "support/DataSetFixture.h"
#include "support/FakeStylesWindow.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace norvo;
using norvo::test::DataSetFixture;

namespace {

// Builds a folder's tree data as number, "X" and default style id joined by kDelim2. The same
// string is the folder record's treeString and its tree item's data, and selectNote and findData
// look folders up by it. Changing the style gives a new string, so tests build it again with the
// new id.
std::string folderData(long number, const std::string& style)
{
    return std::to_string(number) + kDelim2 + "X" + kDelim2 + style;
}

// The window with its section editor: it shows what the core hands it, opens new notes from
// their style (tokens expanded) and saves the edited sections back through the core.
struct EditorView : test::FakeStylesWindow
{
    // Saves through StylesView when the session shows the styles tree; otherwise saves as a note
    // under the fixed title "Typed".
    bool saveEdit() override
    {
        if (session->view() == DataSetSession::kStylesView)
            return styles->SaveStyle(editing, -1, false);
        return notes->SaveNote(title, editing);
    }
    // Counts each call as well as emptying the edited sections.
    void clearEditor() override
    {
        editing.clear();
        ++cleared;
    }
    // Logs each shown style number, so tests can check which style was shown last, and makes its
    // sections the ones being edited.
    void showStyleSections(const NoteRecord& style,
                           const std::vector<NoteSection>& sections) override
    {
        shownStyles.push_back(style.number);
        editing = sections;
    }
    void openNewStyle(const std::vector<NoteSection>& sections) override { editing = sections; }
    // Loads the style with a fixed moment and a formatter that returns the first eight characters
    // of the stamp. A date token in a style, such as "[Date(dd)]", therefore expands to "20250310"
    // whatever its format. openedStyles keeps the id that LoadNewNoteStyle returned.
    void openNewNote(long styleId, bool /*folder*/) override
    {
        const LoadedStyle style = LoadNewNoteStyle(
            *session, styleId, "20250310143005",
            [](const std::string& stamp, const std::string&) { return stamp.substr(0, 8); });
        openedStyles.push_back(style.id);
        editing = style.sections;
    }
    // Logs each call's mode and preselected id, then returns the next queued answer. With nothing
    // queued it returns the preselected id, so a test that queues nothing accepts the chooser's
    // default; tests queue 0 to cancel.
    long pickStyle(int mode, long preselected) override
    {
        picks.push_back({mode, preselected});
        if (answers.empty())
            return preselected;
        const long answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void setStylePanel(const std::string& text) override { stylePanel = text; }
    void setStatusText(const std::string& text) override { status = text; }

    // Set by StylesHarness after it builds the objects; they point into the unique_ptrs that the
    // harness owns.
    DataSetSession* session = nullptr;
    NotesTree* notes = nullptr;
    StylesView* styles = nullptr;
    std::vector<NoteSection> editing;
    std::string title = "Typed";
    int cleared = 0;
    std::vector<long> shownStyles;
    std::vector<long> openedStyles;
    std::vector<std::pair<int, long>> picks;
    std::deque<long> answers;
    std::string stylePanel, status;
};

// Builds a style record filed under kStyleFileKey with one kind-0 section labelled "Title:". The
// base styles' single section is then {0, "Title:", text}, which tests compare the editor against.
NoteRecord styleRecord(long number, const std::string& name, const std::string& text)
{
    NoteRecord r;
    r.number = static_cast<std::int32_t>(number);
    r.fileKey = kStyleFileKey;
    r.title = name;
    r.sectionCount = 1;
    r.setSectionKind(1, 0);
    r.setSectionLabel(1, "Title:");
    r.setSectionText(1, text);
    return r;
}

// The "Work" data set with the styles -104 "Standard Notes" and -102 "Folder" (or, with
// `onlyStyle`, a single style 50 "Only"), and file 00001:
//   0 New File
//   1   Folder   5 X -104
//   2     Beta   6
//   3   Note 12  12
// Record numbers continue at 200; serial counter 3 stands at 7.
struct StylesHarness
{
    // Setup runs in this order: parms, records and counters, tree files, then the session objects.
    // nextRecordNumber 200 makes the first new record 200 and the next one 201, as the tests
    // expect.
    explicit StylesHarness(bool onlyStyle = false)
    {
        fx.parms.nextRecordNumber = 200;
        fx.writeParms();
        {
            // The store is scoped to this block so its handle is closed before the session opens
            // the same data set.
            RecordStore store;
            EXPECT_EQ(store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                    kDefaultStorePassword),
                      kStoreOk);
            std::vector<NoteRecord> records;
            if (onlyStyle) {
                records.push_back(styleRecord(50, "Only", "only text"));
            } else {
                records.push_back(styleRecord(-104, "Standard Notes", "plain"));
                records.push_back(styleRecord(-102, "Folder", "folder"));
            }
            // These are the three note records of file 00001. Only 5 carries folder data, matching
            // the folder item written to the tree file below.
            for (const auto& [number, title] : std::vector<std::pair<long, std::string>>{
                     {5, "Folder"}, {6, "Beta"}, {12, "Note 12"}}) {
                NoteRecord r;
                r.number = static_cast<std::int32_t>(number);
                r.fileKey = "00001";
                r.title = title;
                r.treeString = number == 5 ? folderData(5, "-104") : "";
                r.sectionCount = 1;
                r.setSectionText(1, "body of " + title);
                records.push_back(r);
            }
            for (const NoteRecord& r : records)
                EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
            SerialCounters counters;
            // "[serial#2]" takes counter 3 (digit plus one), so with 7 stored the first ticket
            // made from such a style reads "T-8".
            counters.setValue(3, 7);
            EXPECT_EQ(counters.write(store), kStoreOk);
        }
        // Item 0 is the root of the styles tree, and each child's value is its style id. Standard
        // Notes is item 1 and Folder item 2; later names are sorted in among these, so "Contact"
        // lands at 1 and "Zeta" at 3.
        TreeList styleList;
        styleList.addItem(" Styles");
        if (onlyStyle) {
            styleList.setValue(styleList.addChild(0, "Only"), 50);
        } else {
            styleList.setValue(styleList.addChild(0, "Standard Notes"), -104);
            styleList.setValue(styleList.addChild(0, "Folder"), -102);
        }
        EXPECT_TRUE(styleList.save(fx.dataSetPath + "/Nrv00000").ok);

        // In the note tree, item 0 is the file root, Folder is item 1 with Beta (6) under it, and
        // Note 12 is at the root. Item data are record keys, or folder data for the folder.
        TreeList tree;
        tree.addItem("New File");
        tree.setData(0, RootItemData());
        const int f = tree.addChild(0, "Folder");
        tree.setData(f, folderData(5, "-104"));
        tree.setData(tree.addChild(f, "Beta"), "6");
        tree.setData(tree.addChild(0, "Note 12"), "12");
        EXPECT_TRUE(tree.save(fx.dataSetPath + "/Nrv00001").ok);
        TreeList deleted;
        deleted.addItem("Deleted Items");
        deleted.setData(0, RootItemData());
        EXPECT_TRUE(deleted.save(fx.dataSetPath + "/NrvDELTD").ok);

        // The session comes first because the other three take it. The view gets its pointers
        // before SwitchDataSet and ShowItem run, so a callback into the view during loading finds
        // them set.
        session = std::make_unique<DataSetSession>(port, fx.system, view);
        notes = std::make_unique<NotesTree>(*session, view);
        // The notes tree uses the same fixed moment as EditorView's style loading.
        notes->setClock([] { return std::string("20250310143005"); });
        styles = std::make_unique<StylesView>(*session, view);
        defaults = std::make_unique<StyleDefaults>(*session, view, *notes);
        view.session = session.get();
        view.notes = notes.get();
        view.styles = styles.get();
        EXPECT_TRUE(session->SwitchDataSet());
        notes->ShowItem();
        // Prompts and messages from setup are dropped, so tests see only those their own steps
        // cause.
        port.clear();
    }

    void toStyles()
    {
        // Switches the notes tree to the styles file entry first, then tells StylesView; toNotes
        // does the same for file 00001.
        notes->SwitchTrees(session->fileList().findData(DataSetSession::kStylesKey));
        styles->SetToStyles();
    }
    void toNotes()
    {
        notes->SwitchTrees(session->fileList().findData("00001"));
        styles->SetToNotes();
    }
    TreeList& styleTree() { return session->styleTree(); }
    TreeList& noteTree() { return session->noteTree(); }
    void selectNote(const std::string& data) { notes->SelectItem(noteTree().findData(data)); }
    // Styles are found by item value (their id) and notes by item data string.
    void selectStyle(long id) { styles->SelectItem(styleTree().findValue(id)); }
    // A new style made and saved through the styles view; its id.
    long makeStyle(const std::string& name, const std::vector<NoteSection>& sections)
    {
        // The name is queued before NewStyle asks for it. The id returned is the one now shown,
        // which is 200 for the first style made.
        port.answerName(name);
        EXPECT_TRUE(styles->NewStyle());
        EXPECT_TRUE(styles->SaveStyle(sections, -1, true));
        return styles->shownStyle();
    }
    // Checks the record store, not the tree.
    bool exists(long number) { return StyleRecordExists(session->records(), number); }
    NoteRecord record(long number)
    {
        NoteRecord r;
        EXPECT_TRUE(session->records().ReadRecordByKey(std::to_string(number), r)) << number;
        return r;
    }
    std::unique_ptr<TreeList> saved(const std::string& key)
    {
        // Loads the tree file into a fresh TreeList, so tests see what was written, not the
        // session's copy.
        auto onDisk = std::make_unique<TreeList>();
        EXPECT_TRUE(onDisk->load(fx.dataSetPath + "/Nrv" + key).ok) << key;
        return onDisk;
    }
    std::int64_t storedCounter(int n)
    {
        // Reads the counters stored in the record store, which can differ from the session's
        // in-memory serialCounters() until a note is saved.
        SerialCounters stored;
        (void)stored.read(session->dataSet().store());
        return stored.value(n);
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    EditorView view;
    std::unique_ptr<DataSetSession> session;
    std::unique_ptr<NotesTree> notes;
    std::unique_ptr<StylesView> styles;
    std::unique_ptr<StyleDefaults> defaults;
};

// Four sections of kinds 0, 2 and 1. The last holds a date token, so notes made from this style
// show its expansion.
const std::vector<NoteSection> kContact = {{0, "Name:", ""},
                                           {0, "Phone:", ""},
                                           {2, "Topics", "first\r\nsecond"},
                                           {1, "", "Met on [Date(dd)]"}};

} // namespace

TEST(StylesView, ANewStyleIsSavedSortedAndMakesNewNotesAsTheFileDefault)
{
    StylesHarness h;
    h.toStyles();
    // Before NewStyle the current item is 1, Standard Notes.
    EXPECT_EQ(h.styleTree().currentIndex(), 1);
    h.port.answerName("Contact");
    ASSERT_TRUE(h.styles->NewStyle());
    EXPECT_EQ(h.port.shown().front().text, "Enter Name For New Style");
    // A new style starts with one empty "Note:" section, marks the session dirty, and its tree
    // item holds kNewStyleValue instead of an id.
    EXPECT_EQ(h.view.editing, (std::vector<NoteSection>{{0, "Note:", ""}}));
    EXPECT_TRUE(h.session->noteDirty());
    EXPECT_EQ(h.styleTree().item(h.styleTree().currentIndex()).value, StylesView::kNewStyleValue);
    // Nothing is written before the save.
    EXPECT_FALSE(h.exists(200));

    h.view.editing = kContact;
    // Saving with icon 7 gives the record number 200 and files it under "00000".
    ASSERT_TRUE(h.styles->SaveStyle(h.view.editing, 7, true));
    EXPECT_FALSE(h.styles->creationPending());
    EXPECT_FALSE(h.session->noteDirty());
    const NoteRecord style = h.record(200);
    EXPECT_EQ(style.fileKey, "00000");
    EXPECT_EQ(UnescapeDelims(style.title), "Contact");
    EXPECT_EQ(style.sections(), kContact);
    EXPECT_EQ(style.icon, 7);
    EXPECT_EQ(style.created, "");
    // Sorted in by name, current, shown again and in the tree file.
    EXPECT_EQ(h.styleTree().findValue(200), 1);
    EXPECT_EQ(h.styleTree().currentIndex(), 1);
    EXPECT_EQ(h.view.shownStyles.back(), 200);
    EXPECT_EQ(h.saved("00000")->findValue(200), 1);
    EXPECT_EQ(h.saved("00000")->item(1).pictureNumber, 17);

    // The file's default for new notes: the chooser in mode 2 with the old default.
    h.toNotes();
    // Item 0 is the file root; PopMnuSetStyle(0) there changes the file's default for new notes.
    h.notes->SelectItem(0);
    h.view.answers = {200};
    EXPECT_EQ(h.defaults->PopMnuSetStyle(0), MenuResult::Done);
    EXPECT_EQ(h.view.picks, (std::vector<std::pair<int, long>>{{2, -104}}));
    // The new default is stored as field 1 of fileNoteStyles in the parms on disk.
    EXPECT_EQ(GetField1(h.fx.readParms().fileNoteStyles, 1), "200");
    EXPECT_EQ(h.session->defaultNoteStyle(), 200);
    EXPECT_EQ(h.view.stylePanel, " Style: Contact");

    h.selectNote("12");
    // Note 12 is not inside a folder, so the new note uses the file default, 200.
    ASSERT_TRUE(h.notes->NewNote(0));
    EXPECT_EQ(h.view.openedStyles, (std::vector<long>{200}));
    h.view.editing[0].text = "Ann";
    ASSERT_TRUE(h.notes->SaveNote("Ann", h.view.editing));
    const NoteRecord note = h.record(201);
    EXPECT_EQ(note.fileKey, "00001");
    // The note copies all four sections. Section 4's token was expanded by EditorView's formatter
    // to "20250310".
    ASSERT_EQ(note.sectionCount, 4);
    EXPECT_EQ(note.sectionKind(3), 2);
    EXPECT_EQ(note.sectionLabel(2), "Phone:");
    EXPECT_EQ(note.sectionText(4), "Met on 20250310");
}

TEST(StylesView, AFolderDefaultStyleIsUsedUntilItsStyleIsDeleted)
{
    StylesHarness h;
    h.toStyles();
    const long contact = h.makeStyle("Contact", kContact);
    h.toNotes();
    const std::string folder = folderData(5, "-104");
    h.selectNote(folder);
    h.view.answers = {contact};
    EXPECT_EQ(h.defaults->PopMnuSetStyle(0), MenuResult::Done);
    // On a folder the chooser runs in mode 1, preselecting the folder's current style, -104.
    EXPECT_EQ(h.view.picks, (std::vector<std::pair<int, long>>{{1, -104}}));
    const std::string changed = folderData(5, std::to_string(contact));
    // The new id replaces the folder data's third part in the tree, in record 5 and in the tree
    // file.
    EXPECT_EQ(h.noteTree().currentIndex(), h.noteTree().findData(changed));
    EXPECT_EQ(h.record(5).treeString, changed);
    EXPECT_GT(h.saved("00001")->findData(changed), 0);
    EXPECT_EQ(h.view.stylePanel, " Style: Contact");

    // A note inside the folder takes the folder's style; one outside, the file's.
    h.selectNote("6");
    // Beta is inside Folder, so it takes the folder's style; Note 12 at the root takes the file's,
    // -104.
    EXPECT_EQ(h.defaults->SetUpStyles(), contact);
    ASSERT_TRUE(h.notes->NewNote(0));
    h.notes->CancelEdit();
    h.selectNote("12");
    EXPECT_EQ(h.defaults->SetUpStyles(), -104);
    EXPECT_EQ(h.view.stylePanel, " Style: Standard Notes");

    h.toStyles();
    h.selectStyle(contact);
    // Two Yes answers are queued for the two delete questions.
    h.port.answerMessage(Answer::Yes);
    h.port.answerMessage(Answer::Yes);
    (void)h.styles->DeleteCommand();
    EXPECT_FALSE(h.exists(contact));

    // The folder still names the deleted style: new notes in it fall back to the file's.
    h.toNotes();
    h.selectNote("6");
    // The folder data still names the deleted id, yet SetUpStyles gives -104.
    EXPECT_EQ(h.defaults->SetUpStyles(), -104);
    ASSERT_TRUE(h.notes->NewNote(0));
    EXPECT_EQ(h.view.openedStyles, (std::vector<long>{contact, -104}));
    EXPECT_EQ(h.view.editing, (std::vector<NoteSection>{{0, "Title:", "plain"}}));
}

TEST(StylesView, TheFoldersDefaultOfTheFileAndACancelledChooser)
{
    StylesHarness h;
    h.notes->SelectItem(0);
    h.view.answers = {0};
    // Answer 0 cancels the chooser: the folder default stays -102, and the second call still
    // preselects -102.
    EXPECT_EQ(h.defaults->PopMnuSetStyle(1), MenuResult::Done);
    EXPECT_EQ(GetField1(h.fx.readParms().fileFolderStyles, 1), "-102");
    h.view.answers = {-104};
    EXPECT_EQ(h.defaults->PopMnuSetStyle(1), MenuResult::Done);
    EXPECT_EQ(h.view.picks, (std::vector<std::pair<int, long>>{{3, -102}, {3, -102}}));
    EXPECT_EQ(GetField1(h.fx.readParms().fileFolderStyles, 1), "-104");
    EXPECT_EQ(h.session->defaultFolderStyle(), -104);
    // A cancelled note chooser changes nothing; on a plain note there is no such menu.
    h.view.answers = {0};
    // A cancelled chooser on the root leaves the note default at -104.
    EXPECT_EQ(h.defaults->PopMnuSetStyle(0), MenuResult::Done);
    EXPECT_EQ(h.session->defaultNoteStyle(), -104);
    h.selectNote("12");
    // Note 12 is a plain note, so the call returns Ignored without asking, and picks stays at
    // three.
    EXPECT_EQ(h.defaults->PopMnuSetStyle(0), MenuResult::Ignored);
    EXPECT_EQ(h.view.picks.size(), 3u);
}

TEST(StylesView, SerialNumbersAreStoredWithTheNoteAndGivenBackOnCancel)
{
    StylesHarness h;
    h.toStyles();
    const long ticket = h.makeStyle("Ticket", {{0, "Ticket:", "T-[serial#2]"}});
    h.toNotes();
    h.session->setDefaultNoteStyle(ticket);
    // Selects Note 12, starts a note and returns its first section, where the ticket style's token
    // was expanded.
    const auto newNote = [&] {
        h.selectNote("12");
        EXPECT_TRUE(h.notes->NewNote(0));
        return h.view.editing.at(0).text;
    };

    // Counter 3 stood at 7, so this note takes 8.
    EXPECT_EQ(newNote(), "T-8");
    EXPECT_EQ(h.storedCounter(3), 7); // not before the save
    ASSERT_TRUE(h.notes->SaveNote("first", h.view.editing));
    EXPECT_EQ(h.storedCounter(3), 8);
    // The save stores the counter and clears the dirty mark.
    EXPECT_FALSE(h.session->serialCountersDirty());

    EXPECT_EQ(newNote(), "T-9");
    // Cancel gives 9 back: the in-memory counter returns to 8 and the next note gets 9 again.
    h.notes->CancelEdit();
    EXPECT_EQ(h.session->serialCounters().value(3), 8);
    EXPECT_EQ(newNote(), "T-9");
    ASSERT_TRUE(h.notes->SaveNote("second", h.view.editing));
    EXPECT_EQ(h.storedCounter(3), 9);

    // Deleting the note being created gives its number back too.
    EXPECT_EQ(newNote(), "T-10");
    // Ok answers the prompt that DeleteItem shows.
    h.port.answerMessage(Answer::Ok);
    h.notes->DeleteItem();
    EXPECT_EQ(h.session->serialCounters().value(3), 9);
    EXPECT_EQ(newNote(), "T-10");
}

TEST(StylesView, StandardStylesAreRenamedButNeverDeleted)
{
    StylesHarness h;
    h.toStyles();
    // -104 is a required style: the delete shows one message and the record stays.
    h.selectStyle(-104);
    (void)h.styles->DeleteCommand();
    EXPECT_EQ(h.port.messages(),
              (std::vector<std::string>{"This is required System Style - It can not be deleted"}));
    EXPECT_TRUE(h.exists(-104));

    h.port.answerName("Plain Notes");
    ASSERT_TRUE(h.styles->RenameStyle());
    EXPECT_EQ(h.port.shown().back().text, "Modify Style Name");
    EXPECT_EQ(UnescapeDelims(h.record(-104).title), "Plain Notes");
    // Kept in order of name: "Folder", "Plain Notes".
    EXPECT_EQ(h.styleTree().findValue(-104), 2);
    EXPECT_EQ(h.styleTree().currentIndex(), 2);
    // The tree file holds the new name at item 2.
    EXPECT_EQ(h.saved("00000")->item(2).text, "Plain Notes");
    // Renaming changes only the title; the sections stay.
    EXPECT_EQ(h.record(-104).sections(), (std::vector<NoteSection>{{0, "Title:", "plain"}}));

    h.port.clear();
    // Item 0 is the styles root; deleting it is refused with a message of its own.
    h.styles->SelectItem(0);
    (void)h.styles->DeleteCommand();
    EXPECT_EQ(h.port.messages(), (std::vector<std::string>{"The Styles File Can Not be deleted"}));
}

TEST(StylesView, DeletingAStyleAsksTwiceAndNotesKeepItsId)
{
    StylesHarness h;
    h.toStyles();
    const long contact = h.makeStyle("Contact", kContact);
    h.toNotes();
    h.session->setDefaultNoteStyle(contact);
    h.selectNote("12");
    ASSERT_TRUE(h.notes->NewNote(0));
    ASSERT_TRUE(h.notes->SaveNote("Made from Contact", h.view.editing));

    h.toStyles();
    h.selectStyle(contact);
    h.port.clear();
    h.port.answerMessage(Answer::Yes);
    // Yes then No: the second question refuses and the style stays.
    h.port.answerMessage(Answer::No);
    (void)h.styles->DeleteCommand();
    EXPECT_TRUE(h.exists(contact));
    h.port.answerMessage(Answer::Yes);
    h.port.answerMessage(Answer::Yes);
    (void)h.styles->DeleteCommand();
    EXPECT_EQ(h.port.messages(),
              (std::vector<std::string>{
                  "Delete This Style?", "Delete of Style can not be undone - Proceed?",
                  "Delete This Style?", "Delete of Style can not be undone - Proceed?"}));
    EXPECT_FALSE(h.exists(contact));
    EXPECT_LT(h.styleTree().findValue(contact), 0);
    EXPECT_LT(h.saved("00000")->findValue(contact), 0);
    // After the delete the current item is the root, 0.
    EXPECT_EQ(h.styleTree().currentIndex(), 0);
    // The note made from it is untouched, and loading the gone style falls back.
    EXPECT_EQ(h.record(201).sectionCount, 4);
    // With the style gone, LoadStyleRec takes the fallback -104. When the fallback names the same
    // missing style, it gives -102 in this tree.
    EXPECT_EQ(LoadStyleRec(h.session->records(), h.styleTree(), contact, -104).id, -104);
    EXPECT_EQ(LoadStyleRec(h.session->records(), h.styleTree(), contact, contact).id, -102);
}

TEST(StylesView, DeletingTheLastStyleLeavesOnlyTheRootAndAnEmptyEditor)
{
    // The harness holds only style 50, so deleting it leaves the root alone.
    StylesHarness h(true);
    h.toStyles();
    EXPECT_EQ(h.view.editing, (std::vector<NoteSection>{{0, "Title:", "only text"}}));
    h.port.answerMessage(Answer::Yes);
    h.port.answerMessage(Answer::Yes);
    (void)h.styles->DeleteCommand();
    EXPECT_EQ(h.styleTree().count(), 1);
    EXPECT_TRUE(h.view.editing.empty());
    EXPECT_FALSE(h.exists(50));
    EXPECT_EQ(h.saved("00000")->count(), 1);
    // Without a style no note can be made.
    h.toNotes();
    // With no style left, NewNote fails.
    EXPECT_FALSE(h.notes->NewNote(0));
}

TEST(StylesView, AStyleBeingCreatedIsDroppedByCancelAndByDelete)
{
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete);
        StylesHarness h;
        h.toStyles();
        h.selectStyle(-102);
        h.port.answerName("Zeta");
        ASSERT_TRUE(h.styles->NewStyle());
        // "Zeta" sorts after Folder, so its pending item is 3.
        EXPECT_EQ(h.styleTree().currentIndex(), 3);
        if (byDelete) {
            h.port.answerMessage(Answer::Yes);
            h.port.answerMessage(Answer::Yes);
            (void)h.styles->DeleteCommand();
        } else {
            h.styles->CancelEdit();
        }
        EXPECT_FALSE(h.styles->creationPending());
        EXPECT_FALSE(h.session->noteDirty());
        EXPECT_EQ(h.styleTree().count(), 3);
        EXPECT_LT(h.styleTree().findValue(StylesView::kNewStyleValue), 0);
        // The item before it is current and shown again.
        EXPECT_EQ(h.styleTree().currentIndex(), 2);
        EXPECT_EQ(h.view.shownStyles.back(), -102);
        EXPECT_FALSE(h.exists(200));
    }
}

// NrvParms.Dir cannot be written any more: the new style gets no number that is not on disk.
// It stays unsaved and pending, with only the fatal message shown.
TEST(StylesView, ANewStyleIsNotSavedUnderANumberThatCannotBeStored)
{
    StylesHarness h;
    h.toStyles();
    h.port.answerName("Contact");
    ASSERT_TRUE(h.styles->NewStyle());
    h.port.clear();
    const std::string parms = h.fx.dataSetPath + "/NrvParms.Dir";
    // The parms file is moved and its name now holds a link to it.
    std::filesystem::rename(parms, h.fx.dir.file("parms-kept"));
    std::filesystem::create_symlink(h.fx.dir.file("parms-kept"), parms);

    h.view.editing = kContact;
    EXPECT_FALSE(h.styles->SaveStyle(h.view.editing, 7, true));
    ASSERT_EQ(h.port.messages().size(), 1u);
    EXPECT_NE(h.port.messages()[0].find(parms), std::string::npos);
    EXPECT_FALSE(h.exists(200));
    // The creation stays pending and its placeholder stays in the tree, so the edits can still be
    // saved later.
    EXPECT_TRUE(h.styles->creationPending());
    EXPECT_EQ(h.styleTree().findValue(200), -1);
    EXPECT_GT(h.styleTree().findValue(StylesView::kNewStyleValue), 0);
    // The single fatal message comes with one request to end the program.
    EXPECT_EQ(h.view.calls("endProgram"), 1);
}

TEST(StylesView, AModifiedStyleIsSavedOnClickAwayAndReloadedOnCancel)
{
    StylesHarness h;
    h.toStyles();
    h.selectStyle(-102);
    h.view.editing = {{0, "Folder:", "changed"}};
    h.session->setNoteDirty(true);
    // Selecting another style while dirty saves -102's edited sections before -104 is shown.
    h.selectStyle(-104);
    EXPECT_EQ(h.record(-102).sections(), (std::vector<NoteSection>{{0, "Folder:", "changed"}}));
    EXPECT_EQ(h.styleTree().item(h.styleTree().currentIndex()).value, -104);
    EXPECT_EQ(h.view.shownStyles.back(), -104);

    h.view.editing = {{1, "", "thrown away"}};
    h.session->setNoteDirty(true);
    // Cancel reloads -104's sections from its record and clears the dirty mark.
    h.styles->CancelEdit();
    EXPECT_FALSE(h.session->noteDirty());
    EXPECT_EQ(h.view.editing, (std::vector<NoteSection>{{0, "Title:", "plain"}}));
    EXPECT_EQ(h.record(-104).sections(), h.view.editing);
}

TEST(StylesView, LinkParametersFallBackToTheirPlaceAndAreLimited)
{
    // Missing or zero entries take their own position, and each entry is capped at the count. With
    // count 4, "3, 0, 9, , " gives 3, 2 (its place), 4 (9 capped), 4 and 4 (5 capped). With "" and
    // count 2, each place capped at 2 gives 1, 2, 2, 2, 2.
    const std::string stored = std::string("3") + kDelim2 + "0" + kDelim2 + "9" + kDelim2 + kDelim2;
    EXPECT_EQ(LinkParameterValues(stored, 4), (LinkParameters{3, 2, 4, 4, 4}));
    EXPECT_EQ(LinkParameterValues("", 2), (LinkParameters{1, 2, 2, 2, 2}));

    StylesHarness h;
    h.toStyles();
    const long contact = h.makeStyle("Contact", kContact);
    EXPECT_EQ(h.styles->linkParameters(4), (LinkParameters{1, 2, 3, 4, 4}));
    // An entry of 5 exceeds the count of 4, so the list is refused and the session stays clean.
    EXPECT_FALSE(h.styles->ApplyLinkParameters({1, 5, 3, 4, 4}, 4));
    EXPECT_FALSE(h.session->noteDirty());
    EXPECT_TRUE(h.styles->ApplyLinkParameters({1, 2, 3, 4, 4}, 4));
    EXPECT_TRUE(h.session->noteDirty()); // "" became a list
    ASSERT_TRUE(h.styles->SaveStyle(h.view.editing, -1, false));
    EXPECT_TRUE(h.styles->ApplyLinkParameters({4, 1, 3, 4, 4}, 4));
    ASSERT_TRUE(h.styles->SaveStyle(h.view.editing, -1, false));
    // The applied list is saved in the style record's origin field.
    EXPECT_EQ(LinkParameterValues(h.record(contact).origin, 4), (LinkParameters{4, 1, 3, 4, 4}));
}

TEST(StyleCatalog, LookUpsByIdAndName)
{
    StylesHarness h;
    const TreeList& styles = h.styleTree();
    Records& records = h.session->records();
    bool replaced = false;
    // A style that exists is kept as it is, and replaced stays false.
    EXPECT_EQ(ValidStyleId(records, styles, "-102", &replaced), -102);
    EXPECT_FALSE(replaced);
    // A missing record, a note's number and junk all give the first style.
    for (const char* id : {"77", "12", "-102x", ""}) {
        SCOPED_TRACE(id);
        // Any id without a style record gives the first style, -104, and sets replaced.
        EXPECT_EQ(ValidStyleId(records, styles, id, &replaced), -104);
        EXPECT_TRUE(replaced);
    }
    EXPECT_EQ(StyleNameById(styles, -102), "Folder");
    EXPECT_EQ(StyleNameById(styles, 12), "");
    // A name prefix matches without regard to case. "Folders" is longer than "Folder", so nothing
    // matches and the result is 0.
    EXPECT_EQ(StyleIdByNamePrefix(styles, "sTaNd"), -104);
    EXPECT_EQ(StyleIdByNamePrefix(styles, "Fo"), -102);
    EXPECT_EQ(StyleIdByNamePrefix(styles, "Folders"), 0);
}
