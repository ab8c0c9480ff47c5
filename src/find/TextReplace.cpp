/*
 * Replaces text in notes in two ways: ReplaceInNotes rewrites stored note records, and ReplaceWalk
 * steps through notes open in an editor through a NoteTextTarget. Both match with FindOccurrence,
 * which folds only ASCII a-z when matchCase is off. ReplaceInNotes reads each record and opens a
 * sealed one through the BodySealer. It replaces in the sections and title, seals again and only
 * then writes every changed note in one transaction. ReplaceWalk keeps a note index, section and
 * byte position between calls, so each next, replaceShown or replaceAll continues where the last
 * call stopped.
 */
#include "find/TextReplace.h"

#include "crypto/BodySealer.h"
#include "dataset/RecordUndo.h"
#include "records/NoteRecord.h"
#include "text/LinkWords.h"
#include "text/StoredText.h"

#include <algorithm>
#include <optional>

namespace norvo {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isCleanMarker(std::string_view find)
{
    return find.size() == kCleanTextMarker.size() &&
           std::equal(find.begin(), find.end(), kCleanTextMarker.begin(),
                      [](char a, char b) { return upper(a) == upper(b); });
}

} // namespace

std::size_t FindOccurrence(std::string_view text, std::string_view find, std::size_t from,
                           bool matchCase)
{
    // A from past the end gives npos rather than an iterator beyond the text; from equal to the
    // size searches an empty tail.
    if (find.empty() || from > text.size())
        return std::string_view::npos;
    if (matchCase)
        return text.find(find, from);
    // The case-blind search compares byte by byte through upper, so UTF-8 bytes must match
    // exactly.
    auto at =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), find.begin(),
                    find.end(), [](char a, char b) { return upper(a) == upper(b); });
    return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

std::string ReplaceAllInText(std::string_view text, std::string_view find,
                             std::string_view replacement, long& count, bool matchCase)
{
    // The marker test comes first, so "(crlf)" reflows the text whatever the replacement, and
    // count is not touched.
    if (isCleanMarker(find))
        return ReflowParagraphs(text);
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t found = FindOccurrence(text, find, at, matchCase);
        if (found == std::string_view::npos)
            break;
        out.append(text.substr(at, found - at));
        out.append(replacement);
        ++count;
        // Searching resumes after the matched text of the input, so a replacement that contains
        // find is never scanned again: replacing "a" with "aa" in "aa" gives "aaaa" and adds 2 to
        // count.
        at = found + find.size();
    }
    // Appends the text after the last match, or the whole text when nothing matched.
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

namespace {

// The plain texts of a record's sections, opening a sealed list; nullopt when it does not open.
std::optional<std::string> plainTexts(const NoteRecord& note, BodySealer* sealer)
{
    if (!note.isSealed())
        return note.sectionTexts;
    // Without a sealer a sealed note cannot be opened, and the caller reports it in skippedSealed.
    if (!sealer)
        return std::nullopt;
    // The note number and section count are passed to open here and to seal later, so a body is
    // sealed again under the same values it was opened with.
    return sealer->open(note.sectionTexts, {note.number, note.sectionCount});
}

// Replaces in one note; true when something changed. `texts` is the level-2 list of escaped
// section texts (plain even for a sealed note).
bool replaceInNote(NoteRecord& note, std::string& texts, const NotesReplace& request, long& count,
                   bool& retitled)
{
    bool changed = false;
    // The walk covers the larger of the stored count and the fields present: with sectionCount 3
    // and two fields, three fields are written, the third empty.
    const long sections = std::max<long>(note.sectionCount, CountFields2(texts));
    std::string newTexts;
    for (long i = 1; i <= sections; ++i) {
        const std::string before = UnescapeDelims(GetField2(texts, i));
        long n = 0;
        const std::string after =
            ReplaceAllInText(before, request.find, request.replacement, n, request.matchCase);
        count += n;
        if (i > 1)
            newTexts += kDelim2;
        newTexts += EscapeDelims(after);
        // Link flags are refreshed only for sections whose text changed; i is 1-based as in the
        // level-2 list.
        if (after != before) {
            changed = true;
            note.setSectionHasLinks(static_cast<int>(i), HasLinks(after));
        }
    }
    const std::string title = UnescapeDelims(note.title);
    long n = 0;
    const std::string newTitle =
        ReplaceAllInText(title, request.find, request.replacement, n, request.matchCase);
    count += n;
    retitled = newTitle != title;
    if (retitled)
        note.title = EscapeDelims(newTitle);
    // texts is replaced only when a section changed, so a change to the title alone leaves the
    // section list as read.
    if (changed)
        texts = std::move(newTexts);
    return changed || retitled;
}

} // namespace

