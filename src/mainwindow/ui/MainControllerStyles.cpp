// The main window's side of the styles view and of spelling: the styles tree's commands and
// menu, the style shown in the editor, its properties, and the spell check of the shown note.

#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/ModalCount.h"
#include "session/NotesTree.h"
#include "spelling/SpellCheckRun.h"
#include "spelling/SpellChecker.h"
#include "spelling/ui/frmSpeller.h"
#include "styles/StylesView.h"
#include "styles/ui/prStyles.h"
#include "widgets/QtText.h"
#include "widgets/TreeListView.h"

#include <QAction>
#include <QMenu>

namespace norvo {

// Handles a toolbar command while the styles tree is shown. It returns true when the command is
// taken here, which includes the notes-tree commands that are swallowed with no effect, and false
// for any other name.
bool MainController::runStylesCommand(const QString& tool)
{
    NoteEditor* editor = m_window->noteEditor();
    if (tool == QLatin1String("btnNewNote")) {
        (void)m_styles->NewStyle();
    } else if (tool == QLatin1String("btnDelete")) {
        // A current section of several goes; otherwise the style itself (with its questions).
        const bool section = editor->currentSection() > 0;
        // DeleteSection runs only when DeleteCommand reports true, so a declined or failed delete
        // leaves the editor's sections as they were.
        if (m_styles->DeleteCommand(section, editor->sectionCount()))
            (void)editor->DeleteSection(false);
    } else if (tool == QLatin1String("btnCancel")) {
        m_styles->CancelEdit();
    } else {
        // The notes tree's other commands have no meaning for the styles tree.
        static const QStringList treeTools = {"btnNewFldr", "btnBack", "btnFwd", "mnuChgName"};
        // These four names give true and do nothing, so they are not routed on; any other unknown
        // name gives false.
        return treeTools.contains(tool);
    }
    return true;
}

// Shows the menu only in the styles view and only when StylesView allows it. The menu is built
// afresh on each call and is destroyed when exec returns.
void MainController::showStyleMenu(const QPoint& where)
{
    if (m_session->view() != frm1::kStylesView || !m_styles->CanOpenMenu())
        return;
    QMenu menu(m_window.get());
    menu.setObjectName(QStringLiteral("popTlStyle"));
    // Each index is the item's slot in the menu, counting the separator slots that a null caption
    // marks. Object names and the index given to PopMnuTlStyle therefore follow the layout; for
    // example, Properties sits in slot 6.
    const std::pair<int, const char*> items[] = {{0, "Change &Icon"},
                                                 {1, "Reset Icon"},
                                                 {-1, nullptr},
                                                 {3, "&Delete"},
                                                 {4, "Rena&me"},
                                                 {-1, nullptr},
                                                 {6, "P&roperties"},
                                                 {-1, nullptr},
                                                 {8, "Ma&ke Style Interchange File"},
                                                 {9, "&Import Style Interchange File"}};
    for (const auto& [index, caption] : items) {
        if (!caption) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(caption));
        action->setObjectName(QStringLiteral("mnuTlStyle_%1").arg(index));
        // The interchange files arrive with their own window.
        action->setEnabled(index < 8);
        // Index 0 opens the icon picker here, and every other index goes to PopMnuTlStyle.
        connect(action, &QAction::triggered, this, [this, index] {
            if (index == 0)
                showIconPicker();
            else
                (void)m_styles->PopMnuTlStyle(index);
        });
    }
    // The modal scope is held for as long as exec runs the menu's loop.
    ModalCount::Scope modal;
    menu.exec(where);
}

void MainController::setToolVisible(const std::string& name, bool visible)
{
    m_window->tools().setVisible(q(name), visible);
}

