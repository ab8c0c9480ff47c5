/*
 * Builds the main window's menu bar, its four tool bars and their drop-down menus from two static
 * tables: layout() lists each band's tools and captions, and looks() gives each tool its icon,
 * tooltip and status text. Every placement of a tool becomes its own QAction, registered with
 * ToolSet under the tool's name. Availability comes from MainCommands::exists(), except for tools
 * that only open a menu, which are always available. Drop-down menus are stored as properties on
 * their tool bar's actions, so attachDropDowns() can reattach them when a bar's buttons are made
 * again. buildBands() is the entry point and returns the menus and bars by name.
 */
#include "mainwindow/ui/MainBands.h"

#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/ToolSet.h"
#include "widgets/ui/ShippedIcons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <vector>

namespace norvo {

namespace {

// ---- The built-in layout -----------------------------------------------------------------

struct Item
{
    // The command name registered with ToolSet; the same tool may sit in several bands, and each
    // placement gets its own action.
    const char* tool;
    // The shown text: '&' marks the access key and "&&" gives a literal ampersand.
    const char* caption;
    // Names another band in layout(); the menu built from it becomes a submenu, or a drop-down on
    // a tool bar.
    const char* opens = nullptr; // the band a menu item or drop-down opens
};

struct Band
{
    // Becomes the object name of the built menu or bar, and is what bandNamed() matches.
    const char* name;
    const char* caption;
    std::vector<Item> items;
};

// Built once on first use and never changed, so pointers from bandNamed() stay valid for the whole
// run. Every item of "mnuBar" names a band to open, which buildBands() relies on.
const std::vector<Band>& layout()
{
    // The menu bar and its menus come first, then the tool bars and the drop-down bands.
    // "mBarSection" is opened from the Edit and Styles menus and from the large bar's Add button,
    // and each opening builds its own copy.
    static const std::vector<Band> bands = {
        {"mnuBar",
         "Menu Bar",
         {{"mnuFile", "&File", "mFile"},
          {"mnuEdit", "&Edit", "mEdit"},
          {"mnuNotes", "Note&s", "mNotes"},
          {"mnuStyles", "&Styles", "mStyles"},
          {"mnuTools", "&Tools", "mTools"},
          {"mnuZIZ", "&ZIZ", "mZIZ"},
          {"mnuOptions", "&Options", "mOptions"},
          {"mnuView", "&View", "mView"},
          {"mnuHelp", "&Help", "mHelp"}}},
        {"mFile",
         "&File",
         {{"mnuDataSet", "D&ata Sets"},
          {"mnuNewFile", "&New File"},
          {"mnuDeleteFile", "&Delete File"},
          {"mnuChgName", "Change &File Name"},
          {"btnSave", "&Save Changes"},
          {"mnuPrintSetup", "Print Setup..."},
          {"btnPrint", "&Print"},
          {"mnuMakeNVX", "Ma&ke Interchange File"},
          {"mnuImportNVX", "&Import Interchange File"},
          {"btnStdStyles", "Import Standard Styles"},
          {"btnBackup", "&Backup Norvo!"},
          {"btnExit", "E&xit"}}},
        {"mEdit",
         "&Edit",
         {{"btnUndo", "&Undo"},
          {"btnCut", "Cu&t"},
          {"btnCopy", "&Copy"},
          {"btnPaste", "&Paste"},
          {"btnCancel", "Cancel Changes"},
          {"mnuAddSection", "&Add Note Section", "mBarSection"},
          {"mnuInsSection", "&Insert Note Section", "mBarSection"}}},
        {"mNotes",
         "Note&s",
         {{"btnNewFldr", "New &Folder"},
          {"btnNewNote", "&New Note"},
          {"btnSave", "&Save Changes"},
          {"btnDelete", "&Delete Note"},
          {"btnCancel", "&Cancel Changes"},
          {"btnEncrypt", "Encrypt Note"},
          {"mnuUnlock", "&Unlock..."},
          {"mnuSwStyles", "S&witch to Styles"}}},
        {"mStyles",
         "&Styles",
         {{"btnNewNote", "&New Style"},
          {"btnSave", "&Save Changes"},
          {"btnDelete", "&Delete Style"},
          {"btnCancel", "&Cancel Changes"},
          {"mnuAddSection", "&Add Note Section", "mBarSection"},
          {"mnuInsSection", "&Insert Note Section", "mBarSection"},
          {"mnuSwStyles", "S&witch to Notes"}}},
        {"mTools",
         "&Tools",
         {{"btnSearch", "&Find Notes"},
          {"btnFound", "Find Results"},
          {"btnPriorFnd", "Prior Note Found"},
          {"btnNextFnd", "Next Note Found"},
          {"btnReminder", "Reminders"},
          {"shwCalendar", "Show Calendar"},
          {"btnSpellCheck", "Check Spelling"},
          {"btnSrchRep", "Search && &Replace"},
          {"btnClean", "&Clean Text"},
          {"btnImpBmk", "&Import Bookmarks"},
          {"btnImpText", "Import &Delimited Text File"},
          {"btnImpPages", "Import from Te&xt, CherryTree or Zim"},
          {"btnExpText", "Export to Text File"},
          {"btnExpHTML", "Export to HTML File"},
          {"btnScan", "Scan"},
          {"mnuRebuildTree", "Re&build Tree from Notes"},
          {"mnuEmail", "Email", "mEmail"}}},
        {"mEmail", "Email", {{"btnSndEmail", "Send Email"}, {"btnGetEmail", "Get Email"}}},
        {"mZIZ", "&ZIZ", {{"btnPDQOO", "ZIZ On/Off"}, {"btnZIZEdit", "Edit/Select ZIZ Table"}}},
        {"mOptions",
         "&Options",
         {{"btnMSIE", "&Internet Explorer"},
          {"btnNetscape", "&Netscape Navigator"},
          {"btnOpera", "&Opera"},
          {"btnNeoPlanet", "Neo&Planet"},
          {"btnOptions", "System &Options"},
          {"btnIcons", "Icons && &Reminders"},
          {"btnDialProps", "&Dial Properties"},
          {"btnLinkStyles", "&Norvo! Link Styles"}}},
        {"mView",
         "&View",
         {{"btnShowReminders", "Re-Show Today's Reminders"},
          {"shwLargeBar", "Large Tool Bar"},
          {"shwSmallBar", "Small Tool Bar"},
          {"shwExtrasBar", "Tools && Accessories Bar"},
          {"shwPowerBar", "Power Bar"},
          {"shwShortcuts", "Shortcut Bar"},
          {"shwStdTools", "Reload Standard Tool Bar"},
          // Also on the tool bars' own menu; here a keyboard reaches it too.
          {"mnuCustomizeBar", "&Customize Tool Bar..."}}},
        {"mHelp",
         "&Help",
         {{"btnHelpF1", "&Contents"},
          {"btnHelpSrch", "&Search for Help on..."},
          {"btnHelpKeys", "&Keyboard Shortcuts"},
          {"btnHelpIntro", "&Quick Start Guide"},
          {"btn25", "Ways to use Norvo!"},
          {"btnHelpTips", "T&ip of the Day"},
          {"btnPellam", "Norvo! - Pellam"},
          {"btnWebSite", "Norvo! &Web Site"},
          {"btnHelpHelp", "&Help on Help"},
          {"btnAbout", "&About Norvo!"}}},
        {"smlTBar",
         "Small Tool Bar",
         {{"btnBack", "Back"},
          {"btnFwd", "Forward"},
          {"btnNewFldr", "New Folder"},
          {"btnNewNote", "New Note"},
          {"btnDelete", "Delete Note"},
          {"btnCancel", "Cancel"},
          {"btnSave", "&Save"},
          {"btnPrint", "&Print"},
          {"btnSpellCheck", "Check Spelling"},
          {"btnClean", "&Clean Text"},
          {"btnSrchRep", "Search && &Replace"},
          {"btnLabel", "Labeled Section"},
          {"btnFreeForm", "Free Form Section"},
          {"btnBullet", "Bullet Section"},
          {"btnNumbered", "Numbered Section"},
          {"btnReminder", "Reminders"},
          {"shwCalendar", "Show Calendar"},
          {"btnSearch", "Find"},
          {"btnFound", "Find Results"},
          {"btnPriorFnd", "Prior Found Note"},
          {"btnNextFnd", "Next Found Note"},
          {"btnExit", "Exit"}}},
        {"lrgTBar",
         "Large Tool Bar",
         {{"btnBack", "Back"},
          {"btnFwd", "Forward"},
          {"btnNewFldr", "New"},
          // The notes view's captions, which the window starts in and comes back to from the
          // styles view: "New" twice side by side would not say which is which.
          {"btnNewNote", "New Note"},
          {"btnDelete", "Delete Note"},
          {"btnCancel", "Cancel"},
          {"btnSave", "Save"},
          {"btnPrint", "&Print"},
          {"btnLabel", "Add", "mBarSection"},
          {"btnSearch", "Find", "mBarSearch"},
          {"btnExit", "Exit"}}},
        {"mBarSection",
         "Sections",
         {{"btnLabel", "Labeled Section"},
          {"btnFreeForm", "Free Form Section"},
          {"btnBullet", "Bullet Section"},
          {"btnNumbered", "Numbered Section"}}},
        {"mBarSearch",
         "Search",
         {{"btnSearch", "Find Notes"},
          {"btnFound", "Find Results"},
          {"btnPriorFnd", "Prior Note Found"},
          {"btnNextFnd", "Next Note Found"}}},
        {"xtraToolBar",
         "Tools && Accessories Bar",
         {{"btnImpText", "Import &Delimited Text File"},
          {"btnExpText", "Export to Text File"},
          {"btnExpHTML", "Export to HTML File"},
          {"mnuMakeNVX", "Ma&ke Interchange File"},
          {"mnuImportNVX", "&Import Interchange File"},
          {"btnImpBmk", "&Import Bookmarks"},
          {"btnBackup", "Backup Norvo!"},
          {"btnLaunchIE", "Launch IE"},
          {"btnLaunchNet", "Launch Netscape"},
          {"btnLaunchOpera", "Launch Opera"},
          {"btnLaunchNeoPlanet", "Launch NeoPlanet"},
          {"btnCalc", "Calc"},
          {"btnHelpKeys", "&Keyboard Shortcuts"},
          {"btnScan", "Scan"},
          {"btnEncrypt", "Encrypt Note"},
          {"mnuEmail", "Email", "mEmail"}}},
    };
    return bands;
}

// An exact, case-sensitive match on the band name. It returns null for a name not in layout(),
// such as "barPower", whose bar is built in code.
const Band* bandNamed(const QString& name)
{
    for (const Band& band : layout())
        if (name == QLatin1String(band.name))
            return &band;
    return nullptr;
}

// ---- Icons, tooltips and descriptions ----------------------------------------------------

struct ToolLook
{
    // Matched against Item::tool ignoring case, by lookOf().
    const char* tool;
    // Empty for the show/hide toggles, which then get no icon at all.
    const char* icon; // freedesktop icon name
    // Consulted only when the icon theme has no icon of that name.
    int fallback;     // QStyle::StandardPixmap, or -1 for a drawn badge
    // The tooltip; without an entry, the caption stripped of access keys stands in, for the status
    // text as well.
    const char* tip;
    const char* description;
};

const std::vector<ToolLook>& looks()
{
    using S = QStyle;
    // A tool without an entry here still gets an action, with no icon and its plain caption as
    // tooltip and status text.
    static const std::vector<ToolLook> table = {
        {"btnBack", "go-previous", S::SP_ArrowBack, "Back", "Go back to the previous note"},
        {"btnFwd", "go-next", S::SP_ArrowForward, "Forward", "Go forward to the next note"},
        {"btnNewFldr", "folder-new", S::SP_FileDialogNewFolder, "Create a new Folder",
         "Create a New Folder"},
        {"btnNewNote", "document-new", S::SP_FileIcon, "Create a new Note",
         "Creates a new Note in the current Folder"},
        {"btnDelete", "edit-delete", S::SP_TrashIcon, "Delete",
         "Deletes the selected Notes or Section"},
        {"btnCancel", "document-revert", S::SP_DialogCancelButton, "Cancel Changes",
         "Discards the changes to the current Note or Style"},
        {"btnSave", "document-save", S::SP_DialogSaveButton, "Save Changes",
         "Saves current active Note or Style"},
        {"btnPrint", "document-print", -1, "Print", "Prints the selected Notes"},
        {"btnSpellCheck", "tools-check-spelling", -1, "Check Spelling",
         "Checks the spelling of the current Note"},
        {"btnClean", "edit-clear", -1, "Clean Text", "Removes unwanted characters from the text"},
        {"btnSrchRep", "edit-find-replace", -1, "Search & Replace",
         "Searches the Notes and replaces text"},
        {"btnLabel", "list-add", -1, "Add Labeled Section", "Adds a Labeled Section"},
        {"btnFreeForm", "format-justify-fill", -1, "Add Free Form Section",
         "Adds a Free Form Section"},
        {"btnBullet", "format-list-unordered", -1, "Add Bullet Section", "Adds a Bullet Section"},
        {"btnNumbered", "format-list-ordered", -1, "Add Numbered Section",
         "Added Numbered Section"},
        {"btnReminder", "alarm-symbolic", -1, "Reminders", "Sets a Reminder for the current Note"},
        {"shwCalendar", "x-office-calendar", -1, "Show Calendar", "Shows the Reminder Calendar"},
        {"btnSearch", "edit-find", S::SP_FileDialogContentsView, "Find Notes",
         "Finds Notes containing a text"},
        {"btnFound", "view-list-symbolic", S::SP_FileDialogListView, "Find Results",
         "Shows the Notes found by the last search"},
        {"btnPriorFnd", "go-up", S::SP_ArrowUp, "Prior Note Found",
         "Shows the previous Note found"},
        {"btnNextFnd", "go-down", S::SP_ArrowDown, "Next Note Found", "Shows the next Note found"},
        {"btnExit", "application-exit", S::SP_DialogCloseButton, "Exit", "Closes Norvo!"},
        {"btnUndo", "edit-undo", -1, "Undo", "Undoes the last change"},
        {"btnCut", "edit-cut", -1, "Cut", "Moves the selection to the clipboard"},
        {"btnCopy", "edit-copy", -1, "Copy", "Copies the selection to the clipboard"},
        {"btnPaste", "edit-paste", -1, "Paste", "Inserts the clipboard contents"},
        {"mnuDataSet", "drive-harddisk", S::SP_DriveHDIcon, "Data Sets",
         "Opens, creates and manages Data Sets"},
        {"mnuNewFile", "document-new", S::SP_FileIcon, "New File", "Creates a new, empty file"},
        {"mnuDeleteFile", "edit-delete", S::SP_TrashIcon, "Delete File",
         "Deletes the current file with all its Notes"},
        {"mnuChgName", "document-properties", -1, "Change File Name", "Renames the current file"},
        {"mnuPrintSetup", "document-page-setup", -1, "Print Setup", "Chooses the printer"},
        {"mnuMakeNVX", "document-send", -1, "Make Interchange File",
         "Writes the selected Notes to an Interchange File"},
        {"mnuImportNVX", "document-open", S::SP_DialogOpenButton, "Import Interchange File",
         "Reads Notes from an Interchange File"},
        {"btnStdStyles", "document-open", -1, "Import Standard Styles",
         "Imports the Standard Styles again"},
        {"btnBackup", "media-floppy", S::SP_DriveFDIcon, "Backup Norvo!",
         "Backs up every Data Set"},
        {"btnEncrypt", "dialog-password", -1, "Encrypt Note",
         "Encrypts or decrypts the selected Notes"},
        {"mnuUnlock", "object-unlocked", -1, "Unlock Note",
         "Asks for the passcode and shows the locked Note"},
        {"mnuSwStyles", "preferences-desktop-font", -1, "Switch Notes and Styles",
         "Switches between the Notes and the Styles"},
        {"btnImpBmk", "bookmark-new", -1, "Import Bookmarks", "Imports browser Bookmarks"},
        {"btnImpText", "x-office-spreadsheet", -1, "Import Delimited Text File",
         "Imports Notes from a delimited text file"},
        {"btnImpPages", "document-import", -1, "Import from Text, CherryTree or Zim",
         "Imports a folder of text files, a CherryTree document or a Zim notebook"},
        {"btnExpText", "text-x-generic", S::SP_FileIcon, "Export to Text File",
         "Exports the selected Notes to a text file"},
        {"btnExpHTML", "text-html", -1, "Export to HTML File",
         "Exports the selected Notes to an HTML file"},
        {"btnScan", "scanner", -1, "Scan", "Scans a document into a Note"},
        {"mnuEmail", "mail-message-new", -1, "Email", "Sends and receives Email"},
        {"btnSndEmail", "mail-send", -1, "Send Email", "Sends the current Note as Email"},
        {"btnGetEmail", "mail-send-receive", -1, "Get Email", "Receives Email into Notes"},
        {"btnLaunchIE", "web-browser", -1, "Launch IE", "Starts browser 1"},
        {"btnLaunchNet", "web-browser", -1, "Launch Netscape", "Starts browser 2"},
        {"btnLaunchOpera", "web-browser", -1, "Launch Opera", "Starts browser 3"},
        {"btnLaunchNeoPlanet", "web-browser", -1, "Launch NeoPlanet", "Starts browser 4"},
        {"btnCalc", "accessories-calculator", -1, "Calculator", "Starts the calculator"},
        {"btnHelpKeys", "input-keyboard", -1, "Keyboard Shortcuts", "Lists the keyboard shortcuts"},
        {"btnHelpF1", "help-contents", S::SP_DialogHelpButton, "Help Contents",
         "Opens the help contents"},
        {"btnHelpSrch", "help-contents", -1, "Search for Help", "Searches the help"},
        {"btnAbout", "help-about", S::SP_MessageBoxInformation, "About Norvo!",
         "Shows the version of Norvo!"},
        {"btnHelpTips", "dialog-information", -1, "Tip of the Day", "Shows the tip of the day"},
        {"btnWebSite", "web-browser", -1, "Norvo! Web Site", "Opens the Norvo! web site"},
        {"btnOptions", "preferences-system", -1, "System Options", "Changes the system options"},
        {"btnIcons", "preferences-desktop-theme", -1, "Icons & Reminders",
         "Changes the icons and reminder settings"},
        {"btnLinkStyles", "insert-link", -1, "Norvo! Link Styles", "Changes the link options"},
        {"btnDialProps", "call-start", -1, "Dial Properties", "Changes the dialing codes"},
        {"btnShowReminders", "appointment-soon", -1, "Today's Reminders",
         "Shows today's Reminders again"},
        {"btnZIZEdit", "accessories-dictionary", -1, "Edit ZIZ Table",
         "Edits or selects the word-definition table"},
        {"btnPDQOO", "tools-check-spelling", -1, "ZIZ On/Off",
         "Switches the word-definition expansion on or off"},
        {"btnHelpIntro", "help-contents", S::SP_DialogHelpButton, "Quick Start Guide",
         "Opens the Quick Start Guide"},
        {"btn25", "help-faq", S::SP_DialogHelpButton, "Ways to use Norvo!",
         "Shows ways to use Norvo!"},
        {"btnHelpHelp", "help-browser", S::SP_DialogHelpButton, "Help on Help",
         "Explains how to use the help"},
        {"btnPellam", "system-run", -1, "Norvo! - Pellam", "Starts the Pellam companion program"},
        {"btnMSIE", "web-browser", -1, "Internet Explorer", "Uses browser 1 for links"},
        {"btnNetscape", "web-browser", -1, "Netscape Navigator", "Uses browser 2 for links"},
        {"btnOpera", "web-browser", -1, "Opera", "Uses browser 3 for links"},
        {"btnNeoPlanet", "web-browser", -1, "NeoPlanet", "Uses browser 4 for links"},
        {"mnuAddSection", "list-add", -1, "Add Note Section", "Adds a section after the last one"},
        {"mnuInsSection", "insert-text", -1, "Insert Note Section",
         "Inserts a section before the current one"},
        {"mnuRebuildTree", "view-refresh", S::SP_BrowserReload, "Rebuild Tree from Notes",
         "Rebuilds the tree of the current file from its Notes"},
        {"shwStdTools", "document-revert", -1, "Reload Standard Tool Bar",
         "Puts the standard tool bars back"},
        {"mnuCustomizeBar", "preferences-system", -1, "Customize Tool Bar",
         "Chooses and orders the tools of a tool bar"},
        {"shwLargeBar", "", -1, "Large Tool Bar", "Shows or hides the Large Tool Bar"},
        {"shwSmallBar", "", -1, "Small Tool Bar", "Shows or hides the Small Tool Bar"},
        {"shwExtrasBar", "", -1, "Tools & Accessories Bar",
         "Shows or hides the Tools & Accessories Bar"},
        {"shwPowerBar", "", -1, "Power Bar", "Shows or hides the Power Bar"},
        {"shwShortcuts", "", -1, "Shortcut Bar", "Shows or hides the Shortcut Bar"},
    };
    return table;
}

const ToolLook* lookOf(const QString& tool)
{
    // A linear, case-insensitive search; null when the tool has no entry.
    for (const ToolLook& look : looks())
        if (tool.compare(QLatin1String(look.tool), Qt::CaseInsensitive) == 0)
            return &look;
    return nullptr;
}

QString plain(const QString& caption)
{
    QString out;
    // Each access-key '&' is dropped and the character after it kept, so "&&" leaves one '&':
    // "Search && &Replace" becomes "Search & Replace". A '&' at the very end stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    // Every "..." is removed as well, so "Print Setup..." becomes "Print Setup".
    return out.remove(QLatin1String("..."));
}

// Without an icon theme, a tool still gets a recognisable button: its initial on a tinted
// rounded square, the colour taken from the tool's name so neighbours differ.
QIcon badge(const QString& tool, const QString& caption)
{
    const int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue is the name's hash modulo 360 (a hash of 1000 gives hue 280), with saturation and
    // value fixed. The border uses darker(140), a value of about 190 / 1.4 = 136.
    const QColor colour = QColor::fromHsv(static_cast<int>(qHash(tool) % 360), 110, 190);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // Inset by 2.5 pixels on each side of the 32-pixel square, so the rounded square spans 27
    // pixels and leaves room for its outline.
    p.drawRoundedRect(QRectF(2.5, 2.5, size - 5, size - 5), 6, 6);
    QFont font = QApplication::font();
    font.setBold(true);
    // Half the icon's height, 16 pixels.
    font.setPixelSize(size / 2);
    p.setFont(font);
    p.setPen(Qt::white);
    const QString text = plain(caption).trimmed();
    // Only the first character of the plain caption is drawn, "N" for "&New File"; "?" stands in
    // for an empty caption.
    p.drawText(pixmap.rect(), Qt::AlignCenter, text.isEmpty() ? QString("?") : text.left(1));
    return QIcon(pixmap);
}

QIcon iconFor(const QString& tool, const QString& caption)
{
    const ToolLook* look = lookOf(tool);
    // Toggles show a check mark instead, as desktop menus do.
    if (!look || !*look->icon)
        return {};
    // The theme is tried first, through ShippedIcons, then the style's standard pixmap when the
    // table names one, then the drawn badge. A tool with an entry and an icon name therefore
    // always ends with a non-null icon.
    QIcon icon = ShippedIcons::themed(QLatin1String(look->icon));
    if (icon.isNull() && look->fallback >= 0)
        icon = QApplication::style()->standardIcon(
            static_cast<QStyle::StandardPixmap>(look->fallback));
    if (icon.isNull())
        icon = badge(tool, caption);
    return icon;
}

bool isToggle(const QString& tool)
{
    // Among the tools in layout(), this makes only the five show/hide items of the View menu
    // checkable; "shwCalendar" and "shwStdTools" share the prefix but are plain commands.
    return tool.startsWith(QLatin1String("shw")) && tool != QLatin1String("shwCalendar") &&
           tool != QLatin1String("shwStdTools");
}

QAction* makeAction(const Item& item, QObject* band, ToolSet& tools)
{
    const QString tool = QLatin1String(item.tool);
    const QString caption = QString::fromUtf8(item.caption);
    // The band owns the action, so it is destroyed with its menu or bar.
    auto* action = new QAction(caption, band);
    action->setIcon(iconFor(tool, caption));
    const ToolLook* look = lookOf(tool);
    action->setToolTip(look ? QString::fromUtf8(look->tip) : plain(caption));
    action->setStatusTip(look ? QString::fromUtf8(look->description) : plain(caption));
    action->setCheckable(isToggle(tool));
    // Registered under the tool name, alongside every other placement of the same tool.
    tools.add(tool, action);
    // Availability follows whether MainCommands has a command of that name.
    tools.setAvailable(tool, MainCommands::exists(tool));
    return action;
}

QMenu* buildMenu(const QString& name, QWidget* parent, ToolSet& tools)
{
    const Band* band = bandNamed(name);
    // Parented to the widget given, so a submenu belongs to its parent menu and a drop-down to its
    // bar or button.
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    // An unknown band name still yields a menu: empty, untitled, with that name as object name.
    if (!band)
        return menu;
    menu->setTitle(QString::fromUtf8(band->caption));
    for (const Item& item : band->items) {
        if (item.opens) {
            // Recursive: a band opened from inside a menu becomes a submenu built fresh for this
            // place.
            QMenu* sub = buildMenu(QLatin1String(item.opens), menu, tools);
            QAction* opener = sub->menuAction();
            opener->setText(QString::fromUtf8(item.caption));
            opener->setIcon(iconFor(QLatin1String(item.tool), opener->text()));
            menu->addMenu(sub);
            // The submenu's own action stands for the tool and is always available, since it opens
            // the menu in every case.
            tools.add(QLatin1String(item.tool), opener);
            tools.setAvailable(QLatin1String(item.tool), true);
            // Entering the submenu is itself a command (it decides whether a new section is
            // added or inserted).
            QObject::connect(sub, &QMenu::aboutToShow, &tools,
                             [&tools, opener] { opener->trigger(); });
        } else {
            menu->addAction(makeAction(item, menu, tools));
        }
    }
    return menu;
}

// Property names set on a tool bar's actions: the drop-down menu, and whether the button only
// opens it. attachDropDowns() reads both back.
const char* const kDropDown = "norvoDropDown";
const char* const kOnlyOpens = "norvoOnlyOpens";

QToolBar* buildToolBar(const Band& band, QMainWindow* window, ToolSet& tools)
{
    auto* bar = new QToolBar(plain(QString::fromUtf8(band.caption)), window);
    bar->setObjectName(QLatin1String(band.name));
    // Icon-only by default; buildBands() switches the large bar to text under the icon.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Item& item : band.items) {
        // Every item becomes an action on the bar, including those that also open a band.
        QAction* action = makeAction(item, bar, tools);
        bar->addAction(action);
        if (!item.opens)
            continue;
        // The bar owns the drop-down, not the button: a bar makes its buttons afresh when its
        // tools are rearranged, and the menu must outlive them.
        QMenu* menu = buildMenu(QLatin1String(item.opens), bar, tools);
        action->setProperty(kDropDown, QVariant::fromValue<QObject*>(menu));
        // A tool that only opens a band: the whole button drops it down.
        const bool onlyOpens = QLatin1String(item.tool).startsWith(QLatin1String("mnu"));
        // On "xtraToolBar", "mnuEmail" only opens "mEmail", while the large bar's "btnLabel" and
        // "btnSearch" run their command from the button and open their band from its arrow.
        action->setProperty(kOnlyOpens, onlyOpens);
        // A tool that only opens a band is available whatever MainCommands says; the others keep
        // the availability that makeAction() gave them.
        if (onlyOpens)
            tools.setAvailable(QLatin1String(item.tool), true);
    }
    // Run once all actions are on the bar, since widgetForAction() needs their buttons to exist.
    MainBands::attachDropDowns(bar);
    return bar;
}

// The power bar: the Notes menu as a drop-down, then two pages of tools, one shown at a time.
QToolBar* buildPowerBar(QMainWindow* window, ToolSet& tools, QComboBox*& pages)
{
    auto* bar = new QToolBar(QStringLiteral("Power Bar"), window);
    bar->setObjectName(QStringLiteral("barPower"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto* notes = new QToolButton(bar);
    // Named like the menu bar's Notes tool, and registered in ToolSet under the same name below.
    notes->setObjectName(QStringLiteral("mnuNotes"));
    notes->setText(QStringLiteral("Not&es"));
    // Its access key would take Alt+E from the menu bar's "&Edit", which the Edit menu keeps.
    notes->setShortcut(QKeySequence());
    notes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click anywhere on the button opens the Notes menu.
    notes->setPopupMode(QToolButton::InstantPopup);
    QMenu* menu = buildMenu(QStringLiteral("mNotes"), notes, tools);
    notes->setMenu(menu);
    // The action that addWidget() returns stands for the whole button in ToolSet.
    QAction* notesAction = bar->addWidget(notes);
    tools.add(QStringLiteral("mnuNotes"), notesAction);
    tools.setAvailable(QStringLiteral("mnuNotes"), true);

    // `pages` is an out-parameter: buildBands() passes MainBands::powerPages, so the combo box is
    // reachable from the result.
    pages = new QComboBox(bar);
    pages->setObjectName(QStringLiteral("cboPowerPages"));
    pages->setToolTip(QStringLiteral("Choose the tools the Power Bar shows"));
    pages->addItem(QStringLiteral("Common Functions"));
    pages->addItem(QStringLiteral("Tools & Accessories"));
    pages->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(pages);

    // Index 0 collects the first page's actions and index 1 the second's, in the order the combo
    // box lists its pages.
    QList<QList<QAction*>> pageActions(2);
    // Page 0 holds the small bar's tools, 22 of them, ending with Exit.
    for (const Item& item : bandNamed(QStringLiteral("smlTBar"))->items) {
        QAction* action = makeAction(item, bar, tools);
        bar->addAction(action);
        pageActions[0] << action;
    }
    // A copy, so appending Exit leaves the shared layout unchanged; page 1 is the Tools &
    // Accessories tools plus Exit, 17 in all.
    std::vector<Item> second = bandNamed(QStringLiteral("xtraToolBar"))->items;
    second.push_back({"btnExit", "Exit"});
    for (const Item& item : second) {
        QAction* action = makeAction(item, bar, tools);
        bar->addAction(action);
        pageActions[1] << action;
        // Drop-downs on this bar are set on the button directly, with no kDropDown property; of
        // page 1's tools, only "mnuEmail" opens a band.
        if (item.opens) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (button) {
                button->setMenu(buildMenu(QLatin1String(item.opens), button, tools));
                button->setPopupMode(QToolButton::InstantPopup);
                tools.setAvailable(QLatin1String(item.tool), true);
            }
        }
    }
    // The lambda holds its own copy of the page lists, so it stays valid after this function
    // returns.
    auto showPage = [pageActions](int page) {
        for (int p = 0; p < pageActions.size(); ++p)
            for (QAction* action : pageActions[p])
                ToolSet::setHiddenInBand(action, p != page);
    };
    // With the bar as the connection's context, the connection ends when the bar is destroyed.
    QObject::connect(pages, &QComboBox::currentIndexChanged, bar, showPage);
    // The bar starts on page 0, matching the combo box's first entry.
    showPage(0);
    return bar;
}

} // namespace

QStringList MainBands::toolsOf(const QString& band)
{
    QStringList out;
    // Tool names in band order, duplicates kept; empty for an unknown band and for "barPower".
    if (const Band* b = bandNamed(band))
        for (const Item& item : b->items)
            out << QLatin1String(item.tool);
    return out;
}

void MainBands::attachDropDowns(QToolBar* bar)
{
    for (QAction* action : bar->actions()) {
        // An action without the property gives a null menu and is skipped, as is one whose widget
        // is not a tool button.
        auto* menu = qobject_cast<QMenu*>(action->property(kDropDown).value<QObject*>());
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!menu || !button)
            continue;
        button->setMenu(menu);
        // InstantPopup when the tool only opens the menu; MenuButtonPopup adds a separate arrow,
        // so the button itself still runs the command.
        button->setPopupMode(action->property(kOnlyOpens).toBool() ? QToolButton::InstantPopup
                                                                   : QToolButton::MenuButtonPopup);
    }
}

