/*
 * Implements the session's view of the main window by forwarding each call to the window, the note
 * editor, the tree UI or the editor controller held in MainParts. It owns a PostQueue for deferred
 * codes and wires the queue's beep to this object's beep. setBusy nests through a depth counter,
 * and applyDataLoaded updates the window before it calls the listeners registered with
 * onDataLoaded. endProgram defers the window's close to the event loop.
 */
#include "mainwindow/ui/SessionWindowUi.h"

#include "mainwindow/ui/EditorController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/TreePictures.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/ModalCount.h"
#include "session/TreeItems.h"
#include "session/WindowIds.h"
#include "styles/StylesView.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QTimer>

namespace norvo {

SessionWindowUi::SessionWindowUi(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_posts(new PostQueue(this))
{
    m_posts->setBeep([this] { beep(); });
}

void SessionWindowUi::onDelayedEvent(PostedCode code, std::function<void()> handler)
{
    m_posts->on(code, std::move(handler));
}

void SessionWindowUi::postDelayedEvent(PostedCode code)
{
    m_posts->post(code);
}

void SessionWindowUi::setToolEnabled(const std::string& name, bool enabled)
{
    // The tree UI's menu items are tried first; only a name the tree UI reports it did not set
    // falls through to the window's tools.
    if (!m_parts.treeUi->setMenuItemEnabled(name, enabled))
        m_parts.window->setToolEnabled(q(name), enabled);
}

void SessionWindowUi::setStylePanel(const std::string& text)
{
    m_parts.window->setPanelText(NrvStatBar::StylePanel, q(text));
}

void SessionWindowUi::setBusy(bool busy)
{
    // Only the outermost busy call sets the wait cursor, and only the matching last release
    // restores it. For example, true, true, false, false sets it once and restores it once, so
    // Qt's override-cursor stack stays balanced. An extra false at depth 0 is ignored.
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void SessionWindowUi::beep()
{
    QApplication::beep();
}

void SessionWindowUi::applyDataLoaded(bool loaded, bool writable)
{
    // The window takes the new state before any listener runs, so the listeners see it already
    // applied.
    m_parts.window->setDataLoaded(loaded, writable);
    for (const auto& handler : m_dataLoaded)
        handler(loaded);
}

void SessionWindowUi::setCaption(const std::string& caption)
{
    m_parts.window->showCaption(q(caption));
}

void SessionWindowUi::clearEditor()
{
    m_parts.window->noteEditor()->NoNotes();
}

void SessionWindowUi::showView(int view)
{
    frm1& window = *m_parts.window;
    window.showView(view);
    // Only the styles view number puts the editor into styles mode; every other view turns that
    // mode off.
    const bool styles = view == kStylesView;
    window.noteEditor()->setStylesView(styles);
    // Without a styles view, the window and editor still switch; only the styles view's own change
    // is skipped.
    if (!m_parts.styles)
        return;
    if (styles)
        m_parts.styles->SetToStyles();
    else
        m_parts.styles->SetToNotes(false, window.allowSpeller());
}

void SessionWindowUi::showFileSelector(const std::string& text, int picture)
{
    m_parts.window->setCurrentFileName(q(text));
    // An icon of the file's own, else the picture of a file without one.
    m_parts.window->setCurrentFileIcon(
        picture >= kIconPictureOffset ? m_parts.pictures->picture(picture, false) : QIcon());
}

void SessionWindowUi::setDeleteFileEnabled(bool enabled)
{
    m_parts.window->setToolEnabled(QStringLiteral("mnuDeleteFile"), enabled);
}

void SessionWindowUi::setStatusText(const std::string& text)
{
    m_parts.window->setPanelText(NrvStatBar::StatusPanel, q(text));
}

void SessionWindowUi::setDataSetPanel(const std::string& text)
{
    QString shown = q(text);
    // The title says so as well; the status bar is where the data set is named.
    if (!text.empty() && m_parts.session && m_parts.session->readOnly())
        shown = shown.trimmed() + QStringLiteral(" (read only)");
    m_parts.window->setPanelText(NrvStatBar::DataSetPanel, shown);
}

void SessionWindowUi::setDateLine(const std::string& text)
{
    m_parts.window->noteEditor()->setDateLine(q(text));
}

void SessionWindowUi::setReminderPanel(const std::string& text, bool iconVisible)
{
    m_parts.window->setPanelText(NrvStatBar::MessagePanel, q(text));
    m_parts.window->statBar()->setPanelIconVisible(NrvStatBar::MessagePanel, iconVisible);
}

bool SessionWindowUi::saveEdit()
{
    return m_parts.editor->saveEdit();
}

void SessionWindowUi::discardEdit()
{
    m_parts.editor->discardEdit();
}

void SessionWindowUi::focusTree()
{
    m_parts.window->noteTreeView()->setFocus();
}

void SessionWindowUi::modalStarted()
{
    ModalCount::raise();
}

void SessionWindowUi::modalEnded()
{
    ModalCount::lower();
}

void SessionWindowUi::noteModifiedChanged(bool modified)
{
    m_parts.editor->noteModifiedChanged(modified);
}

void SessionWindowUi::endProgram()
{
    // Queued: the failure is met deep inside a save, which must return before the shutdown
    // saves and closes what is open.
    // The exit status tells a script or a desktop session that the program ended on a failure.
    QTimer::singleShot(0, m_parts.window, [window = m_parts.window] {
        // close() returns false when the close event is ignored; only an accepted close ends the
        // event loop with status 1.
        if (window->close())
            QCoreApplication::exit(1);
    });
}

} // namespace norvo
