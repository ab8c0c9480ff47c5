/*
 * Builds a small data set on disk for the notes tree tests: note and style records, a style tree,
 * file 00001's tree and an empty deleted-items tree. It then opens a DataSetSession and a
 * NotesTree over a scripted port and a fake window. open() can be called again at any time; it
 * rebuilds the session and the tree from disk, so tests use it to check what a restart reads back.
 * The remaining helpers find and select items by their data, switch files, read records, and load
 * a file's tree straight from disk, apart from the session's copy in memory.
 */
#pragma once
// The notes tree's test data set and the window around it, shared by the notes tree tests.

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "records/NoteRecord.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/FakeWindow.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace norvo::test {

// Folder item data is the number, kDelim2 and "X", then kDelim2 and the style unless the style is
// empty. With the default style, folderData(5) is the data of the folder in 00001.
inline std::string folderData(long number, const std::string& style = "-104")
{
    std::string data = std::to_string(number) + kDelim2 + "X";
    return style.empty() ? data : data + kDelim2 + style;
}

// The window as the tree sees it: the editor saves what the test "typed" through the tree's
// SaveNote, and everything the tree reports is kept for the test to look at.
struct EditorView : FakeWindow
{
    // Counts the save and hands the typed title and body to the tree as section 1, "Text". It
    // returns false when no tree is attached.
    bool saveEdit() override
    {
        ++saves;
        return notes && notes->SaveNote(title, {{1, "Text", body}});
    }
    void discardEdit() override { ++discards; }
    void setToolEnabled(const std::string& name, bool enabled) override { tools[name] = enabled; }
    void openNewNote(long styleId, bool folder) override { opened.push_back({styleId, folder}); }
    // Records the mode asked for, then answers with the queued styles in order. Once the queue is
    // empty, it keeps the chooser's preselection.
    long chooseStyle(bool folderMode, long preselected) override
    {
        chooserModes.push_back(folderMode);
        if (chosenStyles.empty())
            return preselected;
        const long style = chosenStyles.front();
        chosenStyles.pop_front();
        return style;
    }
    // The four arguments are recorded before fileKey is overwritten, so pickerAsked holds what the
    // tree offered. The answer is pickFile through fileKey and pickData as the chosen item; tests
    // leave pickData empty to cancel.
    std::string pickFolder(const std::string& caption, const std::string& instruction,
                           std::string& fileKey, const std::string& preselect) override
    {
        pickerAsked.push_back({caption, instruction, fileKey, preselect});
        fileKey = pickFile;
        return pickData;
    }
    void setStatusText(const std::string& text) override { status = text; }
    void setCaption(const std::string& text) override { caption = text; }
    void showFileSelector(const std::string& text, int picture) override
    {
        selector = text;
        selectorPicture = picture;
    }

    // Set by each open() to the new NotesTree.
    NotesTree* notes = nullptr;
    std::string title = "Typed Title";
    std::string body = "typed";
    int saves = 0;
    int discards = 0;
    std::map<std::string, bool> tools;
    std::vector<std::pair<long, bool>> opened;
    std::deque<long> chosenStyles;
    std::vector<bool> chooserModes;
    std::string status, caption, selector;
    // Stays -1 until showFileSelector is called.
    int selectorPicture = -1;
    // The folder picker's answer, and what it was asked (caption, instruction, file, item).
    std::string pickFile, pickData;
    std::vector<std::vector<std::string>> pickerAsked;
};

// The "Work" data set: styles -104 (with icon 5) and -102, and file 00001 holding
//   0 New File
//   1   Folder        5 X -104   (sorted)
//   2     Beta        6
//   3     Gamma       7
//   4   Note 12       12
//   5   Note 123      123
// Record numbers continue at 200.
struct TreeHarness
{
    TreeHarness()
    {
        // Written before anything is opened, so every new record in these tests is numbered from
        // 200.
        fx.parms.nextRecordNumber = 200;
        fx.writeParms();
        {
            RecordStore store;
            EXPECT_EQ(store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                    kDefaultStorePassword),
                      kStoreOk);
            // Negative numbers are the two style records, kept in file 00000. Only record 5
            // carries the folder's tree string.
            const std::vector<std::pair<long, std::string>> records = {
                {-104, "Standard"}, {-102, "Folder"}, {5, "Folder"},    {6, "Beta"},
                {7, "Gamma"},       {12, "Note 12"},  {123, "Note 123"}};
            for (const auto& [number, title] : records) {
                NoteRecord r;
                r.number = static_cast<std::int32_t>(number);
                r.fileKey = number < 0 ? "00000" : "00001";
                r.title = title;
                r.treeString = number == 5 ? folderData(5) : "";
                r.created = "20240102030405";
                r.sectionCount = 1;
                // Each body is "body of " plus the title; the tests compare against that text.
                r.setSectionText(1, "body of " + title);
                EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
            }
        }
        // The style tree saved as file 00000. Its children carry the style numbers -104 and -102
        // as values.
        TreeList styles;
        styles.addItem(" Styles");
        const int standard = styles.addChild(0, "Standard Notes");
        styles.setValue(standard, -104);
        styles.setPictureNumber(standard, 15);
        styles.setPicture(standard, 15);
        const int folder = styles.addChild(0, "Folder");
        styles.setValue(folder, -102);
        EXPECT_TRUE(styles.save(fx.dataSetPath + "/Nrv00000").ok);

