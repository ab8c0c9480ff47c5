/*
 * Registers the window's own handlers for posted codes on a PostQueue. Each lambda captures the
 * parts, the window or the editor, and runs later when its code is delivered. Some codes share one
 * handler: showing the current tree item, and focusing the current section. The parts are captured
 * by reference, so they must outlive the queue's handlers.
 */
#include "mainwindow/ui/PostedActions.h"

#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"

#include <QApplication>

namespace norvo {

void AddPostedActions(MainParts& parts, PostQueue& posts, std::function<void(long)> showItem)
{
    frm1* window = parts.window;
    NoteEditor* editor = window->noteEditor();
    // A negative current index means no item is current, and then nothing is shown; otherwise the
    // index goes to showItem as a long.
    const auto showCurrent = [&parts, showItem] {
        const int current = parts.session->noteTree().currentIndex();
        if (current >= 0)
            showItem(current);
    };
    posts.on(MsgPost::kShowItem, showCurrent);
    posts.on(KeyHook::kShowCurrentItem, showCurrent);
    posts.on(MsgPost::kCloseWindow, [window] { window->close(); });
    posts.on(MsgPost::kCancelEdit, [&parts] {
        // Cancels only while a note's creation is pending, and does nothing otherwise.
        if (parts.notes->creationPending())
            parts.notes->CancelEdit();
    });
    posts.on(MsgPost::kTreeMenu, [&parts] {
        if (parts.session->dataLoaded())
            parts.treeUi->ShowTreeMenu(true);
    });
    const auto focusSection = [editor] {
        // Section 0 counts as no section, so only a positive current section is focused.
        if (editor->currentSection() > 0)
            editor->focusSection(editor->currentSection());
    };
    posts.on(MsgPost::kFocusSection, focusSection);
    posts.on(KeyHook::kShowSectionBox, focusSection);
    // The move's result is ignored in both directions.
    posts.on(MsgPost::kSectionUp, [editor] { (void)editor->DoMoveSection(true); });
    posts.on(MsgPost::kSectionDown, [editor] { (void)editor->DoMoveSection(false); });
    posts.on(MsgPost::kFocusTree, [&parts] { parts.windowUi->focusTree(); });
    // Focuses whichever top-level window is active when the code is delivered, which need not be
    // the main window.
    posts.on(KeyHook::kFocusActive, [] {
        if (QWidget* active = QApplication::activeWindow())
            active->setFocus();
    });
}

} // namespace norvo