// Sets the caption on every action registered under the name, which can be a menu entry and a
// toolbar button at once.
void MainController::setToolCaption(const std::string& name, const std::string& caption)
{
    for (QAction* action : m_window->tools().actions(q(name))) {
        // Menus take the caption on one line; large toolbar buttons break it.
        const bool inMenu = qobject_cast<QMenu*>(action->parent()) != nullptr;
        QString text = q(caption);
        if (inMenu)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        action->setText(text);
    }
}

void MainController::setStylePanel(const std::string& text)
{
    m_window->setPanelText(NrvStatBar::StylePanel, q(text));
}

void MainController::showStyleSections(const NoteRecord& /*style*/,
                                       const std::vector<NoteSection>& sections)
{
    NoteEditor* editor = m_window->noteEditor();
    // The editor switches to the styles view before the sections are built. The sections can be
    // edited unless the session is read-only.
    editor->setStylesView(true);
    editor->BuildNote(sections, !m_session->readOnly());
}

void MainController::openNewStyle(const std::vector<NoteSection>& sections)
{
    NoteEditor* editor = m_window->noteEditor();
    editor->setStylesView(true);
    // A new style is always built editable, then section 1 (sections count from 1) gets focus and
    // label editing.
    editor->BuildNote(sections, true);
    editor->focusSection(1);
    editor->editLabel(1);
}

void MainController::clearSectionMark()
{
    m_window->noteEditor()->RefreshBox();
}

void MainController::editStyleProperties()
{
    // The same section count goes to both load and ApplyLinkParameters, so the values edited and
    // the values applied cover the same sections.
    const int count = m_window->noteEditor()->sectionCount();
    prStyles dialog(m_window.get());
    dialog.setBeeper([this] { beep(); });
    dialog.load(m_styles->linkParameters(count), count);
    ModalCount::Scope modal;
    // The values are applied only when the dialog is accepted; cancelling leaves the link
    // parameters as they were.
    if (dialog.exec() == QDialog::Accepted)
        (void)m_styles->ApplyLinkParameters(dialog.values(), count);
}

namespace {

// The notes selected in the tree, shown one after another for the spell check.
class SelectedNotes : public SpellNotes
{
public:
    // The selected indexes are copied once, here, so selection changes made by showNote during the
    // check do not alter the list.
    SelectedNotes(NotesTree& notes, DataSetSession& session, NoteEditor& editor)
        : m_notes(notes), m_session(session), m_editor(editor),
          m_indexes(session.noteTree().selectedIndexes())
    {
    }
    int noteCount() const override { return static_cast<int>(m_indexes.size()); }
    // Selects the note at the given position in the tree, with no bounds check, so the index must
    // lie in 0..noteCount()-1. The editor is returned as the target only if it can be edited and
    // has sections; otherwise null.
    SpellTarget* showNote(int index) override
    {
        m_notes.SelectItem(m_indexes[static_cast<std::size_t>(index)]);
        return m_editor.editable() && m_editor.sectionCount() > 0 ? &m_editor : nullptr;
    }
    bool saveIfModified() override
    {
        // Success means the note is no longer dirty after SaveIt, not that SaveIt itself returned
        // anything.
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

void MainController::runSpellCheck()
{
    NoteEditor* editor = m_window->noteEditor();
    // Beeps and returns when there is no speller, the speller is unavailable, or the editor has no
    // sections or cannot be edited.
    if (!m_speller || !m_speller->available() || editor->sectionCount() == 0 ||
        !editor->editable()) {
        beep();
        return;
    }
    const int current = editor->currentSection();
    frmSpeller dialog(*m_speller, &m_settings, m_window.get());
    SpellCheckRun run(*m_speller, dialog, *m_port);
    ModalCount::Scope modal;
    // A current section of 0 means none, so all sections are checked. A positive value counts from
    // 1; for example, current section 3 checks index 2.
    if (current > 0)
        (void)run.checkSection(*editor, current - 1);
    else
        (void)run.checkAllSections(*editor);
    // Focus returns to the editor pane after the dialog closes, whichever branch ran.
    editor->pane()->setFocus();
}

} // namespace norvo
