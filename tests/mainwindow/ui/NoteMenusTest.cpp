// The note pane's pop-up menus and the Paste insertions, right-clicked in a real main window.

#include "mainwindow/ui/NoteMenus.h"

#include "dataset/Records.h"
#include "mainwindow/ui/EditorController.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/DataSetSession.h"
#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStore.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

// A fixed time for the menus' now hook, so inserted dates and times can be compared with
// FormatDate of the same value.
const LocalDateTime kNow{2026, 12, 13, 14, 5, 9};

// Holds an Installation with a started and shown main window. It replaces the note menus' outward
// effects (running a menu, opening a URL, starting a program, reading the clock) with recorders,
// so a test can read what a click did.
struct MenuWindow
{
    // The optional callback edits the stored system parameters before the first start, so the
    // controller reads the changed values.
    explicit MenuWindow(const std::function<void(SystemParms&)>& parms = {})
    {
        if (parms) {
            SystemParmsFile file(install.appDir);
            EXPECT_TRUE(file.ReadSystemParms(install.port));
            parms(file.parms());
            EXPECT_TRUE(file.WriteSystemParms(install.port));
        }
        start();
    }
    // Closes the window only while a controller is held.
    ~MenuWindow()
    {
        if (controller)
            controller->window().close();
    }
    // Each start makes a new controller and so new NoteMenus, which is why the hooks are set here
    // on every start rather than once.
    void start()
    {
        controller = install.start();
        frm1& w = controller->window();
        w.resize(1000, 700);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        NoteMenus& m = menus();
        // The runner only records which menu would open, without running it, so a test can inspect
        // the items with no modal menu blocking it.
        m.menuRunner = [this](QMenu* menu, const QPoint&) { shown = menu; };
        m.opener = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        // The program comes first in started, followed by its arguments, all in one flat list.
        m.starter = [this](const QString& program, const QStringList& arguments) {
            started.push_back(program);
            started += arguments;
            return true;
        };
        m.now = [] { return kNow; };
    }
    void restart()
    {
        // Closes the window before the controller is destroyed, then starts a new controller on
        // the same installation.
        controller->window().close();
        controller.reset();
        start();
    }

    NoteMenus& menus() { return *controller->editorController().noteMenus(); }
    NoteEditor& editor() { return *controller->window().noteEditor(); }
    // Triggers the first action registered under the tool name, and fails the test if there is
    // none.
    void command(const char* tool)
    {
        const QList<QAction*> actions =
            controller->window().tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        actions.first()->trigger();
    }
    // A saved note: the title and one free-form section with `text`.
    void note(const QString& title, const QString& text)
    {
        command("btnNewNote");
        QTest::keyClicks(editor().liveBox(), title);
        // The style's own sections make way for the one the test needs.
        while (editor().sectionCount() > 1) {
            editor().focusSection(2);
            ASSERT_TRUE(editor().DeleteSection(false));
        }
        // The new free-form section becomes section 2, the number the tests use for the note text.
        command("btnFreeForm");
        editor().liveBox()->setPlainText(text);
        command("btnSave");
        // Painting now lays out the sections, whose positions and link hits inSection and
        // rightClickLink read.
        editor().pane()->repaint();
    }
    QPoint inSection(int i)
    {
        // A point 3 pixels inside the top left of section i's text, converted from the stack's
        // layout by px.
        const StackSection& s = editor().stack().at(i);
        return QPoint(static_cast<int>(editor().px(s.textLeft)) + 3,
                      static_cast<int>(editor().px(s.top)) + 3);
    }
    // A right click on the pane: the menu opens once the click has finished.
    QMenu* rightClick(const QPoint& at)
    {
        shown = nullptr;
        QTest::mouseClick(editor().pane(), Qt::RightButton, {}, at);
        // The menu opens only after the click has been handled, so events are processed before
        // shown is read. shown stays null when no menu opens.
        QApplication::processEvents();
        return shown;
    }
    QMenu* rightClickLink(const QString& link)
    {
        editor().pane()->repaint();
        // Finds the link by its exact text among the hit rectangles of the last paint and clicks
        // the centre of the first match.
        for (const LinkHit& hit : editor().linkHits())
            if (hit.text == link)
                return rightClick(hit.rect.center().toPoint());
        ADD_FAILURE() << "no link " << link.toStdString();
        return nullptr;
    }
    // The menu key in the live box.
    QMenu* boxMenu()
    {
        shown = nullptr;
        // A keyboard context-menu event, as the menu key sends, rather than a mouse click.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(editor().liveBox(), &event);
        QApplication::processEvents();
        return shown;
    }
    QAction* item(QMenu* menu, const QString& name)
    {
        // findChild searches recursively, so items in submenus are found too.
        QAction* action = menu ? menu->findChild<QAction*>(name) : nullptr;
        if (!action)
            ADD_FAILURE() << "no item " << name.toStdString();
        return action;
    }
    // Triggers an item of the section menu (or its submenus), failing when it is not offered.
    void choose(const QString& name)
    {
        QAction* action = item(menus().textMenu(), name);
        // A hidden or disabled item counts as not offered.
        ASSERT_TRUE(action && action->isEnabled() && action->isVisible()) << name.toStdString();
        action->trigger();
    }
    // The tests number sections from 1, while sections() is a 0-based vector.
    std::string sectionText(int i) { return editor().sections().at(i - 1).text; }

