/*
 * Builds the note editor's context menus once and shows the right one for each click. The menus
 * are the editable text menu, a read-only menu, a pane menu, and dial and attach menus. The
 * constructor installs replaceable function members (menu runner, URL opener, process starter,
 * file chooser, clock) and then builds every menu. showMenu gathers the editor and session state,
 * lets ChooseSectionMenu pick a menu and the state of its items, and keeps that choice in m_state,
 * which the item handlers read later. Items are found again by object name, so the names made by
 * itemName tie building to showing.
 */
#include "mainwindow/ui/NoteMenus.h"

#include "mainwindow/ui/LinkOpening.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/AppTitle.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"
#include "settings/SystemParmsFile.h"
#include "styles/StyleCatalog.h"
#include "text/StoredText.h"
#include "widgets/ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace norvo {

namespace {

// popTxt1's items by index; 7, 14 and 18 are separators.
enum TextItem : int
{
    kLinkTo = 0,
    kOpen = 1,
    kExplore = 2,
    kProperties = 3,
    kSendMail = 4,
    kFileSeparator = 5,
    kEditLabel = 6,
    kUndo = 8,
    kCut = 9,
    kCopy = 10,
    kPaste = 11,
    kLocalFileName = 12,
    kSelectAll = 13,
    kAddSection = 15,
    kInsertSection = 16,
    kDeleteSection = 17,
    kMoveUp = 19,
    kMoveDown = 20,
};

// mnuPaste's entries by index; 3 and 8 are separators.
enum PasteItem : int
{
    kBrowserTitle = 0,
    kBrowserUrl = 1,
    kClipboard = 2,
    kCalendar = 4,
    kShortDate = 5,
    kLongDate = 6,
    kTime = 7,
    kUserValue1 = 9,
};

// Position b in this list is browser number b+1 in the browserPaths field.
constexpr const char* kBrowsers[] = {"&Internet Explorer", "&Netscape", "&Opera"};
constexpr const char* kKinds[] = {"&1 - Labelled Section", "&2 - Free Form Text",
                                  "&3 - Bullet Section", "&4 - Numbered Section"};

// For example, itemName("mnuTxt1", 9) gives "mnuTxt1_9".
QString itemName(const QString& stem, int index)
{
    return QStringLiteral("%1_%2").arg(stem).arg(index);
}

} // namespace

NoteMenus::NoteMenus(MainParts& parts, QObject* parent) : QObject(parent), m_parts(parts)
{
    // Public function members default to the real Qt calls here. They can be replaced before use,
    // because every handler calls through them.
    menuRunner = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    localFileChooser = [this] {
        return QFileDialog::getOpenFileName(m_parts.window, QStringLiteral("Local File Name"));
    };
    now = [] { return LocalDateTime::now(); };
    build();
}

QAction* NoteMenus::addItem(QMenu* menu, const QString& name, const QString& caption,
                            std::function<void()> action)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    // The "built" property records whether an action was given; an item without one is disabled.
    item->setProperty("built", static_cast<bool>(action));
    if (action)
        connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    else
        item->setEnabled(false); // its work belongs to a part of the program not built yet
    return item;
}

void NoteMenus::addKindItems(QMenu* menu, const QString& stem, bool insert)
{
    // Kinds 0 to 3 each call newSection(kind, insert); the insert flag is what separates the Add
    // submenu from the Insert submenu.
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind)
        addItem(menu, itemName(stem, kind), QString::fromLatin1(kKinds[kind]),
                [this, kind, insert] { newSection(kind, insert); });
}

