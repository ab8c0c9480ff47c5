/*
 * Tests how DataSetSession opens the current data set through SwitchDataSet, keeps a bookmark
 * across a shutdown, fails an open, moves between the styles and notes trees, and builds the stats
 * line. Each test first builds a SessionFixture, which writes three records and two tree files
 * into the data set that DataSetFixture prepares. It then constructs a session over a scripted
 * user port and a RecordingView that logs each window call it receives. The assertions read back
 * those logged calls, the port's messages and the files left on disk.
 */
#include "session/DataSetSession.h"

#include "dataset/SystemFiles.h"
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/FakeWindow.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;

namespace fs = std::filesystem;

namespace {

// Overrides the window calls the session makes and stores their arguments, so tests can check what
// would have been shown; saveEdit only counts its calls and reports success.
struct RecordingView : test::FakeWindow
{
    void applyDataLoaded(bool loaded, bool writable) override
    {
        // Appends rather than overwrites, so a test can check the whole sequence of loaded and
        // writable states, not just the last one.
        states.push_back({loaded, writable});
    }
    void setCaption(const std::string& text) override { caption = text; }
    void setDateLine(const std::string& text) override { dateLine = text; }
    void setReminderPanel(const std::string& text, bool icon) override
    {
        reminder = text;
        reminderIcon = icon;
    }
    // Posted codes are only collected here and never dispatched back to the session.
    void postDelayedEvent(PostedCode code) override { events.push_back(code); }
    bool saveEdit() override
    {
        ++saves;
        return true;
    }
    void showFileSelector(const std::string& text, int) override { fileSelector = text; }
    void setDataSetPanel(const std::string& text) override { dataSetPanel = text; }

