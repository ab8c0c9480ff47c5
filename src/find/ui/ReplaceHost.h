#pragma once
// What Search & Replace and Clean Text ask of the main window: the note being edited (its
// sections, its current section and selected text), the notes selected in the tree and the
// replace over them. The main window's FindController answers; tests answer with a fake.

#include "find/TextReplace.h"

#include <string>
#include <vector>

namespace norvo {

class ReplaceHost : public NoteTextTarget
{
public:
    // The current section (from 0), -1 when there is none.
    virtual int currentSection() const = 0;
    // The text selected in the current section's box; empty when none.
    virtual std::string selectedText() const = 0;
    // Puts `text` in place of the current section's selection, through the box.
    virtual void replaceSelection(const std::string& text) = 0;
    // "Se&lected Notes" is offered: two or more tree entries selected, or one that is a folder.
    virtual bool notesSelectable() const = 0;
    // Makes the selected tree entries the notes of the walk (the open note first when it is
    // one of them); their number.
    virtual int prepareSelectedNotes() = 0;
    // Replaces in the contents and titles of the selected notes as stored (the open note is
    // settled first), updates their tree texts and shows the last of them again.
    virtual NotesReplaceResult replaceInSelectedNotes(const NotesReplace& request) = 0;
    // The walk is in progress (srPending) or over.
    virtual void setReplacePending(bool pending) = 0;
};

} // namespace norvo