void NoteMenus::build()
{
    QWidget* host = m_parts.window;
    m_text = new QMenu(host);
    m_text->setObjectName(QStringLiteral("popTxt1"));
    const QString txt = QStringLiteral("mnuTxt1");
    // Separators are named too, so applyTextState can find kFileSeparator by name.
    const auto separator = [&](int index) {
        m_text->addSeparator()->setObjectName(itemName(txt, index));
    };
    const auto submenu = [&](QMenu* parent, const QString& caption, const QString& name) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(name);
        return menu;
    };

    QMenu* link = submenu(m_text, QStringLiteral("&Link To"), QStringLiteral("mnuLink"));
    // Naming the submenu's own action lets visibility and enabling apply to the whole submenu at
    // once.
    link->menuAction()->setObjectName(itemName(txt, kLinkTo));
    for (int b = 0; b < 3; ++b)
        addItem(link, itemName(QStringLiteral("mnuLink"), b), QString::fromLatin1(kBrowsers[b]),
                [this, b] { linkTo(b + 1); });
    addItem(m_text, itemName(txt, kOpen), QStringLiteral("&Open"), [this] { fileAction(kOpen); });
    addItem(m_text, itemName(txt, kExplore), QStringLiteral("E&xplore From Here"),
            [this] { fileAction(kExplore); });
    addItem(m_text, itemName(txt, kProperties), QStringLiteral("File P&roperties"),
            [this] { fileAction(kProperties); });
    // This item has no action, so it stays disabled; its visibility still follows the file items.
    addItem(m_text, itemName(txt, kSendMail), QStringLiteral("Send as eMail"), {});
    separator(kFileSeparator);
    NoteEditor* editor = m_parts.window->noteEditor();
    // Acts on the section that was clicked, which need not be the current one.
    addItem(m_text, itemName(txt, kEditLabel), QStringLiteral("Edit La&bel"),
            [editor] { editor->editLabel(editor->clickedSection()); });
    separator(7);
    addItem(m_text, itemName(txt, kUndo), QStringLiteral("&Undo\tCtrl+Z"),
            [editor] { editor->undoInTarget(); });
    addItem(m_text, itemName(txt, kCut), QStringLiteral("Cu&t\tCtrl+X"),
            [editor] { editor->cutFromTarget(); });
    addItem(m_text, itemName(txt, kCopy), QStringLiteral("&Copy\tCtrl+C"),
            [editor] { editor->copyFromTarget(); });
    QMenu* paste = submenu(m_text, QStringLiteral("&Paste"), QStringLiteral("mnuPaste"));
    paste->menuAction()->setObjectName(itemName(txt, kPaste));
    const QString pasteStem = QStringLiteral("mnuPaste");
    // Passing built as false gives a disabled item with no handler.
    const auto pasteItem = [&](int index, const char* caption, bool built) {
        addItem(paste, itemName(pasteStem, index), QString::fromLatin1(caption),
                built ? std::function<void()>([this, index] { pasteEntry(index); })
                      : std::function<void()>());
    };
    // The browser's page arrives with the browser link, the picker with the calendar.
    pasteItem(kBrowserTitle, "&Title From Browser", false);
    pasteItem(kBrowserUrl, "&URL From Browser", false);
    pasteItem(kClipboard, "&Clipboard Contents ", true);
    paste->addSeparator()->setObjectName(itemName(pasteStem, 3));
    pasteItem(kCalendar, "&From Calendar", false);
    pasteItem(kShortDate, "&Short Date", true);
    pasteItem(kLongDate, "&Long Date", true);
    pasteItem(kTime, "T&ime", true);
    paste->addSeparator()->setObjectName(itemName(pasteStem, 8));
    pasteItem(kUserValue1, "User Value &1", true);
    // The three user values take indexes 9, 10 and 11.
    pasteItem(kUserValue1 + 1, "User Value &2", true);
    pasteItem(kUserValue1 + 2, "User Value &3", true);
    addItem(m_text, itemName(txt, kLocalFileName), QStringLiteral("&Get Local File Name"),
            [this] { getLocalFileName(); });
    addItem(m_text, itemName(txt, kSelectAll), QStringLiteral("Select &All"),
            [editor] { editor->selectAllInTarget(); });
    separator(14);
    QMenu* add = submenu(m_text, QStringLiteral("Add Sectio&n"), QStringLiteral("mnuSect"));
    add->menuAction()->setObjectName(itemName(txt, kAddSection));
    addKindItems(add, QStringLiteral("mnuSect"), false);
    QMenu* ins = submenu(m_text, QStringLiteral("&Insert Section"), QStringLiteral("mnuSect1"));
    ins->menuAction()->setObjectName(itemName(txt, kInsertSection));
    addKindItems(ins, QStringLiteral("mnuSect1"), true);
    addItem(m_text, itemName(txt, kDeleteSection), QStringLiteral("&Delete Section"),
            [this] { deleteSection(); });
    separator(18);
    addItem(m_text, itemName(txt, kMoveUp), QStringLiteral("Move Section &Up"),
            [this] { moveSection(true); });
    addItem(m_text, itemName(txt, kMoveDown), QStringLiteral("Move Section Do&wn"),
            [this] { moveSection(false); });

    // The read-only menu offers only Link To and Open.
    m_readOnly = new QMenu(host);
    m_readOnly->setObjectName(QStringLiteral("popTxt2"));
    QMenu* link2 = submenu(m_readOnly, QStringLiteral("&Link To"), QStringLiteral("mnuLink2"));
    link2->menuAction()->setObjectName(QStringLiteral("mnuTxt2_0"));
    for (int b = 0; b < 3; ++b)
        addItem(link2, itemName(QStringLiteral("mnuLink2"), b), QString::fromLatin1(kBrowsers[b]),
                [this, b] { linkTo(b + 1); });
    addItem(m_readOnly, QStringLiteral("mnuTxt2_1"), QStringLiteral("&Open"),
            [this] { fileAction(kOpen); });

    m_pane = new QMenu(host);
    m_pane->setObjectName(QStringLiteral("popPic"));
    QMenu* add2 = submenu(m_pane, QStringLiteral("&Add Section"), QStringLiteral("mnuSect2"));
    add2->menuAction()->setObjectName(QStringLiteral("mnuPic_0"));
    addKindItems(add2, QStringLiteral("mnuSect2"), false);
    // Copies the tree's selected items and then refreshes the shown selection.
    addItem(m_pane, QStringLiteral("mnuPic_1"), QStringLiteral("&Copy Note"), [this] {
        (void)m_parts.notes->CopyItems();
        m_parts.treeUi->showSelection();
    });
    QAction* dates = addItem(m_pane, QStringLiteral("mnuPic_2"), QStringLiteral("&Show Dates"),
                             [this] { toggleShowDates(); });
    // The check mark is set again on each show of the pane menu and after each toggle.
    dates->setCheckable(true);

    // Dialing arrives with the telephone support, the attachments with mail.
    m_dial = new QMenu(host);
    m_dial->setObjectName(QStringLiteral("popDial2"));
    const char* dials[] = {"Dial as &Local Call", "&Preferred Toll Call", "&Credit Card Call",
                           "&Direct Long Distance Call"};
    // The dial items have no actions. Items 1 and 2 are hidden at show time when their dial codes
    // are empty.
    for (int i = 0; i < 4; ++i)
        addItem(m_dial, itemName(QStringLiteral("mnuDial2"), i), QString::fromLatin1(dials[i]), {});
    m_attach = new QMenu(host);
    m_attach->setObjectName(QStringLiteral("popAttach"));
    addItem(m_attach, QStringLiteral("mnuAttach_0"), QStringLiteral("&Open"), {});
    addItem(m_attach, QStringLiteral("mnuAttach_1"), QStringLiteral("&Save as..."), {});
}

