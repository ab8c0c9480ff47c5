// The Search & Replace and Clean Text dialog over a fake note.

#include "find/ui/ReplaceHost.h"
#include "find/ui/frmSRx.h"
#include "support/ScriptedUserPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Stands in for the editor. Sections hold the note text, and each callback records what the dialog
// did so tests can assert on it: shown matches as "section:start+length", a count of saves, the
// replaced selection, note requests as "find>replacement" and the pending flag. openNote always
// fails and prepareSelectedNotes always reports 1.
class FakeNote : public ReplaceHost
{
public:
    int sectionCount() const override { return static_cast<int>(sections.size()); }
    std::string sectionText(int s) const override { return sections[static_cast<size_t>(s)]; }
    void showMatch(int s, std::size_t start, std::size_t length) override
    {
        shown.push_back(std::to_string(s) + ":" + std::to_string(start) + "+" +
                        std::to_string(length));
    }
    void setSectionText(int s, const std::string& text) override
    {
        sections[static_cast<size_t>(s)] = text;
    }
    void saveNote() override { ++saves; }
    bool openNote(int) override { return false; }
    int currentSection() const override { return current; }
    std::string selectedText() const override { return selection; }
    void replaceSelection(const std::string& text) override { replacedSelection = text; }
    bool notesSelectable() const override { return severalNotes; }
    int prepareSelectedNotes() override { return 1; }
    NotesReplaceResult replaceInSelectedNotes(const NotesReplace& request) override
    {
        notesRequests.push_back(request.find + ">" + request.replacement);
        return {};
    }
    void setReplacePending(bool on) override { pending = on; }

    // Three matches of "cat": section 0 at offset 2, section 1 at offsets 0 and 5.
    std::vector<std::string> sections{"a cat", "cat, cat"};
    // -1 means no current section, which the scope cases expect to give the Current Note scope.
    int current = -1;
    std::string selection;
    bool severalNotes = false;
    std::vector<std::string> shown;
    std::string replacedSelection;
    std::vector<std::string> notesRequests;
    int saves = 0;
    bool pending = false;
};

