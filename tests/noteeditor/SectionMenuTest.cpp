/*
 * Tests ChooseSectionMenu, which picks the popup menu and its items for a right-click in the note
 * editor. It decides from a SectionMenuInput: the clicked section, the section's kind, whether it
 * is editable or read-only, the selection, the link under the pointer, the caption, and a
 * file-exists callback. File existence is injected through that callback, so the path tests use
 * only the given set. The remaining tests cover the helpers for file links, folders, pasted text,
 * blank conversion and file properties.
 */
#include "noteeditor/SectionMenu.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace norvo {
namespace {

// The files that exist, for the selection's path tests.
SectionMenuInput onSection(std::set<std::string> files = {})
{
    // A click on section 2 of 3, of kind 1, editable, with no selection or link.
    SectionMenuInput in;
    in.clickedSection = 2;
    in.sectionCount = 3;
    in.sectionKind = 1;
    in.editable = true;
    // The set is moved into the lambda, so the input owns it; a path counts as existing only if it
    // is in the set.
    in.fileExists = [files = std::move(files)](const std::string& path) {
        return files.count(path) > 0;
    };
    return in;
}

TEST(SectionMenu, OutsideEverySectionThePaneMenuUnlessReadOnly)
{
    // 0 and 4 both fall outside sections 1 to 3: the pane menu is shown, or no menu when
    // read-only.
    for (const int clicked : {0, 4}) {
        SectionMenuInput in = onSection();
        in.clickedSection = clicked;
        EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::Pane) << clicked;
        in.readOnly = true;
        EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::None) << clicked;
    }
}

TEST(SectionMenu, LinksChooseTheMenuAndItsItems)
{
    struct Case
    {
        const char* link;
        PaneMenu menu;
        bool linkTo;
        bool fileItems;
    };
    // Web links offer "link to". Only file-scheme links offer file items, and the scheme matches
    // in any case. Mail and news links offer neither. The ph# prefix in any case gives the dial
    // menu, and the last link gives the attachment menu.
    const Case cases[] = {
        {"http://example.org", PaneMenu::Text, true, false},
        {"www.example.org", PaneMenu::Text, true, false},
        {"ftp://example.org/x", PaneMenu::Text, true, false},
        {"file:///home/me/a.txt", PaneMenu::Text, false, true},
        {"FILE:///home/me/a.txt", PaneMenu::Text, false, true},
        {"me@example.org", PaneMenu::Text, false, false},
        {"news:comp.lang.c", PaneMenu::Text, false, false},
        {"ph#555-1234", PaneMenu::Dial, false, false},
        {"PH#555", PaneMenu::Dial, false, false},
        {"file://att\xC2\xA0"
         "0\xC2\xA0\xC2\xA0report.pdf",
         PaneMenu::Attach, false, false},
    };
    for (const Case& c : cases) {
        SectionMenuInput in = onSection();
        in.link = c.link;
        const SectionMenuState state = ChooseSectionMenu(in);
        EXPECT_EQ(state.menu, c.menu) << c.link;
        EXPECT_EQ(state.linkTo, c.linkTo) << c.link;
        EXPECT_EQ(state.fileItems, c.fileItems) << c.link;
        // The separator appears exactly when there is a link item or a file item; the link is
        // always passed through as chosenLink.
        EXPECT_EQ(state.separator, c.linkTo || c.fileItems) << c.link;
        EXPECT_EQ(state.chosenLink, c.link);
    }
}

TEST(SectionMenu, EditingItemsFollowTheBoxAndTheSection)
{
    // With no selection and nothing to undo, copy, cut, undo and label editing are off, but the
    // general edit items remain.
    SectionMenuInput in = onSection();
    SectionMenuState state = ChooseSectionMenu(in);
    EXPECT_FALSE(state.copy || state.cut || state.undo || state.editLabel);
    EXPECT_TRUE(state.edits);

    in.hasSelection = true;
    in.canUndo = true;
    in.sectionKind = 0;
    state = ChooseSectionMenu(in);
    // A selection, an undo step and kind 0 together turn on all four items.
    EXPECT_TRUE(state.copy && state.cut && state.undo && state.editLabel);

    // A sealed note's notice: text may be copied, nothing changed.
    in.editable = false;
    state = ChooseSectionMenu(in);
    EXPECT_TRUE(state.copy);
    EXPECT_FALSE(state.cut || state.undo || state.editLabel || state.edits);
    EXPECT_EQ(state.menu, PaneMenu::Text);
}

