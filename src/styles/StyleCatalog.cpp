/*
 * Resolves style ids against the records and the styles tree, falling back instead of failing when
 * an id names no style record. Ids are read from text only as whole numbers, and a record counts
 * as a style only when its file key is the styles key. The tree look-ups start at index 1, because
 * item 0 is the root. LoadStyleRec tries the requested id, then the file default, then the first
 * style, and expands tokens in the chosen record before splitting it into sections.
 * LoadNewNoteStyle and ExpandUserValue pass the session's serial counters to that expansion, and
 * the link-parameter pair converts between a level-2 list and five clamped section numbers.
 */
#include "styles/StyleCatalog.h"

#include "dataset/Records.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "styles/StyleTokens.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace norvo {

namespace {

// A whole decimal number, or nothing: "12x" names no style.
bool parseId(std::string_view text, long& id)
{
    // Only leading blanks are skipped. A trailing blank stops from_chars short of the end, so "
    // 12" parses and "12 " does not.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first non-digit without an error, so the end check is what rejects
    // "12x". Empty text fails on the error check.
    return error == std::errc() && end == text.data() + text.size();
}

long firstStyle(const TreeList& styles)
{
    // Item 0 is the root, so the first style is item 1. A tree holding only the root, or nothing
    // at all, yields 0.
    return styles.count() > 1 ? static_cast<long>(styles.item(1).value) : 0;
}

} // namespace

bool StyleRecordExists(Records& records, long id)
{
    // 0 is the "no style" value that every fallback here returns, so it is never looked up.
    if (id == 0)
        return false;
    NoteRecord record;
    // A note or folder number is no style, whatever a damaged data string says.
    return records.ReadRecordByKey(std::to_string(id), record) && record.fileKey == kStyleFileKey;
}

long ValidStyleId(Records& records, const TreeList& styles, const std::string& idText,
                  bool* replaced)
{
    long id = 0;
    // Both unreadable text and a number with no style record fall through to the first style.
    if (parseId(idText, id) && StyleRecordExists(records, id)) {
        if (replaced)
            *replaced = false;
        return id;
    }
    if (replaced)
        *replaced = true;
    return firstStyle(styles);
}

std::string StyleNameById(const TreeList& styles, long id)
{
    // Starting at 1 skips the root, whose value is not a style id.
    for (int i = 1; i < styles.count(); ++i)
        if (styles.item(i).value == id)
            return styles.item(i).text;
    return {};
}

long StyleIdByNamePrefix(const TreeList& styles, const std::string& prefix)
{
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    for (int i = 1; i < styles.count(); ++i) {
        const std::string& name = styles.item(i).text;
        // The size check keeps std::equal inside name. An empty prefix matches the first style.
        if (name.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), name.begin(), sameLetter))
            return static_cast<long>(styles.item(i).value);
    }
    return 0;
}

long CurrentNoteStyle(Records& records, const TreeList& notes, int index, long fileDefault)
{
    if (!notes.isValidIndex(index))
        return fileDefault;
    const int folder = IsFolder(notes, index) ? index : ParentOf(notes, index);
    // Only a real folder's subfield 3 is consulted. The root and a negative parent both fall to
    // the file default.
    if (folder > 0) {
        long id = 0;
        if (parseId(GetField2(notes.item(folder).data, 3), id) && StyleRecordExists(records, id))
            return id;
    }
    return fileDefault;
}

LoadedStyle LoadStyleRec(Records& records, const TreeList& styles, long id, long fileDefault,
                         TokenContext* tokens)
{
    LoadedStyle loaded;
    // Each candidate must both read and carry the style file key. Example: id 57 has no record and
    // the default 12 exists, so loaded.id becomes 12.
    for (long candidate : {id, fileDefault, firstStyle(styles)}) {
        if (candidate == 0 || !records.ReadRecordByKey(std::to_string(candidate), loaded.record) ||
            loaded.record.fileKey != kStyleFileKey)
            continue;
        loaded.id = candidate;
        break;
    }
    if (!loaded.found()) {
        // A rejected read may have filled the record, so a not-found result is reset to an empty
        // record.
        loaded.record = NoteRecord{};
        return loaded;
    }
    if (tokens) {
        // Over the stored lists, as one text each: serial numbers are taken in section order.
        ExpandTokens(loaded.record.sectionLabels, *tokens);
        ExpandTokens(loaded.record.sectionTexts, *tokens);
    }
    // Sections are taken after expansion, so the editor receives labels and texts with their
    // tokens already replaced.
    loaded.sections = loaded.record.sections();
    return loaded;
}

LoadedStyle
LoadNewNoteStyle(DataSetSession& session, long id, const std::string& now,
                 std::function<std::string(const std::string&, const std::string&)> format)
{
    TokenContext tokens;
    tokens.now = now;
    tokens.format = std::move(format);
    // These are the session's own counters, so numbers taken here advance them, and the flag marks
    // them for storing.
    tokens.counters = &session.serialCounters();
    tokens.countersDirty = session.serialCountersDirtyFlag();
    return LoadStyleRec(session.records(), session.styleTree(), id, session.defaultNoteStyle(),
                        &tokens);
}

std::string ExpandUserValue(DataSetSession& session, int which, const std::string& now)
{
    std::string text = session.options().userText(which);
    if (text.empty())
        return text;
    TokenContext tokens;
    tokens.now = now;
    tokens.counters = &session.serialCounters();
    tokens.countersDirty = session.serialCountersDirtyFlag();
    ExpandTokens(text, tokens);
    return text;
}

LinkParameters LinkParameterValues(const std::string& stored, int sectionCount)
{
    LinkParameters values{};
    for (int n = 1; n <= kLinkParameterCount; ++n) {
        long value = 0;
        // Empty, unreadable, zero and negative entries all mean "section n". Example: entry 4 is
        // "0" and sectionCount is 2, so the value becomes 4 and is then clamped to 2.
        if (!parseId(GetField2(stored, n), value) || value <= 0)
            value = n;
        values[static_cast<size_t>(n - 1)] =
            static_cast<int>(std::min<long>(value, std::max(sectionCount, 0)));
    }
    return values;
}

std::string LinkParametersText(const LinkParameters& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The delimiter goes only between entries, so five values give four delimiters and
        // LinkParameterValues reads them back by position.
        if (i)
            text += kDelim2;
        text += std::to_string(values[i]);
    }
    return text;
}

} // namespace norvo