void NoteMenus::run(QMenu* menu, const QPoint& globalPos)
{
    // Every menu is run through menuRunner, so replacing it replaces all of them.
    menuRunner(menu, globalPos);
}

void NoteMenus::showMenu(const QPoint& globalPos, bool /*keyboard*/, const QString& link)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    SectionMenuInput in;
    in.clickedSection = editor->clickedSection();
    in.sectionCount = editor->sectionCount();
    // The kind is read only when the clicked section lies in 1..sectionCount; otherwise it keeps
    // its default.
    if (in.clickedSection > 0 && in.clickedSection <= in.sectionCount)
        in.sectionKind = editor->stack().at(in.clickedSection).kind;
    in.readOnly = m_parts.session->readOnly();
    in.editable = editor->editable();
    const QString selection = editor->targetSelection();
    in.hasSelection = !selection.isEmpty();
    in.canUndo = editor->targetCanUndo();
    in.link = link.toStdString();
    in.selection = selection.toStdString();
    in.caption = m_parts.window->caption().toStdString();
    // File existence is checked through a callback that asks whether the path is a regular file.
    in.fileExists = [](const std::string& path) { return QFileInfo(q(path)).isFile(); };
    // The result is kept because the handlers that the menu triggers later read the chosen link
    // and flags from it.
    m_state = ChooseSectionMenu(in);

    switch (m_state.menu) {
    case PaneMenu::None:
        return;
    case PaneMenu::Pane: {
        // Add Section needs an editable editor with sections. Copy Note needs the notes view and a
        // current index above 0.
        const bool notes = m_parts.session->view() == kNotesView;
        m_pane->findChild<QAction*>(QStringLiteral("mnuPic_0"))
            ->setEnabled(editor->editable() && editor->sectionCount() > 0);
        m_pane->findChild<QAction*>(QStringLiteral("mnuPic_1"))
            ->setEnabled(notes && m_parts.session->noteTree().currentIndex() > 0);
        m_pane->findChild<QAction*>(QStringLiteral("mnuPic_2"))
            ->setChecked(m_parts.session->options().showNoteDates());
        run(m_pane, globalPos);
        return;
    }
    case PaneMenu::Dial: {
        const OptionList& options = m_parts.session->options();
        m_dial->findChild<QAction*>(QStringLiteral("mnuDial2_1"))
            ->setVisible(!options.dialCode3().empty());
        m_dial->findChild<QAction*>(QStringLiteral("mnuDial2_2"))
            ->setVisible(!options.dialCode4().empty());
        run(m_dial, globalPos);
        return;
    }
    case PaneMenu::Attach:
        run(m_attach, globalPos);
        return;
    case PaneMenu::ReadOnly:
        // In the read-only menu, the link submenu and Open are shown according to the chosen
        // state.
        m_readOnly->findChild<QAction*>(QStringLiteral("mnuTxt2_0"))->setVisible(m_state.linkTo);
        m_readOnly->findChild<QAction*>(QStringLiteral("mnuTxt2_1"))->setVisible(m_state.fileItems);
        // Any browser whose path is empty is disabled.
        for (int b = 0; b < 3; ++b)
            m_readOnly->findChild<QAction*>(itemName(QStringLiteral("mnuLink2"), b))
                ->setEnabled(!browserPath(b + 1).isEmpty());
        run(m_readOnly, globalPos);
        return;
    case PaneMenu::Text:
        applyTextState();
        run(m_text, globalPos);
        return;
    }
}