QString MainBands::iconNameOf(const QString& tool)
{
    const ToolLook* look = lookOf(tool);
    // Empty for an unknown tool and for the toggles, whose icon name in the table is empty.
    return look ? QLatin1String(look->icon) : QString();
}

QStringList MainBands::bandNames()
{
    QStringList out;
    // Every band in layout(), the menus and drop-down bands included, followed by the power bar,
    // whose name is not in layout().
    for (const Band& band : layout())
        out << QLatin1String(band.name);
    out << QStringLiteral("barPower");
    return out;
}

MainBands buildBands(QMainWindow* window, ToolSet& tools)
{
    MainBands bands;
    QMenuBar* bar = window->menuBar();
    // The menu bar takes the name of the "mnuBar" band it is built from.
    bar->setObjectName(QStringLiteral("mnuBar"));
    for (const Item& item : bandNamed(QStringLiteral("mnuBar"))->items) {
        // Each top-level menu is built from the band its item opens ("mnuFile" opens "mFile"),
        // registered in ToolSet under the item's tool name, and stored in bands.menus under the
        // band name.
        QMenu* menu = buildMenu(QLatin1String(item.opens), bar, tools);
        // The title is set from the menu bar's item, over the band caption that buildMenu() gave
        // it.
        menu->setTitle(QString::fromUtf8(item.caption));
        bar->addMenu(menu);
        tools.add(QLatin1String(item.tool), menu->menuAction());
        tools.setAvailable(QLatin1String(item.tool), true);
        bands.menus.insert(QLatin1String(item.opens), menu);
    }

    QToolBar* large = buildToolBar(*bandNamed(QStringLiteral("lrgTBar")), window, tools);
    // Only the large bar shows captions, under 24-pixel icons; the other three use 16 pixels.
    large->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    large->setIconSize(QSize(24, 24));
    QToolBar* small = buildToolBar(*bandNamed(QStringLiteral("smlTBar")), window, tools);
    QToolBar* extras = buildToolBar(*bandNamed(QStringLiteral("xtraToolBar")), window, tools);
    QToolBar* power = buildPowerBar(window, tools, bands.powerPages);
    for (QToolBar* tb : {small, extras, power})
        tb->setIconSize(QSize(16, 16));

    // The large bar fills the first row; the break puts the small, power and extras bars on a
    // second row, in that order.
    window->addToolBar(Qt::TopToolBarArea, large);
    window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, small);
    window->addToolBar(Qt::TopToolBarArea, power);
    window->addToolBar(Qt::TopToolBarArea, extras);
    for (QToolBar* tb : {large, small, power, extras}) {
        tb->setMovable(true);
        // Keyed by object name: "lrgTBar", "smlTBar", "barPower" and "xtraToolBar".
        bands.toolBars.insert(tb->objectName(), tb);
    }
    // At start only the large bar and the power bar are shown.
    small->hide();
    extras->hide();
    return bands;
}

} // namespace norvo
