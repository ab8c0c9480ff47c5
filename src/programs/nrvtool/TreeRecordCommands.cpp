// nrvtool tree show / record show: one tree file, or one record of a data set's record file, as
// JSON for scripts and for looking into generated or damaged data; record show --string gives
// the record in its interchange form instead. Sealed section texts stay sealed: the report only
// says that they are.
//
// Exit codes: 0 done, 1 the file or record is missing or cannot be read, 2 a usage error.
#include "TreeRecordCommands.h"

#include "Json.h"
#include "records/NoteRecord.h"
#include "records/RecordString.h"
#include "store/RecordStore.h"
#include "testdata/TestDataGenerator.h"
#include "text/StoredText.h"
#include "trees/TreeFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

namespace nrvtool {

namespace {

// The subfields of a level-2 list as they stand; none for the empty text.
std::vector<std::string> subfields(std::string_view text)
{
    // The empty text gives no subfields rather than one empty subfield. A trailing delimiter gives
    // a final empty one: "a", delimiter, "b", delimiter yields "a", "b", "".
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(norvo::kDelim2, begin);
        // When no delimiter is left, end is npos, which as a length takes the rest of the text.
        out.emplace_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return out;
        begin = end + 1;
    }
}

// The index is the item's position in the file, counted from 0.
JsonObject itemJson(int index, const norvo::TreeItem& item)
{
    std::vector<std::string> flags;
    // Flags come out in this fixed order, and only those that are set are listed.
    for (auto [set, name] : {std::pair{item.bold, "bold"},
                             {item.sorted, "sorted"},
                             {item.expanded, "expanded"},
                             {item.selected, "selected"},
                             {item.checked, "checked"}})
        if (set)
            flags.emplace_back(name);
    std::string colour = "default";
    // Only the low 24 bits are printed, as six hex digits: 0x12FF8040 gives "#ff8040". The default
    // colour value prints as "default".
    if (item.colour != norvo::TreeItem::kDefaultColour) {
        char text[16];
        std::snprintf(text, sizeof text, "#%06x", item.colour & 0xFFFFFFu);
        colour = text;
    }
    JsonObject json;
    json.number("index", index)
        .number("level", item.level)
        .text("text", item.text)
        .texts("data", subfields(item.data))
        .number("value", item.value)
        .number("pictureNumber", item.pictureNumber)
        .number("picture", item.picture)
        .text("colour", colour)
        .texts("flags", flags);
    return json;
}

// The file key is checked first, so any record of the styles file is "style" whatever its tree
// string says; other records are told apart by subfield 2 of the tree string.
const char* recordKind(const norvo::NoteRecord& record)
{
    if (record.fileKey == norvo::kStylesFileKey)
        return "style";
    if (norvo::GetField2(record.treeString, 2) == "X")
        return "folder";
    if (norvo::GetField2(record.treeString, 2) == "Z2")
        return "root";
    return "note";
}

JsonObject recordJson(const norvo::NoteRecord& r)
{
    // Lists that disagree with the section count are shown to their longest, so a damaged
    // record shows what it holds.
    long count = r.sectionCount;
    // If sectionCount is 2 but the labels list holds three fields, three sections are shown, and
    // missing entries come from what the accessors return for that index.
    for (const std::string* list : {&r.sectionKinds, &r.sectionLinkFlags, &r.sectionLabels})
        count = std::max(count, norvo::CountFields2(*list));
    // Sealed texts count toward neither the section count nor the output.
    if (!r.isSealed())
        count = std::max(count, norvo::CountFields2(r.sectionTexts));
    std::vector<JsonObject> sections;
    // Sections are numbered from 1, as the field accessors count.
    for (int i = 1; i <= count; ++i) {
        JsonObject section;
        section.number("kind", r.sectionKind(i))
            .text("linkFlag", norvo::GetField2(r.sectionLinkFlags, i))
            .text("label", r.sectionLabel(i));
        if (!r.isSealed())
            section.text("text", r.sectionText(i));
        sections.push_back(section);
    }
    std::vector<JsonObject> origin;
    // Each level-1 field of the origin becomes one object holding its level-2 subfields.
    for (long i = 1, n = norvo::CountFields1(r.origin); i <= n; ++i) {
        JsonObject field;
        field.texts("subfields", subfields(norvo::GetField1(r.origin, i)));
        origin.push_back(field);
    }

    JsonObject json;
    json.number("number", r.number)
        .text("kind", recordKind(r))
        .number("reserved2", r.reserved2)
        .number("icon", r.icon)
        .number("flags", r.flags)
        .boolean("sealed", r.isSealed())
        .number("messageNumber", r.messageNumber)
        .number("reserved6", r.reserved6)
        .number("reserved7", r.reserved7)
        .text("created", r.created)
        .text("modified", r.modified)
        .text("lastLink", r.lastLink)
        .text("fileKey", r.fileKey)
        .texts("treeString", subfields(r.treeString))
        .objects("origin", origin)
        .text("title", norvo::UnescapeDelims(r.title))
        .text("reminder", r.reminder)
        .text("reserved16", r.reserved16)
        .number("sectionCount", r.sectionCount)
        .objects("sections", sections);
    // For a sealed record only the byte size of the sealed texts is shown, never the texts.
    if (r.isSealed())
        json.number("sealedTextBytes", static_cast<std::int64_t>(r.sectionTexts.size()));
    json.text("reserved22", r.reserved22)
        .text("reserved23", r.reserved23)
        .text("reserved24", r.reserved24);
    return json;
}

} // namespace