void NoteMenus::showAttachMenu(const QPoint& globalPos)
{
    run(m_attach, globalPos);
}

void NoteMenus::applyTextState()
{
    const QString txt = QStringLiteral("mnuTxt1");
    const auto item = [&](int index) { return m_text->findChild<QAction*>(itemName(txt, index)); };
    item(kLinkTo)->setVisible(m_state.linkTo);
    for (int b = 0; b < 3; ++b)
        m_text->findChild<QAction*>(itemName(QStringLiteral("mnuLink"), b))
            ->setEnabled(!browserPath(b + 1).isEmpty());
    // Send as eMail stays disabled whatever happens here; only its visibility follows fileItems.
    for (const int file : {kOpen, kExplore, kProperties, kSendMail})
        item(file)->setVisible(m_state.fileItems);
    item(kFileSeparator)->setVisible(m_state.separator);
    item(kEditLabel)->setEnabled(m_state.editLabel);
    item(kUndo)->setEnabled(m_state.undo);
    item(kCut)->setEnabled(m_state.cut);
    item(kCopy)->setEnabled(m_state.copy);
    // The single edits flag enables or disables every editing item together.
    for (const int edit :
         {kPaste, kLocalFileName, kAddSection, kInsertSection, kDeleteSection, kMoveUp, kMoveDown})
        item(edit)->setEnabled(m_state.edits);
}

// ---- The items -------------------------------------------------------------------------------

QString NoteMenus::browserPath(int browser) const
{
    // Takes field number browser of the stored browser paths and unescapes it; an empty result
    // disables that browser's item.
    return q(UnescapeDelims(GetField1(m_parts.system->parms().browserPaths, browser)));
}

void NoteMenus::linkTo(int browser)
{
    const QString program = browserPath(browser);
    const LinkTarget target = ResolveLink(q(m_state.chosenLink));
    // Only web addresses go to a browser, as one argument: nothing in a link can become an
    // option of the browser or a command.
    const QString scheme = target.url.scheme().toLower();
    // Beeps on any failure: no program, an invalid URL, a scheme other than http, https or ftp, or
    // a failed start. For example, a mailto: link gives a beep.
    if (program.isEmpty() || !target.url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
         scheme != QLatin1String("ftp")) ||
        !starter(program, {target.url.toString(QUrl::FullyEncoded)}))
        m_parts.windowUi->beep();
}

