/*
 * Wires the note editor into the main window. connectEditor hooks the editor's signals and
 * callback members to the session, tree, port and hand-off queue held in MainParts, and
 * addCommands registers the section, save, unlock and spell-check tools with the CommandRouter.
 * Saving goes through saveEdit, which takes the style or note path by the session's view and then
 * restarts a single-shot timer, so the text index is flushed only after a pause. connectEditor
 * must run before saveEdit, because it creates that timer and the menus. The NoteEncryptionView
 * overrides let the encryption code clear, fill or lock the editor, and the spell checker is found
 * by openSpeller but loaded only by the first runSpellCheck.
 */
#include "mainwindow/ui/EditorController.h"

#include "mainwindow/HandOffQueue.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/LinkOpening.h"
#include "mainwindow/ui/NoteMenus.h"
#include "mainwindow/ui/NotesController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/TreePictures.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/SectionMenu.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"
#include "spelling/SpellCheckRun.h"
#include "spelling/SpellChecker.h"
#include "spelling/ui/frmSpeller.h"
#include "styles/StyleCatalog.h"
#include "styles/StyleDefaults.h"
#include "styles/StylesView.h"
#include "time/DayNumber.h"
#include "widgets/ui/ShippedIcons.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QStyle>
#include <QTime>
#include <QTimer>