NotesReplaceResult ReplaceInNotes(RecordStore& store, BodySealer* sealer,
                                  const std::vector<std::string>& keys, const NotesReplace& request)
{
    NotesReplaceResult result;
    std::vector<NoteRecord> writes;
    for (const std::string& key : keys) {
        std::string found = key, p1, p2;
        StoreRecord record;
        // A key that cannot be read is skipped and appears in neither changed nor skippedSealed.
        if (store.VmxGet(0, RecordStore::kGetEqual, found, p1, p2, record) != kStoreOk)
            continue;
        NoteRecord note = NoteRecord::fromStoreRecord(record);
        std::optional<std::string> texts = plainTexts(note, sealer);
        if (!texts) {
            result.skippedSealed.push_back(key);
            continue;
        }
        long count = 0;
        bool retitled = false;
        // A note with no match is neither written nor given a new modified date.
        if (!replaceInNote(note, *texts, request, count, retitled))
            continue;
        if (note.isSealed()) {
            std::optional<std::string> sealed =
                sealer->seal(*texts, {note.number, note.sectionCount});
            // A note that fails to seal again is reported like one that did not open.
            if (!sealed) {
                // Never written in the clear.
                result.skippedSealed.push_back(key);
                continue;
            }
            note.sectionTexts = std::move(*sealed);
        } else {
            note.sectionTexts = std::move(*texts);
        }
        if (!request.now.empty())
            note.modified = request.now;
        result.replacements += count;
        result.changed.push_back(key);
        if (retitled)
            result.retitled.emplace_back(key, UnescapeDelims(note.title));
        writes.push_back(std::move(note));
    }
    if (writes.empty())
        return result;
    // The lambda stops at the first VmxPut that fails and returns its status.
    result.status = InOneTransaction(store, [&] {
        for (const NoteRecord& note : writes)
            if (StoreStatus status = store.VmxPut(note.key(), note.toStoreRecord());
                status != kStoreOk)
                return status;
        return kStoreOk;
    });
    // On failure the counts and key lists are cleared so that the result reports no change;
    // skippedSealed is kept.
    if (result.status != kStoreOk) {
        result.replacements = 0;
        result.changed.clear();
        result.retitled.clear();
    }
    return result;
}

ReplaceWalk::ReplaceWalk(NoteTextTarget& target, Options options)
    : m_target(target), m_options(std::move(options)), m_section(m_options.firstSection)
{
}

bool ReplaceWalk::next(bool replace)
{
    const std::string& find = m_options.find;
    if (find.empty())
        return false;
    for (;;) {
        // last is only firstSection when oneSection is set, otherwise the note's final section;
        // the second test also stops at a firstSection beyond the note's sections.
        const int last =
            m_options.oneSection ? m_options.firstSection : m_target.sectionCount() - 1;
        if (m_section <= last && m_section < m_target.sectionCount()) {
            const std::string text = m_target.sectionText(m_section);
            const std::size_t at = FindOccurrence(text, find, m_position, m_options.matchCase);
            if (at != std::string::npos) {
                if (replace) {
                    m_target.setSectionText(m_section, text.substr(0, at) + m_options.replacement +
                                                           text.substr(at + find.size()));
                    // The search resumes after the inserted text, so replaceAll does not match its
                    // own replacement within a section.
                    m_position = at + m_options.replacement.size();
                    m_target.showMatch(m_section, at, m_options.replacement.size());
                    // A replaced match no longer counts as shown, so replaceShown has nothing to
                    // replace.
                    m_shownSection = -1;
                } else {
                    m_position = at + find.size();
                    m_target.showMatch(m_section, at, find.size());
                    // A match that is only shown is remembered for replaceShown, and the search
                    // goes on past its whole length.
                    m_shownSection = m_section;
                    m_shownAt = at;
                }
                return true;
            }
            ++m_section;
            m_position = 0;
            continue;
        }
        // The end of this note: saved, then the next note of the walk from its first section.
        m_target.saveNote();
        m_shownSection = -1;
        while (++m_note < m_options.notes) {
            if (m_target.openNote(m_note)) {
                m_section = 0;
                m_position = 0;
                break;
            }
        }
        if (m_note >= m_options.notes)
            return false;
    }
}

bool ReplaceWalk::replaceShown()
{
    if (m_shownSection >= 0 && m_shownSection < m_target.sectionCount()) {
        const std::string text = m_target.sectionText(m_shownSection);
        const std::string& find = m_options.find;
        // The shown match is replaced only when find still starts at the remembered offset; after
        // an edit in between, nothing is replaced and the walk moves on.
        if (FindOccurrence(text, find, m_shownAt, m_options.matchCase) == m_shownAt) {
            m_target.setSectionText(m_shownSection, text.substr(0, m_shownAt) +
                                                        m_options.replacement +
                                                        text.substr(m_shownAt + find.size()));
            m_section = m_shownSection;
            m_position = m_shownAt + m_options.replacement.size();
        }
        m_shownSection = -1;
    }
    // The walk then continues from after the replacement, or from where it stood when nothing was
    // replaced.
    return next(false);
}

long ReplaceWalk::replaceAll()
{
    long count = 0;
    while (next(true))
        ++count;
    return count;
}

} // namespace norvo
