/*
 * Converts a NoteRecord to and from the generic StoreRecord, keeps its section lists, and builds
 * the cleared and the fresh-import forms of a record. toStoreRecord writes the fields in
 * descriptor order: numbers 1 to 7, texts 8 to 16, the count 17, then texts 18 to 24.
 * fromStoreRecord reads them back by the same field numbers, so the two must change together. The
 * section accessors read or replace one subfield of a level-2 list through GetField2 and
 * PutField2. Labels and texts are escaped on the way in and unescaped on the way out.
 */
#include "records/NoteRecord.h"

#include "text/StoredText.h"

#include <charconv>

namespace norvo {

namespace {

// Leading blanks are skipped, and digits are read up to the first other character, so " 12a" gives
// 12. from_chars leaves value untouched when it finds no digits or the number is out of range, so
// "", "x" and a too-large number all give 0.
int parseInt(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

template <typename T> T numberOf(const StoreRecord& record, int n)
{
    return static_cast<T>(record.field(n).number());
}

} // namespace

StoreRecord NoteRecord::toStoreRecord() const
{
    StoreRecord r;
    r.fields.reserve(kFieldCount);
    // The emplace order is the field number minus one. Seven numbers, nine texts, the count and
    // seven more texts make the 24 fields of kFieldCount.
    r.fields.emplace_back(std::int64_t{number});
    r.fields.emplace_back(std::int64_t{reserved2});
    r.fields.emplace_back(std::int64_t{icon});
    r.fields.emplace_back(std::int64_t{flags});
    r.fields.emplace_back(std::int64_t{messageNumber});
    r.fields.emplace_back(std::int64_t{reserved6});
    r.fields.emplace_back(std::int64_t{reserved7});
    for (const std::string* text : {&created, &modified, &lastLink, &fileKey, &treeString, &origin,
                                    &title, &reminder, &reserved16})
        r.fields.emplace_back(*text);
    r.fields.emplace_back(std::int64_t{sectionCount});
    for (const std::string* text : {&sectionKinds, &sectionLinkFlags, &sectionLabels, &sectionTexts,
                                    &reserved22, &reserved23, &reserved24})
        r.fields.emplace_back(*text);
    return r;
}

NoteRecord NoteRecord::fromStoreRecord(const StoreRecord& record)
{
    NoteRecord n;
    n.number = numberOf<std::int32_t>(record, 1);
    n.reserved2 = numberOf<std::int16_t>(record, 2);
    n.icon = numberOf<std::int16_t>(record, 3);
    n.flags = numberOf<std::int32_t>(record, 4);
    n.messageNumber = numberOf<std::int32_t>(record, 5);
    n.reserved6 = numberOf<std::int32_t>(record, 6);
    n.reserved7 = numberOf<std::int32_t>(record, 7);
    // The counter runs from 8 to 16 through the loop. It is set again to 18 because field 17 is
    // the section count, a number.
    int field = 8;
    for (std::string* text : {&n.created, &n.modified, &n.lastLink, &n.fileKey, &n.treeString,
                              &n.origin, &n.title, &n.reminder, &n.reserved16})
        *text = record.field(field++).text();
    n.sectionCount = numberOf<std::int16_t>(record, 17);
    field = 18;
    for (std::string* text : {&n.sectionKinds, &n.sectionLinkFlags, &n.sectionLabels,
                              &n.sectionTexts, &n.reserved22, &n.reserved23, &n.reserved24})
        *text = record.field(field++).text();
    return n;
}

int NoteRecord::sectionKind(int i) const
{
    return parseInt(GetField2(sectionKinds, i));
}

void NoteRecord::setSectionKind(int i, int kind)
{
    sectionKinds = PutField2(sectionKinds, i, std::to_string(kind));
}

bool NoteRecord::sectionHasLinks(int i) const
{
    // Only the exact text "-1" counts as a link. "0", "1" or an empty subfield beyond the list all
    // read false.
    return GetField2(sectionLinkFlags, i) == "-1";
}

void NoteRecord::setSectionHasLinks(int i, bool hasLinks)
{
    sectionLinkFlags = PutField2(sectionLinkFlags, i, hasLinks ? "-1" : "0");
}

std::string NoteRecord::sectionLabel(int i) const
{
    return UnescapeDelims(GetField2(sectionLabels, i));
}

void NoteRecord::setSectionLabel(int i, std::string_view label)
{
    sectionLabels = PutField2(sectionLabels, i, EscapeDelims(label));
}

std::string NoteRecord::sectionText(int i) const
{
    return UnescapeDelims(GetField2(sectionTexts, i));
}

void NoteRecord::setSectionText(int i, std::string_view text)
{
    sectionTexts = PutField2(sectionTexts, i, EscapeDelims(text));
}

std::vector<NoteSection> NoteRecord::sections() const
{
    std::vector<NoteSection> out;
    // Sections are counted from 1 to sectionCount, so a count of 0 or less gives an empty vector.
    // Lists shorter than the count yield 0 and empty strings for the missing sections.
    for (int i = 1; i <= sectionCount; ++i)
        out.push_back({sectionKind(i), sectionLabel(i), sectionText(i)});
    return out;
}

void ClearRecord(NoteRecord& record)
{
    // Number, created, fileKey, origin, title, section count and fields 18 to 21 are left as the
    // caller set them.
    record.reserved2 = 0;
    record.icon = 0;
    record.flags = 0;
    record.messageNumber = 0;
    record.reserved6 = 0;
    record.reserved7 = 0;
    for (std::string* text :
         {&record.modified, &record.lastLink, &record.treeString, &record.reminder,
          &record.reserved16, &record.reserved22, &record.reserved23, &record.reserved24})
        text->clear();
}

NoteRecord FreshImportRecord(const std::string& fileKey, std::string_view fileTitle,
                             const std::string& now)
{
    NoteRecord r;
    r.created = now;
    r.fileKey = fileKey;
    // This gives a list whose first subfield is empty and whose second is "Z2".
    r.treeString = PutField2("", 2, "Z2");
    r.title = EscapeDelims(fileTitle);
    r.sectionCount = 1;
    // assign(count, char) rather than short literals: those trip a false -Wrestrict of g++ 12
    // in optimised builds.
    r.sectionKinds.assign(1, '0');
    r.sectionLinkFlags.assign(1, '0');
    r.sectionLabels = std::string_view("Imported:");
    // The title is already escaped, so sectionText(1) unescapes it back to fileTitle.
    r.sectionTexts = r.title;
    return r;
}

} // namespace norvo
