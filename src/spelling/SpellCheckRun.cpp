/*
 * Runs a spell check over one editor section, all sections, a list of selected notes or a plain
 * string, handling one misspelt word at a time. Every entry point ends in walk, which asks
 * NextMisspeltWord for the next word from a byte cursor, asks m_questions what to do, and applies
 * the answer through the select and changed callbacks. Change All answers live in m_changeAll for
 * the life of this object and are then applied without asking. Any cancel returns straight out
 * through every caller.
 */
#include "spelling/SpellCheckRun.h"

#include "platform/UserPort.h"
#include "spelling/SpellChecker.h"

namespace norvo {

SpellCheckRun::SpellCheckRun(SpellChecker& checker, SpellQuestions& questions, UserPort& port)
    : m_checker(checker), m_questions(questions), m_port(port)
{
}

SpellResult SpellCheckRun::walk(std::string& text, const Select& select, const Changed& changed)
{
    // Without a dictionary every word would look misspelt; there is nothing to check against.
    if (!m_checker.available())
        return SpellResult::Passed;
    std::size_t from = 0;
    // `from` only moves forward past a handled word, so a word already dealt with is not offered
    // again; the loop ends when no misspelt word is left after it.
    while (const auto found = NextMisspeltWord(m_checker, text, from)) {
        const std::string word = text.substr(found->start, found->length);
        // The cursor moves past the replacement, not the old word, because the text after it has
        // shifted. Example: "recieve it" with "receive" at 0 sets from to 7. An identical
        // replacement writes nothing and sends no change.
        auto replaceBy = [&](const std::string& replacement) {
            from = found->start + replacement.size();
            if (replacement == word)
                return;
            text.replace(found->start, found->length, replacement);
            changed(text);
        };

        // A word answered with Change All earlier in this run is replaced without the dialog; the
        // lookup is exact, so another capitalisation of it is asked again.
        if (const auto known = m_changeAll.find(word); known != m_changeAll.end()) {
            replaceBy(known->second);
            continue;
        }

        // Selects before asking so that the editor shows the word the dialog is about.
        select(*found);
        SpellQuestion question{word, m_checker.suggest(word), ContextOf(text, *found)};
        const SpellAnswer answer = m_questions.ask(question);
        switch (answer.action) {
        case SpellAction::Change:
            replaceBy(answer.replacement);
            break;
        case SpellAction::ChangeAll:
            m_changeAll[word] = answer.replacement;
            replaceBy(answer.replacement);
            break;
        case SpellAction::Ignore:
            from = found->start + found->length;
            break;
        case SpellAction::IgnoreAll:
            m_checker.ignoreAll(word);
            from = found->start + found->length;
            break;
        case SpellAction::Add: {
            std::string error;
            // A failed store is only reported; the word is skipped like Ignore and the run goes
            // on.
            if (!m_checker.addWord(word, &error))
                m_port.showMessage(error, MsgCode::OkExclamation);
            from = found->start + found->length;
            break;
        }
        case SpellAction::Cancel:
            return SpellResult::Cancelled;
        }
    }
    return SpellResult::Passed;
}

SpellResult SpellCheckRun::checkSection(SpellTarget& target, int section)
{
    if (section < 0 || section >= target.sectionCount())
        return SpellResult::Passed;
    target.showSection(section);
    // walk edits this copy, and the changed callback hands each new version to the editor so that
    // its offsets and the copy stay in step.
    std::string text = target.sectionText(section);
    return walk(
        text, [&](const WordSpan& word) { target.selectRange(section, word.start, word.length); },
        [&](const std::string& changed) { target.replaceSectionText(section, changed); });
}

SpellResult SpellCheckRun::checkAllSections(SpellTarget& target)
{
    for (int section = 0; section < target.sectionCount(); ++section) {
        if (checkSection(target, section) == SpellResult::Cancelled)
            return SpellResult::Cancelled;
    }
    return SpellResult::Passed;
}

SpellResult SpellCheckRun::checkNotes(SpellNotes& notes)
{
    for (int index = 0; index < notes.noteCount(); ++index) {
        SpellTarget* target = notes.showNote(index);
        if (!target)
            continue;
        if (checkAllSections(*target) == SpellResult::Cancelled)
            return SpellResult::Cancelled;
        // A failed save ends the run as a cancel, so no further note is shown.
        if (!notes.saveIfModified())
            return SpellResult::Cancelled;
    }
    return SpellResult::Passed;
}

SpellResult SpellCheckRun::checkText(std::string& text)
{
    if (text.empty())
        return SpellResult::Passed;
    // Nothing to select or notify, so both callbacks do nothing and corrections land only in
    // `text`.
    return walk(
        text, [](const WordSpan&) {}, [](const std::string&) {});
}

} // namespace norvo
