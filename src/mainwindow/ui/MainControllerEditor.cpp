// The main window's side of the note editor: its hooks, commands, saving and the new-note path.

#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/ModalCount.h"
#include "styles/StyleCatalog.h"
#include "styles/StyleDefaults.h"
#include "styles/StylesView.h"
#include "time/DateFormat.h"
#include "time/DayNumber.h"
#include "widgets/TreeListView.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace norvo {

// Joins the note editor to the rest of the main window and carries out the editor's side of its
// commands. connectEditor wires the editor's signals and hook functions to the session, the notes
// tree, the style tree and the user port, so it needs m_window, m_treeUi, m_session, m_notesTree,
// m_styles, m_styleDefaults and m_port set first. Saving goes through saveEdit, which commits a
// tree title edit, a style or a note, and each successful save restarts m_indexTimer. openNewNote,
// showLockedNotice and showSections fill the editor through BuildNote.
void MainController::connectEditor()
{
    // The words of saved notes are indexed once the user has paused for a moment.
    m_indexTimer = new QTimer(this);
    m_indexTimer->setSingleShot(true);
    // start() restarts a running single-shot timer, so saves 1 s apart flush the index only once,
    // 1.5 s after the last of them.
    m_indexTimer->setInterval(1500);
    connect(m_indexTimer, &QTimer::timeout, this, [this] { m_session->flushTextIndex(); });
    NoteEditor* editor = m_window->noteEditor();
    connect(editor, &NoteEditor::modified, this, [this] { m_session->setNoteDirty(true); });
    connect(editor, &NoteEditor::linkActivated, this, &MainController::openLink);
    connect(editor, &NoteEditor::currentSectionChanged, this, [this](int section) {
        // Inserting needs a current section to insert at; section numbers start at 1.
        m_window->setToolEnabled(QStringLiteral("mnuInsSection"), section > 0);
    });
    connect(editor, &NoteEditor::textDropped, this, &MainController::noteFromDroppedText);
    connect(editor, &NoteEditor::filesDropped, this, [this](const QStringList& paths) {
        // Dropped files join the same queue as handed-over files and are opened one after another.
        for (const QString& path : paths)
            m_pendingFiles.push_back(path.toStdString());
        openNextPendingFile();
    });
    editor->beep = [this] { beep(); };
    m_treeUi->setStyleMenuHandler(
        [this](int item) { (void)m_styleDefaults->PopMnuSetStyle(item); });
    m_treeUi->setIconTarget([this](int icon) {
        // The icon chosen from the tree menu goes to whichever tree the current view shows.
        if (m_session->view() == frm1::kStylesView)
            m_styles->SetItemIcon(icon);
        else
            m_notesTree->SetItemIcon(icon);
    });
    TreeListView* styleTree = m_window->styleTreeView();
    styleTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(styleTree, &QWidget::customContextMenuRequested, this,
            [this, styleTree](const QPoint& at) {
                // The request gives viewport coordinates, but the menu is placed in screen
                // coordinates.
                showStyleMenu(styleTree->viewport()->mapToGlobal(at));
            });
    editor->confirmDeleteSection = [this] {
        // With the warning turned off the section is removed without asking; otherwise only an Ok
        // answer allows it.
        return !m_session->options().warnOnDeleteSection() ||
               m_port->showMessage("Remove This Section?", MsgCode::OkCancel, "Norvo!") ==
                   Answer::Ok;
    };
    editor->prepareDragOut = [this] {
        // A note is dragged as it is stored: unsaved edits are saved and the drag waits for
        // the next try.
        if (m_notesTree->creationPending()) {
            // A note still awaiting its first save has nothing stored to drag, so its creation is
            // cancelled and the drag refused.
            m_notesTree->CancelEdit();
            return false;
        }
        if (m_session->noteDirty()) {
            // The beep tells the user the drag did not start; the next try finds the note saved
            // and goes ahead.
            m_session->SaveIt(false);
            beep();
            return false;
        }
        return true;
    };
    editor->dragFileFailed = [this] {
        beep();
        m_port->showMessage("Note Title contains characters that are not valid in a file name",
                            MsgCode::OkInformation, "Norvo!");
    };
    editor->dateText = [] {
        return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    };
    editor->timeText = [] {
        // Twelve-hour clock with the locale's AM/PM mark, such as 02:05 PM.
        return QLocale().toString(QTime::currentTime(), QStringLiteral("hh:mm AP"));
    };
}

void MainController::openLink(const QString& link)
{
    // Web, mail and file links open with the desktop's handlers.
    QString target = link.trimmed();
    // ph# links open nothing; they only beep.
    if (target.startsWith(QLatin1String("ph#"), Qt::CaseInsensitive)) {
        beep(); // dialling arrives with the telephone support
        return;
    }
    if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        target.prepend(QLatin1String("http://"));
    else if (!target.contains(QLatin1String("://")) &&
             !target.startsWith(QLatin1String("news:"), Qt::CaseInsensitive) &&
             target.contains(QLatin1Char('@')))
        target.prepend(QLatin1String("mailto:"));
    const QUrl url(target, QUrl::StrictMode);
    // A malformed link, or one the desktop has no handler for, beeps.
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        beep();
}