    std::vector<std::pair<bool, bool>> states;
    std::string caption, dateLine, reminder, fileSelector, dataSetPanel;
    bool reminderIcon = false;
    std::vector<PostedCode> events;
    int saves = 0;
};

// Builds a folder item's data from its record number, "X" and style -104, joined by kDelim2;
// folderData(5) is the folder whose record the fixture writes.
std::string folderData(long number)
{
    return std::to_string(number) + kDelim2 + "X" + kDelim2 + "-104";
}

// The "Work" data set with a styles tree, the standard style -104 and a first file holding a
// folder 5 with a note 6.
struct SessionFixture
{
    // Writes records -104, 5 and 6 straight into the store, then the styles tree as Nrv00000 and
    // the notes tree as Nrv00001; the local store is destroyed when the constructor returns,
    // before any session opens the data set.
    SessionFixture()
    {
        RecordStore store;
        EXPECT_EQ(
            store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        for (long number : {-104L, 5L, 6L}) {
            NoteRecord r;
            r.number = static_cast<std::int32_t>(number);
            // Negative numbers are styles and go to file "00000", the styles tree; the folder and
            // note belong to the first ordinary file, "00001".
            r.fileKey = number < 0 ? "00000" : "00001";
            r.title = "Record " + std::to_string(number);
            r.created = "20240102030405";
            EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
        }
        TreeList styles;
        styles.addItem(" Styles");
        const int style = styles.addChild(0, "Standard Notes");
        styles.setValue(style, -104);
        EXPECT_TRUE(styles.save(fx.dataSetPath + "/Nrv00000").ok);

        TreeList notes;
        notes.addItem("New File");
        // The root must carry RootItemData, because later checks compare the bookmark and
        // fallbacks against this value.
        notes.setData(0, RootItemData());
        const int folder = notes.addChild(0, "Folder");
        notes.setData(folder, folderData(5));
        const int note = notes.addChild(folder, "Note");
        notes.setData(note, "6");
        EXPECT_TRUE(notes.save(fx.dataSetPath + "/Nrv00001").ok);
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    RecordingView view;
    // Set only by the lock case below: a second store holding an exclusive lock, kept in the
    // fixture so the lock lasts while the session tries to open.
    std::unique_ptr<RecordStore> otherUpdater;
};

} // namespace

TEST(DataSetSession, LoadingRebuildsAMissingFileListAndShowsTheCurrentFile)
{
    SessionFixture s;
    DataSetSession session(s.port, s.fx.system, s.view);
    int installs = 0;
    // Counts installer calls; a successful load must call it exactly once.
    session.setStyleInstaller([&](DataSetSession&) { ++installs; });

    ASSERT_TRUE(session.SwitchDataSet());
    EXPECT_TRUE(s.port.shown().empty());
    EXPECT_TRUE(session.dataLoaded());
    // Exactly one state is reported, and it says loaded and writable.
    EXPECT_EQ(s.view.states, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(s.view.dataSetPanel, "DS: Work ");

    // Rebuilt from the parameter record, sorted, Deleted Items included, and saved.
    const TreeList& files = session.fileList();
    // The fixture writes no NrvTrees file, so these four entries can only come from the rebuild.
    ASSERT_EQ(files.count(), 4);
    EXPECT_EQ(files.item(0).text, "All Files");
    EXPECT_EQ(files.item(1).data, "00000");
    EXPECT_EQ(files.item(2).text, "Deleted Items");
    EXPECT_EQ(files.item(3).data, "00001");
    EXPECT_TRUE(fs::exists(s.fx.dataSetPath + "/NrvTrees"));

    EXPECT_EQ(session.currentFileKey(), "00001");
    EXPECT_EQ(s.view.fileSelector, "New File");
    // Root, folder 5 and note 6.
    EXPECT_EQ(session.noteTree().count(), 3);
    EXPECT_TRUE(session.noteTree().item(1).bold);  // a folder
    EXPECT_TRUE(session.styleTree().item(1).bold); // a standard style
    EXPECT_EQ(session.bookmark(), RootItemData());
}

TEST(DataSetSession, TheBookmarkSurvivesAShutdownAndReopensTheItem)
{
    SessionFixture s;
    {
        DataSetSession session(s.port, s.fx.system, s.view);
        ASSERT_TRUE(session.SwitchDataSet());
        // Index 2 follows from the tree order: root 0, folder 1, note 6 at 2.
        ASSERT_EQ(session.ResetBMK("6", true), 2);
        // A dirty note makes the shutdown call saveEdit, which the view counts.
        session.setNoteDirty(true);
        session.CloseForShutdown();
        EXPECT_EQ(s.view.saves, 1);
    }
    // The bookmark reaches field 1 of the parameter record's fileBookmarks, so a new session can
    // find it.
    EXPECT_EQ(GetField1(s.fx.readParms().fileBookmarks, 1), "6");

    DataSetSession again(s.port, s.fx.system, s.view);
    ASSERT_TRUE(again.SwitchDataSet());
    EXPECT_EQ(again.noteTree().currentIndex(), 2);
    // Reopening at the bookmark also expands the folder that holds it.
    EXPECT_TRUE(again.noteTree().item(1).expanded);
    EXPECT_TRUE(s.port.shown().empty());
}

TEST(DataSetSession, ABookmarkThatIsGoneFallsBackToTheRoot)
{
    SessionFixture s;
    DataSetSession session(s.port, s.fx.system, s.view);
    ASSERT_TRUE(session.SwitchDataSet());
    // No item has data "12", so the result is the root, index 0, and the port shows one warning.
    EXPECT_EQ(session.ResetBMK("12", true), 0);
    EXPECT_EQ(s.port.messages(),
              std::vector<std::string>{"Selected Note has been deleted or moved"});
    // A case-blind prefix still finds the folder; a "+" key is never warned about.
    EXPECT_EQ(session.ResetBMK("5", true), 1);
    EXPECT_EQ(session.ResetBMK("+9", true), 0);
    // Still one message: the "+" lookup added no warning.
    EXPECT_EQ(s.port.messages().size(), 1u);
}

TEST(DataSetSession, FailedOpensLeaveTheEmptyStateAndTheLockFree)
{
    struct Case
    {
        const char* name;
        std::function<void(SessionFixture&)> spoil;
        std::vector<std::string> messages;
    };
    // Each case spoils a fresh fixture in its own way before a session is built over it.
    const Case cases[] = {
        {"no current data set",
         [](SessionFixture& s) { s.fx.system.parms().currentDataSet = 0; },
         {}},
        {"styles tree missing",
         [](SessionFixture& s) { fs::remove(s.fx.dataSetPath + "/Nrv00000"); },
         {"Unable to load DataSet - "}},
        {"folder missing",
         [](SessionFixture& s) { fs::remove_all(s.fx.dataSetPath); },
         {"Unable to locate the Data Set - "}},
        {"updated elsewhere, read-only refused",
         [](SessionFixture& s) {
             s.otherUpdater = std::make_unique<RecordStore>();
             ASSERT_EQ(s.otherUpdater->VmxOpen(s.fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                               kDefaultStorePassword),
                       kStoreOk);
             ASSERT_EQ(s.otherUpdater->VmxLock("EXCLUSIVE"), kStoreOk);
             // Cancel answers the question about opening read-only, so the open is refused.
             s.port.answerMessage(Answer::Cancel);
         },
         {"The Data Set - Work - is currently being updated by another user"}},
    };
    for (const Case& c : cases) {
        SessionFixture s;
        c.spoil(s);
        DataSetSession session(s.port, s.fx.system, s.view);
        EXPECT_FALSE(session.SwitchDataSet()) << c.name;
        EXPECT_FALSE(session.dataLoaded()) << c.name;
        ASSERT_EQ(s.port.messages().size(), c.messages.size()) << c.name;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(s.port.messages()[i].rfind(c.messages[i], 0), 0u) << c.name;

        // The view may receive states during a failed open, but none of them may say loaded.
        for (const auto& state : s.view.states)
            EXPECT_FALSE(state.first) << c.name;
        // The lock check makes no sense when another updater still holds the lock or the folder is
        // gone.
        if (s.otherUpdater || !fs::exists(s.fx.dataSetPath))
            continue;
        // Taking an exclusive lock from outside proves the failed session left no lock of its own
        // behind.
        RecordStore other;
        ASSERT_EQ(other.VmxOpen(s.fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                kDefaultStorePassword),
                  kStoreOk);
        EXPECT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk) << c.name;
    }
}

TEST(DataSetSession, SwitchingToTheStylesAndBackKeepsTheFile)
{
    SessionFixture s;
    DataSetSession session(s.port, s.fx.system, s.view);
    ASSERT_TRUE(session.SwitchDataSet());
    ASSERT_EQ(session.ResetBMK("6", false), 2);
    // 1 selects the styles tree, 3 returns to the notes with the same current item, and 2 opens
    // file "DELTD".
    session.SwitchTrees(1);
    EXPECT_EQ(session.view(), DataSetSession::kStylesView);
    EXPECT_EQ(s.view.caption, "Norvo!");
    session.SwitchTrees(3);
    EXPECT_EQ(session.view(), DataSetSession::kNotesView);
    EXPECT_EQ(session.noteTree().currentIndex(), 2);

    // A file without a tree file gets a new one-item tree, saved at once.
    session.SwitchTrees(2);
    EXPECT_EQ(session.currentFileKey(), "DELTD");
    EXPECT_EQ(session.noteTree().count(), 1);
    EXPECT_EQ(session.noteTree().item(0).data, RootItemData());
    EXPECT_TRUE(fs::exists(s.fx.dataSetPath + "/NrvDELTD"));
}

TEST(DataSetSession, ShowStatsShowsTheDatesAndTheReminderStamp)
{
    struct Case
    {
        std::string reminder;
        bool showDates;
        std::string panel;
        std::string line;
    };
    // The reminder panel takes an eight-digit stamp as a date only, and a twelve-digit one as a
    // date plus a twelve-hour time: hour 14 shows as 02:30PM and hour 00 as 12:05AM. With dates
    // off, the panel is left alone and the date line is blank.
    const Case cases[] = {
        {"", true, "", "Note Created: 2024/01/02   Modified: 2024/02/03"},
        {"20240305", true, "2024/03/05", "Note Created: 2024/01/02   Modified: 2024/02/03"},
        {"202403051430", true, "2024/03/05  02:30PM",
         "Note Created: 2024/01/02   Modified: 2024/02/03"},
        {"202403050005", true, "2024/03/05  12:05AM",
         "Note Created: 2024/01/02   Modified: 2024/02/03"},
        {"20240305", false, "unchanged", ""},
    };
    // The dates follow the current locale's short date.
    LocaleFormats yearFirst;
    yearFirst.shortDate = "yyyy/mm/dd";
    // Fixes the short date format for the loop, so the expected strings do not depend on the
    // machine's locale.
    const ScopedLocaleFormats locale(yearFirst);
    for (const Case& c : cases) {
        SessionFixture s;
        DataSetSession session(s.port, s.fx.system, s.view);
        ASSERT_TRUE(session.SwitchDataSet());
        OptionList options = session.options();
        options.setFlag(OptionList::ShowNoteDates, c.showDates);
        session.setOptions(options);
        NoteRecord& note = session.records().noteBuffer();
        note.number = 6;
        note.created = "20240102030405";
        note.modified = "20240203000000";
        note.reminder = c.reminder;
        // A marker value that shows whether ShowStats wrote the panel at all.
        s.view.reminder = "unchanged";
        session.ShowStats();
        EXPECT_EQ(s.view.reminder, c.panel) << c.reminder;
        EXPECT_EQ(s.view.dateLine, c.line) << c.reminder;
    }
}
