#pragma once
// What the data-set session asks of the main window: the visible side of the loaded and empty
// states, the caption, the status strip, the editor's save and the deferred-event queue. A
// headless user (a tool, a test) implements it explicitly; nothing here has a silent default.

#include "session/PostedCodes.h"

#include <string>

namespace norvo {

class SessionWindow
{
public:
    virtual ~SessionWindow() = default;

    virtual void setBusy(bool busy) = 0;
    virtual void beep() = 0;
    // Menus, toolbars, file selector, status strip, tree and editor for the loaded (or empty)
    // state; `writable` is loaded and not read-only.
    virtual void applyDataLoaded(bool loaded, bool writable) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void clearEditor() = 0;
    // kNotesView or kStylesView (session/WindowIds.h).
    virtual void showView(int view) = 0;
    // The file selector strip: the shown file's name and picture number.
    virtual void showFileSelector(const std::string& text, int picture) = 0;
    virtual void setDeleteFileEnabled(bool enabled) = 0;
    // Enables a tool or menu item by its object name.
    virtual void setToolEnabled(const std::string& name, bool enabled) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setDataSetPanel(const std::string& text) = 0;
    // The line of note dates under the tree, and the reminder panel of the status strip.
    virtual void setDateLine(const std::string& text) = 0;
    virtual void setReminderPanel(const std::string& text, bool iconVisible) = 0;
    // A code of one of the deferred-action queues (session/PostedCodes.h).
    virtual void postDelayedEvent(PostedCode code) = 0;
    // Saves the note or style being edited (the editor's own save); false when it could not.
    [[nodiscard]] virtual bool saveEdit() = 0;
    virtual void discardEdit() = 0;
    virtual void focusTree() = 0;
    virtual void modalStarted() = 0;
    virtual void modalEnded() = 0;
    // The note dirty flag of the editor was cleared or set by the core.
    virtual void noteModifiedChanged(bool modified) = 0;
    // A fatal failure (the data set parameter record cannot be written) has been shown: the
    // program ends as soon as the event that met it has returned, through the ordinary
    // shutdown, which saves an edit that needs no new number and drops one that does.
    virtual void endProgram() = 0;
};

} // namespace norvo
