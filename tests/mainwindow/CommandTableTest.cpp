/*
 * Checks the command table: from a CommandState it decides whether a named command is enabled, why
 * it is disabled, and whether it is built at all. It also checks the key map that binds keys to
 * those commands. editing() gives a writable baseline, and with() copies that baseline and applies
 * one lambda. Each case therefore differs from the baseline only in the fields its lambda sets,
 * which keeps the reason for each expected result visible. CommandEnabled can take a third
 * argument, the session's own answer, which counts only for commands the table leaves to the
 * session.
 */
#include "mainwindow/CommandTable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace norvo;

namespace {

// A writable data set in the notes view with a note current and being edited.
CommandState editing()
{
    // Fields not set here keep their CommandState defaults. The "no data set" cases use those
    // defaults directly.
    CommandState s;
    s.dataLoaded = true;
    s.current = CurrentItem::Note;
    s.editorLive = true;
    s.sectionCurrent = true;
    return s;
}

struct Case
{
    const char* what;
    const char* command;
    CommandState state;
    bool enabled;
};

// The state is taken by value, so the lambda changes a copy. The captureless lambdas in the cases
// convert to this function pointer.
CommandState with(CommandState s, void (*change)(CommandState&))
{
    change(s);
    return s;
}

TEST(CommandTable, StatesDecideEachCommand)
{
    const Case cases[] = {
        {"sections while editing", "btnBullet", editing(), true},
        {"sections with no note live", "btnNumbered",
         with(editing(), [](CommandState& s) { s.editorLive = false; }), false},
        {"delete on a note", "btnDelete", editing(), true},
        {"delete on a file's root", "btnDelete",
         with(editing(), [](CommandState& s) { s.current = CurrentItem::Root; }), false},
        {"rename on a file's root", "keyRename",
         with(editing(), [](CommandState& s) { s.current = CurrentItem::Root; }), false},
        {"delete style on the styles root", "btnDelete",
         with(editing(),
              [](CommandState& s) {
                  // On the styles root, delete is refused just as on a file's root.
                  s.stylesView = true;
                  s.current = CurrentItem::Root;
              }),
         false},
        {"delete a style", "btnDelete",
         with(editing(), [](CommandState& s) { s.stylesView = true; }), true},
        {"new folder in the styles view", "btnNewFldr",
         with(editing(), [](CommandState& s) { s.stylesView = true; }), false},
        {"new note in Deleted Items", "btnNewNote",
         with(editing(), [](CommandState& s) { s.deletedItemsShown = true; }), false},
        {"find results without results", "btnFound", editing(), false},
        {"find results with results", "btnFound",
         with(editing(), [](CommandState& s) { s.resultsPresent = true; }), true},
        {"copy with text selected", "btnCopy",
         with(editing(),
              [](CommandState& s) {
                  // Copy needs both focus in a text box and a selection. The next case drops the
                  // selection and is refused.
                  s.focus = FocusArea::TextBox;
                  s.textSelected = true;
              }),
         true},
        {"copy without a selection", "btnCopy",
         with(editing(), [](CommandState& s) { s.focus = FocusArea::TextBox; }), false},
        {"cut in a read-only box", "btnCut",
         with(editing(),
              [](CommandState& s) {
                  s.focus = FocusArea::TextBox;
                  s.textSelected = true;
                  // A read-only box refuses cut even with text selected.
                  s.boxReadOnly = true;
              }),
         false},
        {"undo in a changed box", "btnUndo",
         with(editing(),
              [](CommandState& s) {
                  s.focus = FocusArea::TextBox;
                  s.canUndo = true;
              }),
         true},
        {"undo in the tree", "btnUndo",
         with(editing(), [](CommandState& s) { s.focus = FocusArea::Tree; }), false},
        {"paste text", "btnPaste",
         with(editing(),
              [](CommandState& s) {
                  s.focus = FocusArea::TextBox;
                  s.clipboardText = true;
              }),
         true},
        {"paste in the tree with an empty tree clipboard", "btnPaste",
         with(editing(), [](CommandState& s) { s.focus = FocusArea::Tree; }), false},
        {"paste in the tree", "btnPaste",
         with(editing(),
              [](CommandState& s) {
                  s.focus = FocusArea::Tree;
                  // In the tree, paste depends on the tree clipboard rather than on clipboardText.
                  s.treeClipboard = true;
              }),
         true},
        {"help with no data set", "btnHelpKeys", CommandState{}, true},
        {"find with no data set", "btnSearch", CommandState{}, false},
        {"back with no history", "btnBack", editing(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandEnabled(c.command, c.state), c.enabled) << c.what;
}

TEST(CommandTable, AReadOnlyDataSetRefusesEveryWritingCommandButStillFinds)
{
    CommandState state = editing();
    state.readOnly = true;
    state.resultsPresent = true;
    int writing = 0;
    // Every command that writes is checked, except those whose missing field is nonempty. Those
    // are unbuilt commands, which give their own reason.
    for (const CommandInfo& command : Commands()) {
        if (!(command.needs & CommandNeeds::kWrites) || !command.missing.empty())
            continue;
        ++writing;
        EXPECT_FALSE(CommandEnabled(command.name, state)) << command.name;
        EXPECT_EQ(WhyDisabled(command.name, state), "the data set is read only") << command.name;
    }
    // Requires that many writing commands were checked, so an empty selection cannot pass without
    // testing anything.
    EXPECT_GT(writing, 20);
    // These reading commands stay enabled. resultsPresent was set above so that btnFound can be.
    for (const char* reading : {"btnSearch", "btnFound", "keyFind", "keyPageDown", "btnExpText"})
        EXPECT_TRUE(CommandEnabled(reading, state)) << reading;
}

TEST(CommandTable, UnbuiltCommandsStayOffAndSayWhy)
{
    CommandState state = editing();
    state.resultsPresent = true;
    // Results and the speller are allowed, so no other state is what greys these tools.
    state.allowSpeller = true;
    for (const char* tool : {"btnLaunchIE", "btnLaunchNet", "btnLaunchOpera", "btnLaunchNeoPlanet",
                             "btnCalc", "shwCalendar", "btnReminder", "btnPrint"}) {
        EXPECT_FALSE(CommandBuilt(tool)) << tool;
        EXPECT_FALSE(CommandEnabled(tool, state)) << tool;
        EXPECT_FALSE(WhyDisabled(tool, state).empty()) << tool;
    }
    EXPECT_TRUE(CommandBuilt("BTNSAVE")); // names are compared without regard to case
    EXPECT_FALSE(CommandBuilt("btnNoSuchTool"));
}

TEST(CommandTable, TheSessionDecidesOnlyWhereTheTableLeavesItToIt)
{
    const CommandState state = editing();
    // Save follows the note's modified state, which only the session knows.
    EXPECT_FALSE(CommandEnabled("btnSave", state, false));
    EXPECT_TRUE(CommandEnabled("btnSave", state, true));
    // A section tool does not: an old "off" from the session cannot grey it.
    EXPECT_TRUE(CommandEnabled("btnLabel", state, false));
}

TEST(CommandTable, EveryKeyNamesACommandOfTheTableOnce)
{
    std::set<std::string> seen;
    // Each key must name a command in the table, carry help text and be bound only once.
    // set::insert reports false on a repeat.
    for (const KeyBinding& key : KeyMap()) {
        EXPECT_NE(FindCommand(key.command), nullptr) << key.keys;
        EXPECT_FALSE(key.help.empty()) << key.keys;
        EXPECT_TRUE(seen.insert(std::string(key.keys)).second) << key.keys << " is bound twice";
    }
    // Each of these keys must be bound.
    for (const char* keys : {"Alt+1", "Alt+2", "Alt+3", "Alt+4", "Ctrl+S", "Ins", "Ctrl+N",
                             "Alt+Ins", "F5", "Ctrl+I", "Ctrl+X", "Ctrl+V"})
        EXPECT_TRUE(seen.count(keys)) << keys;
}

} // namespace