        TreeList tree;
        tree.addItem("New File");
        tree.setData(0, RootItemData());
        // The root is unsorted, so drops and pastes there keep their position. Folder 5 is sorted
        // and orders its children.
        tree.setSorted(0, false);
        const int f = tree.addChild(0, "Folder");
        tree.setData(f, folderData(5));
        tree.setData(tree.addChild(f, "Beta"), "6");
        tree.setData(tree.addChild(f, "Gamma"), "7");
        tree.setSorted(f, true);
        tree.setData(tree.addChild(0, "Note 12"), "12");
        tree.setData(tree.addChild(0, "Note 123"), "123");
        EXPECT_TRUE(tree.save(fx.dataSetPath + "/Nrv00001").ok);
        TreeList deleted;
        deleted.addItem("Deleted Items");
        deleted.setData(0, RootItemData());
        // An empty tree for DELTD, so Delete and Restore have a file to use.
        EXPECT_TRUE(deleted.save(fx.dataSetPath + "/NrvDELTD").ok);
        open();
    }

    // The messages of the open are kept when `keepMessages`, else cleared.
    void open(bool keepMessages = false)
    {
        // The old NotesTree goes first because it refers to the session about to be replaced.
        notes.reset();
        session = std::make_unique<DataSetSession>(port, fx.system, view);
        notes = std::make_unique<NotesTree>(*session, view);
        // A fixed clock keeps any time the tree stamps the same on every run.
        notes->setClock([] { return std::string("20250607080910"); });
        view.notes = notes.get();
        EXPECT_TRUE(session->SwitchDataSet());
        // The window shows the bookmarked item once it is up.
        notes->ShowItem();
        if (!keepMessages)
            port.clear();
    }

    TreeList& t() { return session->noteTree(); }
    // The item's index in the current tree, or a negative value when it is absent; the tests use <
    // 0 for "gone".
    int at(const std::string& data) { return t().findData(data); }
    // Selects through NotesTree, so the current item and the history change; selectAlso only marks
    // the item in the tree list.
    void select(const std::string& data) { notes->SelectItem(at(data)); }
    void selectAlso(const std::string& data) { t().setSelected(at(data), true); }
    int fileEntry(const std::string& key) { return session->fileList().findData(key); }
    // Switches by the file's index in the session's file list.
    void switchTo(const std::string& key) { notes->SwitchTrees(fileEntry(key)); }
    void warnOnDelete(bool on)
    {
        // The options are copied, changed and set back as a whole.
        OptionList options = session->options();
        options.setFlag(OptionList::WarnOnDeleteNote, on);
        session->setOptions(options);
    }
    NoteRecord record(long number)
    {
        NoteRecord r;
        // Records are keyed by the plain decimal number; a failed read reports which one.
        EXPECT_TRUE(session->records().ReadRecordByKey(std::to_string(number), r)) << number;
        return r;
    }
    bool exists(long number)
    {
        return session->records().RecordExistsExactly(std::to_string(number));
    }
    // The tree file of a file as it is on disk.
    std::unique_ptr<TreeList> saved(const std::string& key)
    {
        auto onDisk = std::make_unique<TreeList>();
        EXPECT_TRUE(onDisk->load(fx.dataSetPath + "/Nrv" + key).ok) << key;
        return onDisk;
    }
    std::vector<std::string> childrenData(const TreeList& tree, int parent)
    {
        std::vector<std::string> data;
        // Walks the parent's subtree and keeps only items exactly one level deeper, i.e. its
        // direct children in order. For the folder of 00001, that gives {"6", "7"}.
        for (int i = parent + 1; i < tree.subtreeEnd(parent); ++i)
            if (tree.level(i) == tree.level(parent) + 1)
                data.push_back(tree.item(i).data);
        return data;
    }

    // Declared first, so the fixture is built before, and destroyed after, the session and tree
    // that use its files. notes comes after session, so it is destroyed first.
    DataSetFixture fx;
    ScriptedUserPort port;
    EditorView view;
    std::unique_ptr<DataSetSession> session;
    std::unique_ptr<NotesTree> notes;
};

} // namespace norvo::test