// Reads the whole tree file and prints one JSON object holding the path, the item count and the
// items in file order.
int runTree(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2 || args[0] != "show") {
        err << "usage: nrvtool tree show FILE\n";
        return 2;
    }
    std::vector<norvo::TreeItem> items;
    norvo::TreeFileResult read = norvo::readTreeFile(args[1], items);
    if (!read) {
        err << "nrvtool: " << read.message << "\n";
        return 1;
    }
    std::vector<JsonObject> list;
    list.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        list.push_back(itemJson(static_cast<int>(i), items[i]));
    JsonObject json;
    json.text("file", args[1]).number("count", static_cast<std::int64_t>(items.size()));
    json.objects("items", list);
    out << json.str() << "\n";
    return 0;
}

// Options may stand anywhere among the words; what is left must be exactly "show DIR NUMBER".
int runRecord(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    static const char* usage =
        "usage: nrvtool record show DIR NUMBER [--string] [--password PASSWORD]\n";
    std::vector<std::string> positional;
    bool asString = false;
    // The store's default password is used unless --password is given.
    std::string password(norvo::kDefaultStorePassword);
    // A trailing --password with no value becomes a positional word, so the positional count is
    // wrong and a usage error follows.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--string")
            asString = true;
        else if (args[i] == "--password" && i + 1 < args.size())
            password = args[++i];
        else
            positional.push_back(args[i]);
    }
    std::int32_t number = 0;
    if (positional.size() != 3 || positional[0] != "show") {
        err << usage;
        return 2;
    }
    const std::string& text = positional[2];
    // The number must be decimal and fill the whole word within int32 range: "12x" stops at 'x'
    // and is refused, as is a number too large for int32.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        err << "nrvtool: record: '" << text << "' is not a record number\n" << usage;
        return 2;
    }
    const std::string& folder = positional[1];

    norvo::RecordStore store;
    // The record file is opened read-only as the "Nrv" store inside the data set folder.
    norvo::StoreStatus status =
        store.VmxOpen(folder + "/Nrv", norvo::RecordStore::kOpenReadOnly, password);
    // The key is the decimal text of the number, looked up as an exact match on index 0.
    std::string key = std::to_string(number), position1, position2;
    norvo::StoreRecord stored;
    if (status == norvo::kStoreOk)
        status = store.VmxGet(0, norvo::RecordStore::kGetEqual, key, position1, position2, stored);
    // A missing record gets its own message; it and every other store failure exit with 1.
    if (status == norvo::kStoreNotFound) {
        err << "nrvtool: there is no record " << number << " in " << folder << "\n";
        return 1;
    }
    if (status != norvo::kStoreOk) {
        err << "nrvtool: " << norvo::RecordStore::VmxReturnCode(status) << " ("
            << store.lastErrorDetail() << ")\n";
        return 1;
    }
    (void)store.VmxClose();
    // The record is converted only after the store is closed.
    norvo::NoteRecord record = norvo::NoteRecord::fromStoreRecord(stored);

    if (asString) {
        // A folder's default style travels as its path in the styles tree.
        std::vector<norvo::TreeItem> styles;
        // The styles tree is read from Nrv00000. If it cannot be read, that is only a warning, and
        // the string is still written with no style paths.
        norvo::TreeFileResult read = norvo::readTreeFile(folder + "/Nrv00000", styles);
        if (!read)
            err << "nrvtool: warning: " << read.message
                << "; a folder's default style is left out\n";
        const std::string line = norvo::RecordToString(record, norvo::StylePathsOfTree(styles));
        // The string is written raw, with no newline, and the exit code follows the stream's state
        // after the write.
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        return out ? 0 : 1;
    }
    out << recordJson(record).str() << "\n";
    return 0;
}

} // namespace nrvtool