void MainController::noteFromDroppedText(const QString& text)
{
    // Dropped text becomes a note, so the Styles view refuses it.
    if (m_session->view() != frm1::kNotesView) {
        m_port->showMessage("You can not drop data onto the Styles file", MsgCode::OkInformation,
                            "Norvo!");
        return;
    }
    // The current note is saved first so starting the new one does not lose its edits.
    m_session->SaveIt(false);
    if (!m_notesTree->NewNote(0))
        return;
    // The dropped text goes into section 1, the one the title is typed into.
    m_window->noteEditor()->setSectionText(1, text);
}

bool MainController::runEditorCommand(const QString& tool)
{
    NoteEditor* editor = m_window->noteEditor();
    static const QStringList kinds = {QStringLiteral("btnLabel"), QStringLiteral("btnFreeForm"),
                                      QStringLiteral("btnBullet"), QStringLiteral("btnNumbered")};
    // The button's place in the list is the new section's kind: btnLabel 0, btnFreeForm 1,
    // btnBullet 2, btnNumbered 3.
    if (const qsizetype kind = kinds.indexOf(tool); kind >= 0) {
        if (!editor->NewSection(static_cast<int>(kind)))
            beep();
    } else if (tool == QLatin1String("mnuAddSection")) {
        editor->setInsertMode(false);
    } else if (tool == QLatin1String("mnuInsSection")) {
        editor->setInsertMode(true);
    } else if (tool == QLatin1String("btnSave")) {
        m_session->SaveIt(false);
    } else if (tool == QLatin1String("btnSpellCheck")) {
        runSpellCheck();
    } else if (m_session->view() == frm1::kStylesView) {
        return runStylesCommand(tool);
    } else if (tool == QLatin1String("btnDelete") && editor->currentSection() > 0 &&
               editor->sectionCount() > 1) {
        (void)editor->DeleteSection();
    } else {
        // Here btnDelete never removes a note's only section, and any tool not handled returns
        // false to the caller.
        return false;
    }
    return true;
}

void MainController::openNewNote(long styleId, bool /*folder*/)
{
    // A new item starts with its style's sections, tokens expanded; its title is typed into
    // the first one.
    std::vector<NoteSection> sections = LoadNewNoteStyle(*m_session, styleId, NowStamp()).sections;
    // A style with no sections still gives the note one labelled, empty section for its title.
    if (sections.empty())
        sections.push_back({0, kNewLabelledLabel, ""});
    NoteEditor* editor = m_window->noteEditor();
    editor->BuildNote(sections, true);
    editor->focusSection(1, true);
}

void MainController::startTitleEdit()
{
    m_window->noteEditor()->focusSection(1, true);
}

bool MainController::saveEdit()
{
    // A title being edited in the tree is the edit there is to save.
    if (m_treeUi->labelEditing()) {
        m_treeUi->commitLabelEdit();
        return true;
    }
    NoteEditor* editor = m_window->noteEditor();
    // The editor's boxes are brought up to date before its sections are read.
    editor->RefreshBox();
    if (m_session->view() != frm1::kNotesView) {
        // Nothing is new or changed, so there is nothing to save and the call succeeds.
        if (!m_styles->creationPending() && !editor->isModified())
            return true;
        if (!m_styles->SaveStyle(editor->sections(), -1, false))
            return false;
        editor->setModified(false);
        m_indexTimer->start();
        return true;
    }
    if (!m_notesTree->creationPending() && !editor->isModified())
        return true;
    if (!m_notesTree->SaveNote(editor->title(), editor->sections()))
        return false;
    editor->setModified(false);
    m_indexTimer->start();
    (void)m_styleDefaults->SetUpStyles();
    return true;
}

void MainController::discardEdit()
{
    m_treeUi->closeLabelEditor();
    m_window->noteEditor()->setModified(false);
}

void MainController::noteModifiedChanged(bool modified)
{
    // Save stays enabled for a new note even before any change, so it can be saved as it is.
    m_window->setSaveButtons(modified || m_notesTree->creationPending());
    // The status line changes only for an edit to an existing item.
    if (!modified)
        m_window->noteEditor()->setModified(false);
    else if (!m_notesTree->creationPending())
        setStatusText(m_session->view() == frm1::kNotesView ? "Note Modified" : "Style Modified");
}

void MainController::showLockedNotice()
{
    // A locked note shows only the notice, in one section with an empty label, and is not
    // editable.
    m_window->noteEditor()->BuildNote({{1, "", NoteEncryption::kLockedNotice}}, false);
}

void MainController::showSections(const NoteRecord& note, const std::vector<NoteSection>& sections)
{
    // Only a stored note (number not 0) in a session that is not read-only opens editable.
    m_window->noteEditor()->BuildNote(sections, note.number != 0 && !m_session->readOnly());
}

} // namespace norvo