namespace norvo {

namespace {

// How long the user pauses before the words of saved notes are indexed.
constexpr int kIndexPauseMs = 1500;

// The section kinds of the editor's tools, in the editor's order.
constexpr const char* kSectionKindTools[] = {"btnLabel", "btnFreeForm", "btnBullet", "btnNumbered"};

// The notes selected in the tree, shown one after another for the spell check.
class SelectedNotes : public SpellNotes
{
public:
    // The selection is copied once, when the check starts, so later selection changes made by
    // showNote do not alter which notes are walked.
    SelectedNotes(NotesTree& notes, DataSetSession& session, NoteEditor& editor)
        : m_notes(notes), m_session(session), m_editor(editor),
          m_indexes(session.noteTree().selectedIndexes())
    {
    }
    int noteCount() const override { return static_cast<int>(m_indexes.size()); }
    // Selects the index-th copied item in the tree, with index taken as 0 to noteCount()-1 and not
    // checked. The editor is offered as the target only when it is editable and has at least one
    // section; otherwise nullptr is returned.
    SpellTarget* showNote(int index) override
    {
        m_notes.SelectItem(m_indexes[static_cast<std::size_t>(index)]);
        return m_editor.editable() && m_editor.sectionCount() > 0 ? &m_editor : nullptr;
    }
    // Success is judged by the dirty flag being clear after the save, not by SaveIt's own return
    // value.
    bool saveIfModified() override
    {
        m_session.SaveIt(false);
        return !m_session.noteDirty();
    }

private:
    NotesTree& m_notes;
    DataSetSession& m_session;
    NoteEditor& m_editor;
    std::vector<int> m_indexes;
};

} // namespace

EditorController::EditorController(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

EditorController::~EditorController() = default;

void EditorController::connectEditor()
{
    DataSetSession& session = *m_parts.session;
    // The words of saved notes are indexed once the user has paused for a moment.
    m_indexTimer = new QTimer(this);
    m_indexTimer->setSingleShot(true);
    m_indexTimer->setInterval(kIndexPauseMs);
    // Because the timer is single-shot, each start() from saveEdit restarts the 1500 ms countdown.
    // Two saves 1 s apart therefore give one flush, 1.5 s after the second save.
    connect(m_indexTimer, &QTimer::timeout, this, [&session] { session.flushTextIndex(); });
    NoteEditor* editor = m_parts.window->noteEditor();
    // Any edit marks the session's note dirty. saveEditorSections, prepareDragOut and
    // runSpellCheck's per-note save all test that flag.
    connect(editor, &NoteEditor::modified, this, [&session] { session.setNoteDirty(true); });
    connect(editor, &NoteEditor::linkActivated, this, &EditorController::openLink);
    m_menus = new NoteMenus(m_parts, this);
    // The menu opens once the mouse or key event that asked for it has finished.
    connect(editor, &NoteEditor::menuRequested, m_menus, &NoteMenus::showMenu,
            Qt::QueuedConnection);
    connect(editor, &NoteEditor::currentSectionChanged, this, [this](int section) {
        // Insert Section is enabled only while a section is current, which means a number above 0;
        // 0 or less means none.
        m_parts.window->setToolEnabled(QStringLiteral("mnuInsSection"), section > 0);
    });
    connect(editor, &NoteEditor::textDropped, this, &EditorController::noteFromDroppedText);
    // The keyboard route runs tree, sections, tree: never through the bars in between.
    connect(editor, &NoteEditor::leaveToTree, this, [this] {
        frm1* w = m_parts.window;
        (w->view() == kStylesView ? w->styleTreeView() : w->noteTreeView())->setFocus();
    });
    connect(editor, &NoteEditor::noticeLinkActivated, this, &EditorController::unlockShownNote);
    // Both trees send their key presses through eventFilter below, which turns Tab and Shift+Tab
    // into a move into the note.
    m_parts.window->noteTreeView()->installEventFilter(this);
    m_parts.window->styleTreeView()->installEventFilter(this);
    connect(editor, &NoteEditor::filesDropped, this, [this](const QStringList& paths) {
        // The dropped paths are converted with toStdString, which gives UTF-8, and handed to the
        // queue in the order they were dropped.
        std::vector<std::string> files;
        for (const QString& path : paths)
            files.push_back(path.toStdString());
        m_parts.handOff->dropped(files);
    });
    editor->beep = [this] { m_parts.windowUi->beep(); };
    // With the warning option off, deletion goes ahead without asking. Otherwise only an OK answer
    // allows it.
    editor->confirmDeleteSection = [this] {
        return !m_parts.session->options().warnOnDeleteSection() ||
               m_parts.port->showMessage("Remove This Section?", MsgCode::OkCancel,
                                         kProgramTitle) == Answer::Ok;
    };
    editor->prepareDragOut = [this] {
        // A note is dragged as it is stored: unsaved edits are saved and the drag waits for
        // the next try.
        if (m_parts.notes->creationPending()) {
            // A new note still being created is cancelled rather than saved, and the drag is
            // refused.
            m_parts.notes->CancelEdit();
            return false;
        }
        if (m_parts.session->noteDirty()) {
            m_parts.session->SaveIt(false);
            m_parts.windowUi->beep();
            return false;
        }
        // An encrypted note leaves the program as plain text only when the user says so.
        if (m_parts.session->records().noteBuffer().isSealed() &&
            m_parts.port->showMessage("This note is encrypted. Dragging it out puts its text "
                                      "in plain form where the other program can read it.\r\n"
                                      "Drag it out anyway?",
                                      MsgCode::YesNoInformation, kProgramTitle) != Answer::Yes)
            return false;
        return true;
    };
    // Called when the drag could not produce a file. It beeps and then explains the title problem.
    editor->dragFileFailed = [this] {
        m_parts.windowUi->beep();
        m_parts.port->showMessage(
            "Note Title contains characters that are not valid in a file name",
            MsgCode::OkInformation, kProgramTitle);
    };
    editor->dateText = [] {
        return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    };
    // The time always uses 12-hour form with AM/PM, for example "02:05 PM", whatever the locale.
    // The date follows the locale's short format.
    editor->timeText = [] {
        return QLocale().toString(QTime::currentTime(), QStringLiteral("hh:mm AP"));
    };
}

void EditorController::addCommands(CommandRouter& router)
{
    // Each tool's position in kSectionKindTools is the kind passed on: btnLabel 0, btnFreeForm 1,
    // btnBullet 2, btnNumbered 3. Every route is for any view, and add stops the program if a name
    // is missing from the command table.
    for (int kind = 0; kind < static_cast<int>(std::size(kSectionKindTools)); ++kind)
        router.add(QString::fromLatin1(kSectionKindTools[kind]),
                   [this, kind] { newSection(kind); });
    router.add(QStringLiteral("mnuAddSection"),
               [this] { m_parts.window->noteEditor()->setInsertMode(false); });
    router.add(QStringLiteral("mnuInsSection"),
               [this] { m_parts.window->noteEditor()->setInsertMode(true); });
    router.add(QStringLiteral("btnSave"), [this] { saveCommand(); });
    router.add(QStringLiteral("mnuUnlock"), [this] { unlockShownNote(); });
    router.add(QStringLiteral("btnSpellCheck"), [this] { runSpellCheck(); });
    // The key shortcut first asks the window whether the speller is allowed; the toolbar button
    // does not.
    router.add(QStringLiteral("keySpellCheck"), [this] {
        if (m_parts.window->allowSpeller())
            runSpellCheck();
    });
}

// Replaces any earlier checker and only locates the dictionary. Loading is left to runSpellCheck,
// which opens the dictionary stored in m_dictionary.
bool EditorController::openSpeller(const std::string& appDir)
{
    m_speller = std::make_unique<SpellChecker>();
    m_speller->setUserWordFile(SpellChecker::userWordFileIn(appDir));
    m_dictionary = SpellChecker::findDictionary(SpellChecker::standardDictionaryDirs(),
                                                SpellChecker::desktopLanguages());
    return m_dictionary.has_value();
}

void EditorController::newSection(int kind)
{
    // NewSection refusing the new section is reported to the user only by a beep.
    if (!m_parts.window->noteEditor()->NewSection(kind))
        m_parts.windowUi->beep();
}

void EditorController::saveCommand()
{
    // Nothing follows when the save fails or the styles view is shown; only a saved note is
    // redisplayed with its stats.
    if (!m_parts.session->SaveIt(false) || m_parts.session->view() != kNotesView)
        return;
    // The user stays on the note just saved: it is shown from its top, with the dates it was
    // saved with (a new note's own, not those of the note shown before it).
    m_parts.window->noteEditor()->showFromTop();
    m_parts.session->ShowStats();
}

bool EditorController::deleteCurrentSection()
{
    NoteEditor* editor = m_parts.window->noteEditor();
    // No current section (0 or less) or a single section refuses the delete, so a note keeps at
    // least one section. With 3 sections and section 2 current, the delete goes ahead and true is
    // returned.
    if (editor->currentSection() <= 0 || editor->sectionCount() <= 1)
        return false;
    (void)editor->DeleteSection();
    return true;
}

bool EditorController::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses while a data set is loaded are handled here; everything else goes to the
    // base filter.
    if (event->type() != QEvent::KeyPress || !m_parts.window->dataLoaded())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Any Ctrl or Alt combination, and any key other than Tab or Backtab, is left for the tree to
    // handle.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return QObject::eventFilter(watched, event);
    // With no section to go to the key is dropped.
    (void)m_parts.window->noteEditor()->tabInto(key->key() == Qt::Key_Tab &&
                                                !(key->modifiers() & Qt::ShiftModifier));
    // The key is always consumed, so the tree never moves focus itself, even when tabInto found no
    // section.
    return true;
}

void EditorController::openLink(const QString& link)
{
    // The checks run in order: attachment links open the attachment menu at the mouse position,
    // then "ph#" links (trimmed, any case) beep, and all other links go to OpenLink, with a beep
    // on failure.
    if (IsAttachmentLink(link.toStdString())) {
        m_menus->showAttachMenu(QCursor::pos());
        return;
    }
    if (link.trimmed().startsWith(QLatin1String("ph#"), Qt::CaseInsensitive)) {
        m_parts.windowUi->beep(); // dialling arrives with the telephone support
        return;
    }
    if (!OpenLink(link, *m_parts.port))
        m_parts.windowUi->beep();
}

void EditorController::noteFromDroppedText(const QString& text)
{
    // Dropped text can only become a note, so the styles view refuses it with a message.
    if (m_parts.session->view() != kNotesView) {
        m_parts.port->showMessage("You can not drop data onto the Styles file",
                                  MsgCode::OkInformation, kProgramTitle);
        return;
    }
    // The open note is saved before a new one is made. If NewNote fails, the dropped text is
    // discarded.
    m_parts.session->SaveIt(false);
    if (!m_parts.notes->NewNote(0))
        return;
    // Sections are numbered from 1, so the dropped text fills the first section.
    m_parts.window->noteEditor()->setSectionText(1, text);
}

void EditorController::openNewNote(long styleId)
{
    // A new item starts with its style's sections, tokens expanded; its title is typed into
    // the first one.
    std::vector<NoteSection> sections =
        LoadNewNoteStyle(*m_parts.session, styleId, NowStamp()).sections;
    // A style with no sections still gives one labelled, empty section, so there is always a first
    // section to type the title into.
    if (sections.empty())
        sections.push_back({0, kNewLabelledLabel, ""});
    NoteEditor* editor = m_parts.window->noteEditor();
    editor->BuildNote(sections, true);
    editor->focusSection(1, true);
}

void EditorController::startTitleEdit()
{
    m_parts.window->noteEditor()->focusSection(1, true);
}

// The checks run in order: a title being edited in the tree is committed, then the style path
// (styles view) or the note path runs. Each path returns true without saving when nothing is
// pending or modified, and false only when the save call fails.
bool EditorController::saveEdit()
{
    // A title being edited in the tree is the edit there is to save.
    if (m_parts.treeUi->labelEditing()) {
        m_parts.treeUi->commitLabelEdit();
        return true;
    }
    NoteEditor* editor = m_parts.window->noteEditor();
    // Called before sections() is read on either path.
    editor->RefreshBox();
    if (m_parts.session->view() != kNotesView) {
        if (!m_parts.styles->creationPending() && !editor->isModified())
            return true;
        if (!m_parts.styles->SaveStyle(editor->sections(), -1, false))
            return false;
        editor->setModified(false);
        m_indexTimer->start();
        return true;
    }
    if (!m_parts.notes->creationPending() && !editor->isModified())
        return true;
    if (!m_parts.notes->SaveNote(editor->title(), editor->sections()))
        return false;
    editor->setModified(false);
    m_indexTimer->start();
    (void)m_parts.styleDefaults->SetUpStyles();
    return true;
}

// Only the tree's label editor and the editor's modified flag are reset. The editor's text is not
// reloaded here.
void EditorController::discardEdit()
{
    m_parts.treeUi->closeLabelEditor();
    m_parts.window->noteEditor()->setModified(false);
}

void EditorController::noteModifiedChanged(bool modified)
{
    const bool creating = m_parts.notes->creationPending();
    // Passes 0 when there is something to save (the note is modified or still being created) and
    // -1 otherwise.
    m_parts.session->SetSaveButtons(modified || creating ? 0 : -1);
    // The branches are: not modified clears the editor's flag; creating in the notes view notifies
    // the notes controller; creating in the styles view does nothing more; and a modified existing
    // item shows "Note Modified" or "Style Modified".
    if (!modified)
        m_parts.window->noteEditor()->setModified(false);
    else if (creating && m_parts.session->view() == kNotesView)
        m_parts.notes->CreationModified();
    else if (!creating)
        m_parts.windowUi->setStatusText(m_parts.session->view() == kNotesView ? "Note Modified"
                                                                              : "Style Modified");
}

void EditorController::clearEditor()
{
    m_parts.windowUi->clearEditor();
}

void EditorController::focusTree()
{
    m_parts.windowUi->focusTree();
}

void EditorController::showLockedNotice()
{
    // The notice is built as a one-section note with editing off.
    m_parts.window->noteEditor()->BuildNote({{1, "", NoteEncryption::kLockedNotice}}, false);
}

void EditorController::showSections(const NoteRecord& note,
                                    const std::vector<NoteSection>& sections)
{
    // A note is editable only when its number is not 0 and the session is not read-only.
    m_parts.window->noteEditor()->BuildNote(sections,
                                            note.number != 0 && !m_parts.session->readOnly());
}

void EditorController::setLockPanel(bool visible, int picture)
{
    NrvStatBar* bar = m_parts.window->statBar();
    if (visible) {
        // The icon is set only when the panel is shown. The desktop theme's lock icon is
        // preferred, with the shipped tree picture used if the theme has none.
        const bool locked = picture == NoteEncryption::kLockedPicture;
        QIcon icon = ShippedIcons::themed(locked ? QStringLiteral("object-locked")
                                                 : QStringLiteral("object-unlocked"));
        if (icon.isNull())
            icon = TreePictures().icon(TreePictures::kLockIcon);
        bar->setPanelIcon(NrvStatBar::LockPanel, icon);
    }
    bar->setPanelIconVisible(NrvStatBar::LockPanel, visible);
    bar->SetPanelVisible(NrvStatBar::LockPanel, visible);
    // The status bar's icon is not the only way in: the pane and the Notes menu offer it too.
    const bool locked = visible && picture == NoteEncryption::kLockedPicture;
    // The Unlock menu item is enabled only for the locked picture; unlockShownNote relies on this
    // state.
    m_parts.window->setToolEnabled(QStringLiteral("mnuUnlock"), locked);
    if (locked)
        m_parts.window->noteEditor()->setNotice(QString::fromUtf8("This note is encrypted \u2014 "),
                                                QString::fromUtf8("Unlock\u2026"));
}

// Callable from the menu command and from the notice link in the editor, with both gated on the
// same enabled state.
void EditorController::unlockShownNote()
{
    // The same unlock as a click on the status bar's lock icon, and only while it would unlock.
    if (m_parts.window->isToolEnabled(QStringLiteral("mnuUnlock")))
        m_parts.notesUi->lockPanelClick();
}

bool EditorController::saveEditorSections(std::vector<NoteSection>& sections)
{
    // A dirty note that fails to save returns false, with sections left untouched.
    if (m_parts.session->noteDirty() && !m_parts.session->SaveIt(false))
        return false;
    NoteEditor* editor = m_parts.window->noteEditor();
    // When the editor is not editable or empty, sections keep whatever the caller passed in, and
    // true is still returned.
    if (editor->editable() && editor->sectionCount() > 0)
        sections = editor->sections();
    return true;
}

void EditorController::runSpellCheck()
{
    NoteEditor* editor = m_parts.window->noteEditor();
    const int current = editor->currentSection();
    // Several items selected in the tree: each of their notes is shown and checked in turn.
    const bool severalNotes = current <= 0 && m_parts.session->view() == kNotesView &&
                              m_parts.session->noteTree().selectedIndexes().size() > 1;
    // The dictionary is opened once, on the first check, and then forgotten. If opening fails,
    // later calls do not retry and beep instead.
    if (m_speller && m_dictionary) {
        (void)m_speller->open(*m_dictionary); // not available() when it fails: beeps below
        m_dictionary.reset();
    }
    if (!m_speller || !m_speller->available() ||
        (!severalNotes && (editor->sectionCount() == 0 || !editor->editable()))) {
        m_parts.windowUi->beep();
        return;
    }
    frmSpeller dialog(*m_speller, m_parts.settings, m_parts.window);
    SpellCheckRun run(*m_speller, dialog, *m_parts.port);
    // The scope counts the speller dialog as modal while the check runs.
    ModalCount::Scope modal;
    // Sections are numbered from 1 in the editor but from 0 in the check run, so with section 3
    // current the run is given index 2.
    if (severalNotes) {
        SelectedNotes notes(*m_parts.notes, *m_parts.session, *editor);
        (void)run.checkNotes(notes);
    } else if (current > 0) {
        (void)run.checkSection(*editor, current - 1);
    } else {
        (void)run.checkAllSections(*editor);
    }
    // Focus goes back to the note pane whichever kind of check ran.
    editor->pane()->setFocus();
}

} // namespace norvo