    Installation install;
    std::unique_ptr<MainController> controller;
    QMenu* shown = nullptr;
    std::vector<QUrl> opened;
    QStringList started;
};

// The states of popTxt1's items: visible, enabled.
struct ItemState
{
    const char* name;
    bool visible;
    // Checked only when visible is true.
    bool enabled;
};

void expectItems(MenuWindow& win, QMenu* menu, const std::vector<ItemState>& states,
                 const char* where)
{
    // A missing item is reported once by item() and then skipped. The where text labels each
    // mismatch.
    for (const ItemState& s : states) {
        QAction* action = win.item(menu, QString::fromLatin1(s.name));
        if (!action)
            continue;
        EXPECT_EQ(action->isVisible(), s.visible) << where << ": " << s.name;
        if (s.visible) {
            EXPECT_EQ(action->isEnabled(), s.enabled) << where << ": " << s.name;
        }
    }
}

TEST(NoteMenus, TheSectionMenuFollowsWhatIsUnderThePointer)
{
    // A real file on disk, so the file-link actions have something to open and describe.
    const std::string folder = std::filesystem::temp_directory_path() / "norvo-menus-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/a.txt") << "x";
    MenuWindow win([](SystemParms& parms) {
        // Only the second browser has a program.
        parms.browserPaths = PutField1(PutField1("", 1, ""), 2, EscapeDelims("/usr/bin/true"));
    });
    win.note("Links", QString::fromStdString("web http://example.org/x?a=1 file file://" + folder +
                                             "/a.txt mail me@example.org"));
    NoteEditor& editor = win.editor();

    // A web link: the browser choice, no file actions.
    QMenu* menu = win.rightClickLink(QStringLiteral("http://example.org/x?a=1"));
    ASSERT_EQ(menu, win.menus().textMenu());
    // On a web link the browser items show and the file items are hidden. With only one browser
    // path set, one of the two link items is enabled.
    expectItems(win, menu,
                {{"mnuTxt1_0", true, true},
                 {"mnuTxt1_1", false, true},
                 {"mnuTxt1_2", false, true},
                 {"mnuTxt1_5", true, true},
                 {"mnuTxt1_8", true, false},
                 {"mnuTxt1_9", true, false},
                 {"mnuTxt1_10", true, false},
                 {"mnuTxt1_11", true, true},
                 {"mnuTxt1_15", true, true},
                 {"mnuTxt1_17", true, true},
                 {"mnuLink_0", true, false},
                 {"mnuLink_1", true, true}},
                "web link");
    expectItems(win, menu, {{"mnuTxt1_6", true, false}}, "web link"); // free-form: no label
    // Choosing the enabled browser item starts its program with the URL as the only argument.
    win.choose(QStringLiteral("mnuLink_1"));
    EXPECT_EQ(win.started,
              (QStringList{QStringLiteral("/usr/bin/true"), "http://example.org/x?a=1"}));

    // A file link: the file actions, no browser choice.
    menu = win.rightClickLink(QString::fromStdString("file://" + folder + "/a.txt"));
    ASSERT_EQ(menu, win.menus().textMenu());
    expectItems(win, menu,
                {{"mnuTxt1_0", false, true},
                 {"mnuTxt1_1", true, true},
                 {"mnuTxt1_2", true, true},
                 {"mnuTxt1_3", true, true},
                 {"mnuTxt1_4", true, false}, // mail comes later
                 {"mnuTxt1_5", true, true}},
                "file link");
    // These open the file and then its folder, both through the opener, in that order.
    win.choose(QStringLiteral("mnuTxt1_1"));
    win.choose(QStringLiteral("mnuTxt1_2"));
    ASSERT_EQ(win.opened.size(), 2u);
    EXPECT_EQ(win.opened[0], QUrl::fromLocalFile(QString::fromStdString(folder + "/a.txt")));
    EXPECT_EQ(win.opened[1], QUrl::fromLocalFile(QString::fromStdString(folder)));
    win.install.port.clear();
    // This item shows the file's details as one message. It starts with the name and folder,
    // separated by CR LF.
    win.choose(QStringLiteral("mnuTxt1_3"));
    ASSERT_EQ(win.install.port.messages().size(), 1u);
    EXPECT_TRUE(win.install.port.messages()[0].starts_with("Name: a.txt\r\nFolder: " + folder))
        << win.install.port.messages()[0];

    // A mail address is a link, but not for a browser.
    menu = win.rightClickLink(QStringLiteral("me@example.org"));
    expectItems(win, menu, {{"mnuTxt1_0", false, true}, {"mnuTxt1_5", false, true}}, "mail");

    // Plain text of the title (a labelled section) with a selection in the live box.
    editor.focusSection(1, true);
    menu = win.boxMenu();
    ASSERT_EQ(menu, win.menus().textMenu());
    expectItems(win, menu,
                {{"mnuTxt1_0", false, true},
                 {"mnuTxt1_1", false, true},
                 {"mnuTxt1_5", false, true},
                 {"mnuTxt1_6", true, true},
                 {"mnuTxt1_9", true, true},
                 {"mnuTxt1_10", true, true}},
                "title selected");
    win.choose(QStringLiteral("mnuTxt1_10"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Links"));
    std::filesystem::remove_all(folder);
}

TEST(NoteMenus, ASelectedPathWithBlanksOpensAndBecomesOneWord)
{
    // The folder name holds blanks, so the path is found only when selected as a whole.
    const std::string folder = std::filesystem::temp_directory_path() / "norvo menus path";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/my file.txt") << "x";
    MenuWindow win;
    const std::string path = folder + "/my file.txt";
    win.note("Path", QString::fromStdString("open " + path + " please"));
    NoteEditor& editor = win.editor();
    editor.focusSection(2);
    QTextCursor cursor = editor.liveBox()->textCursor();
    // Position 5 is just after "open ". The selection spans exactly the path's length in
    // characters.
    cursor.setPosition(5);
    cursor.setPosition(5 + static_cast<int>(QString::fromStdString(path).size()),
                       QTextCursor::KeepAnchor);
    editor.liveBox()->setTextCursor(cursor);
    ASSERT_EQ(win.boxMenu(), win.menus().textMenu());
    // The selected path names an existing file, so the file items are offered.
    EXPECT_TRUE(win.menus().state().fileItems);
    win.choose(QStringLiteral("mnuTxt1_1"));
    ASSERT_EQ(win.opened.size(), 1u);
    EXPECT_EQ(win.opened[0].toLocalFile().toStdString(), path);
    // After opening, the blanks inside the selected path are replaced by BlanksAsNonBreaking's
    // form, so the path stays one word in the text.
    EXPECT_EQ(win.sectionText(2), "open " + BlanksAsNonBreaking(path) + " please");
    std::filesystem::remove_all(folder);
}

TEST(NoteMenus, PhoneAttachmentAndPaneMenus)
{
    MenuWindow win;
    // The note holds two links. The file link's blanks are written as U+00A0 in the literal.
    win.note("Call", QStringLiteral("ph#555-1234 or file://att\u00a00\u00a0\u00a0a.pdf"));
    QMenu* menu = win.rightClickLink(QStringLiteral("ph#555-1234"));
    ASSERT_EQ(menu, win.menus().dialMenu());
    // With no dial codes set, two items are shown and all four are disabled.
    expectItems(win, menu,
                {{"mnuDial2_0", true, false},
                 {"mnuDial2_1", false, false},
                 {"mnuDial2_2", false, false},
                 {"mnuDial2_3", true, false}},
                "no codes");

    OptionList options = win.controller->session().options();
    // Setting this code makes mnuDial2_1 visible while mnuDial2_2 stays hidden.
    options.setField(OptionList::DialCode3, "1010");
    win.controller->session().setOptions(options);
    menu = win.rightClickLink(QStringLiteral("ph#555-1234"));
    expectItems(win, menu, {{"mnuDial2_1", true, false}, {"mnuDial2_2", false, false}},
                "toll code");

    menu = win.rightClickLink(QStringLiteral("file://att\u00a00\u00a0\u00a0a.pdf"));
    ASSERT_EQ(menu, win.menus().attachMenu());
    expectItems(win, menu, {{"mnuAttach_0", true, false}, {"mnuAttach_1", true, false}}, "att");

    // Below the last section: the pane menu. Show Dates is stored and shown at once.
    const int below = static_cast<int>(win.editor().px(win.editor().stack().at(2).bottom)) + 20;
    menu = win.rightClick(QPoint(50, below));
    ASSERT_EQ(menu, win.menus().paneMenu());
    QAction* dates = win.item(menu, QStringLiteral("mnuPic_2"));
    ASSERT_TRUE(dates);
    // The toggle is compared with whatever the options held, so the test holds for either starting
    // value.
    const bool before = win.controller->session().options().showNoteDates();
    EXPECT_EQ(dates->isChecked(), before);
    EXPECT_EQ(win.editor().dateLine().isEmpty(), !before);
    dates->trigger();
    EXPECT_EQ(dates->isChecked(), !before);
    EXPECT_EQ(win.editor().dateLine().isEmpty(), before);
    // Reading the system file back shows the toggle was written at once, not at close.
    SystemParmsFile file(win.install.appDir);
    ASSERT_TRUE(file.ReadSystemParms(win.install.port));
    EXPECT_EQ(OptionList(file.parms().options).showNoteDates(), !before);

    // Add Section from the pane menu appends.
    win.item(menu, QStringLiteral("mnuSect2_3"))->trigger();
    ASSERT_EQ(win.editor().sectionCount(), 3);
    EXPECT_EQ(win.editor().stack().at(3).kind, 3);
}

TEST(NoteMenus, ReadOnlyDataSetShowsOnlyTheLinkMenus)
{
    const std::string folder = std::filesystem::temp_directory_path() / "norvo-menus-ro";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/b.txt") << "x";
    MenuWindow win;
    win.note("Read", QString::fromStdString("plain words file://" + folder + "/b.txt"));
    // A second store handle, opened for update and locked exclusively, holds the data set while
    // the program starts again.
    RecordStore other;
    {
        // The first controller is closed and released before the lock, so the lock is taken while
        // no controller is running.
        win.controller->window().close();
        win.controller.reset();
        ASSERT_EQ(other.VmxOpen(win.install.dataSetPath() + "/Nrv", RecordStore::kOpenUpdate,
                                kDefaultStorePassword),
                  kStoreOk);
        ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
        win.install.port.answerMessage(Answer::Ok); // open it read-only
        win.start();
    }
    ASSERT_TRUE(win.controller->session().readOnly());
    NoteEditor& editor = win.editor();
    ASSERT_EQ(editor.sectionCount(), 2);
    ASSERT_FALSE(editor.editable());

    // Read-only, a click on plain text or below the sections opens no menu at all.
    EXPECT_EQ(win.rightClick(win.inSection(2)), nullptr);
    const int below = static_cast<int>(editor.px(editor.stack().at(2).bottom)) + 20;
    EXPECT_EQ(win.rightClick(QPoint(50, below)), nullptr);
    QMenu* menu = win.rightClickLink(QString::fromStdString("file://" + folder + "/b.txt"));
    ASSERT_EQ(menu, win.menus().readOnlyMenu());
    // Of the read-only link items, mnuTxt2_1 is shown, and triggering it opens the file through
    // the opener.
    expectItems(win, menu, {{"mnuTxt2_0", false, true}, {"mnuTxt2_1", true, true}}, "read-only");
    win.item(menu, QStringLiteral("mnuTxt2_1"))->trigger();
    ASSERT_EQ(win.opened.size(), 1u);
    EXPECT_EQ(win.opened[0].toLocalFile().toStdString(), folder + "/b.txt");
    std::filesystem::remove_all(folder);
}

TEST(NoteMenus, ANoteThatCannotBeEditedOffersOnlyCopy)
{
    MenuWindow win;
    win.note("Sealed", QStringLiteral("text"));
    // As a sealed note's notice is shown: read-only sections in a writable data set.
    win.editor().BuildNote({{0, "Note:", "locked"}}, false);
    ASSERT_EQ(win.rightClick(win.inSection(1)), win.menus().textMenu());
    expectItems(win, win.menus().textMenu(),
                {{"mnuTxt1_6", true, false},
                 {"mnuTxt1_8", true, false},
                 {"mnuTxt1_9", true, false},
                 {"mnuTxt1_11", true, false},
                 {"mnuTxt1_12", true, false},
                 {"mnuTxt1_13", true, true},
                 {"mnuTxt1_15", true, false},
                 {"mnuTxt1_16", true, false},
                 {"mnuTxt1_17", true, false},
                 {"mnuTxt1_19", true, false},
                 {"mnuTxt1_20", true, false}},
                "sealed");
}

TEST(NoteMenus, PasteInsertsInPlaceOfTheSelection)
{
    MenuWindow win;
    {
        SystemParmsFile file(win.install.appDir);
        ASSERT_TRUE(file.ReadSystemParms(win.install.port));
        // The options are built from the stored file and applied to the running session.
        OptionList options(file.parms().options, win.install.appDir);
        options.setField(OptionList::UserText1, "Year [Date(yyyy)]");
        options.setField(OptionList::UserText2, "");
        win.controller->session().setOptions(options);
    }
    win.note("Paste", QStringLiteral("<>"));
    NoteEditor& editor = win.editor();
    // The clipboard holds byte 1 between x and y. Paste entry 2 drops it and inserts "xy".
    QApplication::clipboard()->setText(QString::fromStdString("x\x01y"));
    struct Case
    {
        int entry;
        std::string inserted;
    };
    // Each entry number is paired with what it inserts between < and >. Entry 9 gives UserText1
    // with [Date(yyyy)] filled in from kNow, and entry 10 inserts nothing.
    const Case cases[] = {
        {2, "xy"},
        {5, FormatDate(kNow, "Short Date")},
        {6, FormatDate(kNow, "Long Date")},
        {7, FormatDate(kNow, "Long Time")},
        {9, "Year 2026"},
        {10, ""},
    };
    for (const Case& c : cases) {
        editor.focusSection(2);
        QTextCursor cursor = editor.liveBox()->textCursor();
        // Position 1 lies between < and >.
        cursor.setPosition(1);
        editor.liveBox()->setTextCursor(cursor);
        win.menus().pasteEntry(c.entry);
        EXPECT_EQ(win.sectionText(2), "<" + c.inserted + ">") << c.entry;
        // Resets the section to "<>" so each case starts from the same text.
        editor.liveBox()->setPlainText(QStringLiteral("<>"));
    }

    // Get Local File Name: the chosen name in place of the selection; a cancel changes nothing.
    editor.focusSection(2);
    editor.liveBox()->selectAll();
    ASSERT_EQ(win.boxMenu(), win.menus().textMenu());
    // The chooser returns the name directly. An empty return counts as a cancel and leaves the
    // text as it was.
    win.menus().localFileChooser = [] { return QStringLiteral("/home/me/a b.txt"); };
    win.choose(QStringLiteral("mnuTxt1_12"));
    EXPECT_EQ(win.sectionText(2), "/home/me/a b.txt");
    win.menus().localFileChooser = [] { return QString(); };
    win.choose(QStringLiteral("mnuTxt1_12"));
    EXPECT_EQ(win.sectionText(2), "/home/me/a b.txt");

    // Into the label when the label had the focus: the selection is replaced.
    win.command("btnLabel");
    const int label = editor.currentSection();
    ASSERT_TRUE(editor.labelBox()->isVisible());
    editor.labelBox()->setText(QStringLiteral("Due: when"));
    // Selects "when", 4 characters from position 5, so the date replaces only that word.
    editor.labelBox()->setSelection(5, 4);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(editor.labelBox(), &event);
    QApplication::processEvents();
    // The label box got the menu key, so pasteEntry writes into the label rather than the section
    // text.
    ASSERT_TRUE(editor.labelTargeted());
    win.menus().pasteEntry(5);
    // The label is read from the stack after RefreshBox, and the expected value depends on that.
    editor.RefreshBox();
    EXPECT_EQ(editor.stack().at(label).label, "Due: " + FormatDate(kNow, "Short Date"));
}

TEST(NoteMenus, SectionCommandsWorkOnTheClickedSection)
{
    MenuWindow win;
    win.note("Sections", QStringLiteral("second"));
    NoteEditor& editor = win.editor();
    editor.RefreshBox();
    ASSERT_EQ(win.rightClick(win.inSection(2)), win.menus().textMenu());
    // Inserts a section of kind 2 before section 2, which moves "second" to section 3.
    win.choose(QStringLiteral("mnuSect1_2")); // a bullet section before the clicked one
    ASSERT_EQ(editor.sectionCount(), 3);
    EXPECT_EQ(editor.stack().at(2).kind, 2);
    EXPECT_EQ(editor.stack().at(3).text, "second");

    editor.RefreshBox();
    ASSERT_EQ(win.rightClick(win.inSection(3)), win.menus().textMenu());
    // mnuTxt1_19 moves the clicked section up to 2. mnuTxt1_20 then moves it back to 3 with no new
    // click.
    win.choose(QStringLiteral("mnuTxt1_19"));
    EXPECT_EQ(editor.stack().at(2).text, "second");
    win.choose(QStringLiteral("mnuTxt1_20"));
    EXPECT_EQ(editor.stack().at(3).text, "second");

    editor.RefreshBox();
    ASSERT_EQ(win.rightClick(win.inSection(2)), win.menus().textMenu());
    // The answer is queued before the command that asks for it.
    win.install.port.answerMessage(Answer::Ok); // "Remove This Section?"
    win.choose(QStringLiteral("mnuTxt1_17"));
    ASSERT_EQ(editor.sectionCount(), 2);
    EXPECT_EQ(editor.stack().at(2).text, "second");

    // The title alone is not removed: that would be the whole note.
    win.command("btnSave");
    editor.RefreshBox();
    ASSERT_EQ(win.rightClick(win.inSection(2)), win.menus().textMenu());
    win.install.port.answerMessage(Answer::Ok);
    win.choose(QStringLiteral("mnuTxt1_17"));
    ASSERT_EQ(editor.sectionCount(), 1);
    ASSERT_EQ(win.rightClick(win.inSection(1)), win.menus().textMenu());
    // A third remove on the title alone leaves the count at 1.
    win.choose(QStringLiteral("mnuTxt1_17"));
    EXPECT_EQ(editor.sectionCount(), 1);

    // Chosen from the title's text menu, this adds a section of kind 1 as section 2.
    win.choose(QStringLiteral("mnuSect_1")); // Add Section: at the end
    ASSERT_EQ(editor.sectionCount(), 2);
    EXPECT_EQ(editor.stack().at(2).kind, 1);
}

} // namespace