TEST(SectionMenu, ASelectionNamingAFileOffersTheFileActions)
{
    SectionMenuInput in = onSection({"/home/me/My Letters/to bank.txt", "/data/proj/notes.txt"});
    in.hasSelection = true;
    // Blanks written as non-breaking spaces and Windows separators are the same path.
    in.selection = "  \\home\\me\\My\xC2\xA0Letters/to bank.txt \r\n";
    // The selection is trimmed, its backslashes become slashes and its non-breaking spaces become
    // blanks before the path is looked up.
    SectionMenuState state = ChooseSectionMenu(in);
    EXPECT_TRUE(state.fileItems);
    EXPECT_TRUE(state.separator);
    EXPECT_FALSE(state.linkTo);
    EXPECT_TRUE(state.chosenFromSelection);
    EXPECT_EQ(state.chosenLink, "/home/me/My Letters/to bank.txt");

    // Relative to the folder path the caption shows: a folder named after a path.
    in.selection = "notes.txt";
    // The path at the end of the caption serves as the folder for a relative name.
    in.caption = "Norvo!    Projects\\/data/proj/";
    EXPECT_EQ(ChooseSectionMenu(in).chosenLink, "/data/proj/notes.txt");
    in.selection = "/notes.txt"; // not a file at the root: the leading "/" is not doubled
    EXPECT_EQ(ChooseSectionMenu(in).chosenLink, "/data/proj/notes.txt");

    // Names are case-sensitive here; a missing file offers nothing.
    for (const char* missing : {"NOTES.TXT", "other.txt", "   "}) {
        in.selection = missing;
        state = ChooseSectionMenu(in);
        EXPECT_FALSE(state.fileItems) << missing;
        EXPECT_FALSE(state.separator) << missing;
        EXPECT_TRUE(state.chosenLink.empty()) << missing;
    }
    // A caption without a path leaves the relative name unresolved.
    in.caption = "Norvo!    Projects\\Letters";
    in.selection = "notes.txt";
    EXPECT_FALSE(ChooseSectionMenu(in).fileItems);
}

TEST(SectionMenu, ReadOnlyShowsTheShortMenuOnlyForLinksAndFiles)
{
    // Read-only shows the short menu only for an existing file or a web or file link; plain words
    // and mail links get no menu, and edit items are never offered.
    SectionMenuInput in = onSection({"/tmp/a.txt"});
    in.readOnly = true;
    in.hasSelection = true;
    in.selection = "plain words";
    EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::None);
    in.selection = "/tmp/a.txt";
    EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::ReadOnly);
    in.selection.clear();
    in.hasSelection = false;
    in.link = "file:///tmp/a.txt";
    EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::ReadOnly);
    in.link = "http://example.org";
    EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::ReadOnly);
    in.link = "me@example.org";
    EXPECT_EQ(ChooseSectionMenu(in).menu, PaneMenu::None);
    EXPECT_FALSE(ChooseSectionMenu(in).edits);
}

TEST(SectionMenu, FileLinksBecomeLocalPaths)
{
    // The file scheme and a localhost host are dropped, percent escapes decoded, and malformed
    // escapes such as %zz or a trailing %2 kept as written; non-breaking spaces become blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///home/me/a%20b.txt", "/home/me/a b.txt"},
        {"file://localhost/etc/hosts", "/etc/hosts"},
        {"FILE:///tmp/x", "/tmp/x"},
        {"/home/me/My\xC2\xA0Letters/x.txt", "/home/me/My Letters/x.txt"},
        {"file:///bad%zz", "/bad%zz"},
        {"file:///end%2", "/end%2"},
    };
    for (const auto& [link, path] : cases)
        EXPECT_EQ(FileActionTarget(link), path) << link;
    EXPECT_EQ(FolderOfPath("/home/me/a.txt"), "/home/me");
    // The root keeps its slash; a bare name has no folder.
    EXPECT_EQ(FolderOfPath("/a.txt"), "/");
    EXPECT_EQ(FolderOfPath("a.txt"), "");
}

TEST(SectionMenu, PastedTextLosesTheDelimitersAndTheirEscapes)
{
    // The listed single bytes are removed, but a two-byte letter ending in one of those byte
    // values stays, so removal works on whole characters.
    const std::string dirty = std::string("a\xFF") + "b\xFE" + "c\x01" + "d\x02" + "e\xC3\xBE";
    EXPECT_EQ(CleanPastedText(dirty), "abcde\xC3\xBE"); // "þ" is a letter, not a delimiter
    // Line breaks and tabs are kept.
    EXPECT_EQ(CleanPastedText("line 1\r\nline\t2"), "line 1\r\nline\t2");
}

TEST(SectionMenu, BlanksAndNonBreakingSpacesTradePlaces)
{
    EXPECT_EQ(BlanksAsNonBreaking("/a b/c d"), "/a\xC2\xA0"
                                               "b/c\xC2\xA0"
                                               "d");
    // Converting back restores the original, so the two functions are inverses for this text.
    EXPECT_EQ(NonBreakingAsBlanks(BlanksAsNonBreaking("/a b/c d")), "/a b/c d");
}

TEST(SectionMenu, FilePropertiesNameTheFileAndItsSize)
{
    // A file of 1234 bytes in a fresh folder, with a blank in its name.
    const std::string folder = ::testing::TempDir() + "props-test";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/a b.txt";
    std::ofstream(path, std::ios::binary) << std::string(1234, 'x');
    // Explicit permissions make the last line predictable whatever the default file mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    const std::string text = FilePropertiesText(path);
    // rfind with start 0 tests for a prefix: name, folder, kind and comma-grouped size, each line
    // ending in CR LF; the modified time is not compared.
    EXPECT_EQ(text.rfind("Name: a b.txt\r\nFolder: " + folder +
                             "\r\nKind: File\r\nSize: 1,234 bytes\r\nModified: ",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("\r\nPermissions: rw-r-----")) << text;
    // A path that does not exist gives an empty text.
    EXPECT_TRUE(FilePropertiesText(folder + "/missing").empty());
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace norvo