void NoteMenus::fileAction(int index)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    // When the link came from the selection, the editor's selection is first made a single word.
    if (m_state.chosenFromSelection)
        editor->selectionAsOneWord();
    const std::string target = FileActionTarget(m_state.chosenLink);
    UserPort& port = *m_parts.port;
    const auto unable = [&](const std::string& prefix, const std::string& what) {
        port.showMessage(prefix + what, MsgCode::OkInformation, kProgramTitle);
    };
    switch (index) {
    case kOpen: {
        const LinkTarget resolved = ResolveLink(q(target));
        // Declining to run a program is the user's answer, not a failure.
        if (!OpenLink(q(target), port, opener) && !resolved.runsProgram)
            unable("Unable to Open ", target);
        return;
    }
    case kExplore: {
        const std::string folder = FolderOfPath(target);
        // Explore needs an existing folder; otherwise the message names the folder, which may be
        // empty.
        if (folder.empty() || !QFileInfo(q(folder)).isDir()) {
            unable("Unable to find folder - ", folder);
            return;
        }
        if (!OpenLink(q(folder), port, opener))
            unable("Unable to Open ", folder);
        return;
    }
    case kProperties: {
        // Properties are read only for an existing file; empty text gives the unable message.
        const std::string text = QFileInfo(q(target)).isFile() ? FilePropertiesText(target) : "";
        if (text.empty())
            unable("Unable to Open ", target);
        else
            port.showMessage(text, MsgCode::OkInformation, kProgramTitle);
        return;
    }
    default:
        return;
    }
}

void NoteMenus::getLocalFileName()
{
    NoteEditor* editor = m_parts.window->noteEditor();
    QString name;
    {
        // The modal scope covers the file chooser alone.
        ModalCount::Scope modal;
        name = localFileChooser();
    }
    // A cancelled chooser returns an empty name, so nothing is inserted.
    if (!name.isEmpty())
        (void)editor->insertIntoTarget(name);
}

void NoteMenus::insert(const std::string& text)
{
    // Empty text inserts nothing and gives no beep; a failed insert beeps.
    if (!text.empty() && !m_parts.window->noteEditor()->insertIntoTarget(q(text)))
        m_parts.windowUi->beep();
}

void NoteMenus::pasteEntry(int index)
{
    // The clock is read once, so every date and user value in one paste share the same moment.
    const LocalDateTime moment = now();
    switch (index) {
    case kClipboard:
        insert(CleanPastedText(QApplication::clipboard()->text().toStdString()));
        return;
    case kShortDate:
        insert(FormatDate(moment, "Short Date"));
        return;
    case kLongDate:
        insert(FormatDate(moment, "Long Date"));
        return;
    case kTime:
        insert(FormatDate(moment, "Long Time"));
        return;
    case kUserValue1:
    case kUserValue1 + 1:
    case kUserValue1 + 2:
        // Indexes 9 to 11 map to user values 1 to 3; for example, index 10 gives value 2.
        insert(ExpandUserValue(*m_parts.session, index - kUserValue1 + 1, moment.stamp()));
        return;
    default:
        return;
    }
}

void NoteMenus::newSection(int kind, bool insert)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    // Insert mode is set before NewSection, which decides whether the new section is added or
    // inserted.
    editor->setInsertMode(insert);
    if (!editor->NewSection(kind))
        m_parts.windowUi->beep();
}

void NoteMenus::deleteSection()
{
    // The note's last section stays: removing the whole note is the tree's Delete.
    NoteEditor* editor = m_parts.window->noteEditor();
    editor->makeClickedCurrent();
    // Beeps when only one section is left or when the delete fails.
    if (editor->sectionCount() <= 1 || !editor->DeleteSection())
        m_parts.windowUi->beep();
}

void NoteMenus::moveSection(bool up)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    // The clicked section is made current before the move; the move's result is ignored.
    editor->makeClickedCurrent();
    (void)editor->DoMoveSection(up);
}

void NoteMenus::toggleShowDates()
{
    // Flips the flag, puts it into both the session and the parameter record, and writes the
    // record at once. It then updates the check mark and refreshes the stats.
    OptionList options = m_parts.session->options();
    options.setFlag(OptionList::ShowNoteDates, !options.showNoteDates());
    m_parts.session->setOptions(options);
    m_parts.system->parms().options = options.text();
    (void)m_parts.system->WriteSystemParms(*m_parts.port);
    m_pane->findChild<QAction*>(QStringLiteral("mnuPic_2"))->setChecked(options.showNoteDates());
    m_parts.session->ShowStats();
}

} // namespace norvo