TEST(NoteMenus, KeyboardPastesLoseTheDelimiterEscapesToo)
{
    MenuWindow win;
    win.note("Keys", QStringLiteral("<>"));
    NoteEditor& editor = win.editor();
    // Bytes 1 and 2 would come back from the store as list delimiters.
    QApplication::clipboard()->setText(QStringLiteral("a\u0001b\u0002c"));
    editor.focusSection(2);
    QTextCursor cursor = editor.liveBox()->textCursor();
    cursor.setPosition(1);
    editor.liveBox()->setTextCursor(cursor);
    // Ctrl+V into the live box, and below into the label box, drops bytes 1 and 2 from the pasted
    // text.
    QTest::keyClick(editor.liveBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(win.sectionText(2), "<abc>");

    win.command("btnLabel");
    ASSERT_TRUE(editor.labelBox()->isVisible());
    editor.labelBox()->clear();
    QTest::keyClick(editor.labelBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.labelBox()->text(), QStringLiteral("abc"));
}

TEST(NoteMenus, TheMenuKeyOnThePaneOpensTheMenuOfTheCurrentSection)
{
    MenuWindow win;
    win.note("Key", QStringLiteral("text"));
    win.editor().RefreshBox();
    // Cleared by hand because the event goes straight to the pane, not through boxMenu.
    win.shown = nullptr;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(win.editor().pane(), &event);
    QApplication::processEvents();
    EXPECT_EQ(win.shown, win.menus().paneMenu()); // no section current

    // In the live box the menu key opens the section menu of that section.
    win.editor().focusSection(2);
    EXPECT_EQ(win.boxMenu(), win.menus().textMenu());
    // The menu key in the live box also makes section 2 the clicked section, so section commands
    // act on it.
    EXPECT_EQ(win.editor().clickedSection(), 2);
}
