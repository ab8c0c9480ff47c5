#pragma once
// One run of the spell check: over one section of the shown note, over all its sections, over
// several notes one after another, or over a single text (the mail window's message box).
//
// The run walks each text for misspelt words and, for each, selects it in the editor and asks
// what to do. Changes go back into the editor at once (which marks the note modified), so the
// positions of later words are always those of the editor's text. "Change All" replaces the
// same misspelling without asking for the rest of the run; "Ignore All" and "Add" go to the
// checker, so they last for the session and for good. Cancel stops the whole run.
//
// The editor and the dialog come in through the interfaces below, so the run works headless.

#include "spelling/SpellWords.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace norvo {

class SpellChecker;
class UserPort;

enum class SpellAction
{
    Change,    // replace this occurrence by `replacement`
    ChangeAll, // replace it here and every later occurrence in this run
    Ignore,    // leave this occurrence
    IgnoreAll, // leave the word wherever it occurs, for the session
    Add,       // add the word to the person's own words
    Cancel     // stop the whole run
};

struct SpellAnswer
{
    SpellAction action = SpellAction::Cancel;
    std::string replacement;
};

struct SpellQuestion
{
    std::string word;
    std::vector<std::string> suggestions; // best first
    WordContext context;                  // the word in its line
};

// What the spelling window answers.
class SpellQuestions
{
public:
    virtual ~SpellQuestions() = default;
    virtual SpellAnswer ask(const SpellQuestion& question) = 0;
};

// The note editor, as the run sees it, with sections counted from 0. Positions are byte offsets of
// the UTF-8 section text (Utf16Offset converts them for an editor that counts UTF-16 units).
class SpellTarget
{
public:
    virtual ~SpellTarget() = default;
    virtual int sectionCount() const = 0;
    virtual std::string sectionText(int section) const = 0;
    // Shows the section's text box, scrolls to it and makes it the current section.
    virtual void showSection(int section) = 0;
    // Selects the word and scrolls it into view.
    virtual void selectRange(int section, std::size_t start, std::size_t length) = 0;
    // Puts a corrected text into the section and marks the note modified.
    virtual void replaceSectionText(int section, const std::string& text) = 0;
};

// The notes selected in the tree, checked one after another.
class SpellNotes
{
public:
    virtual ~SpellNotes() = default;
    virtual int noteCount() const = 0;
    // Shows note `index` and returns its editor; null when it cannot be shown (it is skipped).
    virtual SpellTarget* showNote(int index) = 0;
    // Saves the shown note when it was modified; false when saving failed.
    virtual bool saveIfModified() = 0;
};

enum class SpellResult
{
    Passed,   // every word was dealt with
    Cancelled // the person cancelled, or a modified note could not be saved
};

class SpellCheckRun
{
public:
    // `port` shows errors of the checker (a user word that could not be stored); the run then
    // goes on with the next word.
    SpellCheckRun(SpellChecker& checker, SpellQuestions& questions, UserPort& port);

    SpellResult checkSection(SpellTarget& target, int section);
    SpellResult checkAllSections(SpellTarget& target);
    // Each note is shown, all its sections are checked, and a modified note is saved before the
    // next one is shown. After a cancel the note in view stays as it is, modified or not.
    SpellResult checkNotes(SpellNotes& notes);
    // A single text box: an empty text passes; `text` is corrected in place.
    SpellResult checkText(std::string& text);

private:
    using Select = std::function<void(const WordSpan&)>;
    using Changed = std::function<void(const std::string&)>;

    SpellResult walk(std::string& text, const Select& select, const Changed& changed);

    SpellChecker& m_checker;
    SpellQuestions& m_questions;
    UserPort& m_port;
    std::map<std::string, std::string, std::less<>> m_changeAll;
};

} // namespace norvo