// Members are declared note, port, dialog, so the fake and the port exist before frmSRx is built
// on them and outlive it.
struct Dialog
{
    Dialog() : dialog(note, port) {}
    // A missing name fails the test but still returns null, so the caller's next dereference would
    // crash.
    template <typename T> T* child(const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool enabled(const char* name) { return child<QPushButton>(name)->isEnabled(); }
    // setText alone is enough here: the tests expect the buttons to follow these texts with no
    // further call.
    void type(const char* find, const char* replacement)
    {
        child<QLineEdit>("txtFind")->setText(QString::fromLatin1(find));
        child<QLineEdit>("txtReplace")->setText(QString::fromLatin1(replacement));
    }

    FakeNote note;
    ScriptedUserPort port;
    frmSRx dialog;
};

TEST(ReplaceWindow, TheScopeFollowsTheEditorAndTheButtonsTheTexts)
{
    // Each case fixes the editor state, then expects the scope ShowInit picks and which scope
    // buttons it enables. No section gives only the note; a current section adds optSR_3; a
    // selection adds optSR_2; several selectable notes add optSR_1.
    struct Case
    {
        int current;
        const char* selection;
        bool severalNotes;
        int scope;
        bool textEnabled, sectionEnabled, notesEnabled;
    };
    const Case cases[] = {
        {-1, "", false, frmSRx::CurrentNote, false, false, false},
        {1, "", false, frmSRx::CurrentSection, false, true, false},
        {0, "cat", false, frmSRx::SelectedText, true, true, false},
        {0, "cat", true, frmSRx::SelectedNotes, true, true, true},
    };
    for (const Case& c : cases) {
        // A fresh Dialog per case, since ShowInit reads the fake's state when it is called.
        Dialog d;
        d.note.current = c.current;
        d.note.selection = c.selection;
        d.note.severalNotes = c.severalNotes;
        d.dialog.ShowInit(frmSRx::SearchReplace);
        EXPECT_EQ(d.dialog.scope(), c.scope) << c.current << c.selection;
        EXPECT_EQ(d.child<QRadioButton>("optSR_2")->isEnabled(), c.textEnabled);
        EXPECT_EQ(d.child<QRadioButton>("optSR_3")->isEnabled(), c.sectionEnabled);
        EXPECT_EQ(d.child<QRadioButton>("optSR_1")->isEnabled(), c.notesEnabled);
    }

    Dialog d;
    d.note.current = 0;
    d.note.selection = "cat";
    d.dialog.ShowInit(frmSRx::SearchReplace);
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Search & Replace"));
    d.type("cat", "");
    // An empty replacement keeps both replace buttons off; Selected Text allows Replace All only.
    EXPECT_FALSE(d.enabled("cmdReplaceAll"));
    EXPECT_FALSE(d.enabled("cmdReplace"));
    EXPECT_FALSE(d.enabled("cmdFind"));
    // A non-empty replacement turns Replace All on, but Replace stays off while the Selected Text
    // scope is chosen.
    d.type("cat", "dog");
    EXPECT_TRUE(d.enabled("cmdReplaceAll"));
    EXPECT_FALSE(d.enabled("cmdReplace"));
    // Choosing optSR_0 leaves the Selected Text scope, which enables both Replace and Find.
    d.child<QRadioButton>("optSR_0")->setChecked(true);
    EXPECT_TRUE(d.enabled("cmdReplace"));
    EXPECT_TRUE(d.enabled("cmdFind"));
}

TEST(ReplaceWindow, FindNextThenReplaceWalksTheNoteAndSaysWhenItIsDone)
{
    // No current section, so the search runs over the whole note.
    Dialog d;
    d.dialog.ShowInit(frmSRx::SearchReplace);
    // Upper-case "CAT" still finds "cat", so these searches ignore case.
    d.type("CAT", "dog");
    d.child<QPushButton>("cmdFind")->click();
    EXPECT_TRUE(d.note.pending);
    d.child<QPushButton>("cmdReplace")->click(); // replaces "a cat", shows the next one
    EXPECT_EQ(d.note.sections[0], "a dog");
    // Find showed 0:2+3; Replace rewrote it and went straight on to 1:0+3.
    EXPECT_EQ(d.note.shown, (std::vector<std::string>{"0:2+3", "1:0+3"}));
    // Two more Finds run past the remaining matches. Only then does the message appear and the
    // pending flag clear, and section 1 is unchanged because no Replace followed.
    d.child<QPushButton>("cmdFind")->click();
    d.child<QPushButton>("cmdFind")->click(); // no more
    EXPECT_EQ(d.port.messages(), (std::vector<std::string>{"Finished Searching Note(s)"}));
    EXPECT_FALSE(d.note.pending);
    EXPECT_EQ(d.note.sections[1], "cat, cat");
}

TEST(ReplaceWindow, ReplaceAllInEachScope)
{
    {
        Dialog d; // the whole note
        d.dialog.ShowInit(frmSRx::SearchReplace);
        d.type("cat", "cats");
        d.child<QPushButton>("cmdReplaceAll")->click();
        // The replacement contains the search text, yet each "cat" is replaced once, so the search
        // does not match its own insertions.
        EXPECT_EQ(d.note.sections, (std::vector<std::string>{"a cats", "cats, cats"}));
        EXPECT_EQ(d.port.messages(), (std::vector<std::string>{"Finished Searching Note(s)"}));
    }
    {
        Dialog d; // the current section only
        d.note.current = 1;
        d.dialog.ShowInit(frmSRx::SearchReplace);
        // Shown first so that isVisible can show the dialog closing.
        d.dialog.show();
        d.type("cat", "dog");
        d.child<QPushButton>("cmdReplaceAll")->click();
        EXPECT_EQ(d.note.sections, (std::vector<std::string>{"a cat", "dog, dog"}));
        EXPECT_GE(d.note.saves, 1);
        EXPECT_FALSE(d.dialog.isVisible()); // the dialog closes after these scopes
    }
    {
        Dialog d; // the selected text
        d.note.current = 0;
        d.note.selection = "cat cat";
        d.dialog.ShowInit(frmSRx::SearchReplace);
        d.type("cat", "dog");
        d.child<QPushButton>("cmdReplaceAll")->click();
        // Replaces within the selection text and hands the result to replaceSelection, leaving the
        // sections alone.
        EXPECT_EQ(d.note.replacedSelection, "dog dog");
    }
    {
        Dialog d; // the selected notes, through the stored records
        d.note.severalNotes = true;
        d.dialog.ShowInit(frmSRx::SearchReplace);
        d.type("cat", "dog");
        d.child<QPushButton>("cmdReplaceAll")->click();
        // One request for all selected notes, passed to the host rather than done by the dialog.
        EXPECT_EQ(d.note.notesRequests, (std::vector<std::string>{"cat>dog"}));
    }
}

TEST(ReplaceWindow, CleanTextOffersReplaceAllOnlyAndCleansEverySection)
{
    Dialog d;
    // Section 0 has single and double CRLFs; section 1 has spaces on both ends.
    d.note.sections = {"one\r\ntwo\r\n\r\nthree", "  spaced  "};
    d.dialog.ShowInit(frmSRx::CleanText);
    d.dialog.show();
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Clean Text"));
    EXPECT_FALSE(d.child<QLineEdit>("txtFind")->isVisible());
    EXPECT_FALSE(d.child<QPushButton>("cmdFind")->isVisible());
    EXPECT_TRUE(d.child<QLabel>("lblClean")->isVisible());
    EXPECT_TRUE(d.enabled("cmdReplaceAll"));
    d.child<QPushButton>("cmdReplaceAll")->click();
    // A single CRLF becomes a space, a double one shrinks to one, and outer spaces are trimmed.
    EXPECT_EQ(d.note.sections, (std::vector<std::string>{"one two\r\nthree", "spaced"}));
    // Unlike Search & Replace, Clean Text ends without a message.
    EXPECT_TRUE(d.port.messages().empty());
    EXPECT_FALSE(d.dialog.isVisible());

    // Over the selected notes the clean-text marker goes to the stored records.
    Dialog several;
    several.note.severalNotes = true;
    several.dialog.ShowInit(frmSRx::CleanText);
    several.child<QPushButton>("cmdReplaceAll")->click();
    EXPECT_EQ(several.note.notesRequests, (std::vector<std::string>{"(CRLF)>"}));
}

} // namespace
