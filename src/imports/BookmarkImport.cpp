/*
 * Turns bookmark entries into an import batch of folders and notes and writes it. Both styles are
 * read first and reduced to blank record shapes. A map from folder path to node makes each folder
 * once, and a node list in creation order keeps parent-child links. A depth-first walk then
 * flattens the nodes into tree order, with levels, for WriteImportBatch. Progress runs across two
 * halves: reading the entries, then writing.
 */
#include "imports/BookmarkImport.h"

#include "dataset/Records.h"
#include "styles/StyleCatalog.h"
#include "text/LinkWords.h"
#include "text/StoredText.h"

#include <map>

namespace norvo {

namespace {

struct Node
{
    ImportItem item;
    std::vector<std::size_t> children;
};

// Builds a blank record with the style's sections, labels and icon and the creation time. It
// always has at least one section, even when the style has none, and every section is empty and
// without links.
NoteRecord shapeOf(const NoteRecord& style, const std::string& now)
{
    NoteRecord record;
    ClearRecord(record);
    record.sectionCount = std::max<std::int16_t>(style.sectionCount, 1);
    record.sectionKinds = style.sectionKinds;
    record.sectionLabels = style.sectionLabels;
    record.icon = style.icon;
    record.created = now;
    for (int s = 1; s <= record.sectionCount; ++s) {
        record.setSectionText(s, "");
        record.setSectionHasLinks(s, false);
    }
    return record;
}

// A section below 1 means the style gives no section for this role; empty text leaves the section
// as it is. A later text goes in front: with "Docs" already there, putting "site" gives "site ||
// Docs". The links flag is recomputed from the combined text.
void putRole(NoteRecord& note, int section, const std::string& text)
{
    if (text.empty() || section < 1)
        return;
    const std::string old = note.sectionText(section);
    note.setSectionText(section, old.empty() ? text : text + " || " + old);
    note.setSectionHasLinks(section, HasLinks(note.sectionText(section)));
}

} // namespace

ImportOutcome ImportBookmarks(DataSet& dataSet, Records& records,
                              const std::vector<BookmarkEntry>& bookmarks,
                              const BookmarkImportPlan& plan, ImportTarget& target,
                              const ImportProgress& progress)
{
    ImportOutcome refused;
    refused.status = ImportOutcome::Status::Failed;
    NoteRecord noteStyle, folderStyle;
    if (!records.ReadRecordByKey(std::to_string(plan.noteStyle), noteStyle)) {
        refused.message = "The style for the notes can not be read.";
        return refused;
    }
    if (!records.ReadRecordByKey(std::to_string(plan.folderStyle), folderStyle)) {
        refused.message = "The style for the folders can not be read.";
        return refused;
    }
    const NoteRecord noteShape = shapeOf(noteStyle, plan.now);
    const NoteRecord folderShape = shapeOf(folderStyle, plan.now);
    // roles[0], roles[1] and roles[2] are the sections for the title, the address and the
    // description.
    const LinkParameters roles = LinkParameterValues(noteStyle.origin, noteShape.sectionCount);

    // Node 0 stands for the target folder; the others are made in reading order.
    std::vector<Node> nodes(1);
    std::map<std::vector<std::string>, std::size_t> track;
    // Returns the node of the deepest folder on the path, making any missing folders on the way.
    // The map key is the whole path, so A/B and C/B are different folders. An empty path returns
    // 0, the target itself.
    auto ensurePath = [&](const std::vector<std::string>& folders) {
        std::size_t current = 0;
        std::vector<std::string> path;
        for (const std::string& name : folders) {
            path.push_back(name);
            const auto found = track.find(path);
            if (found != track.end()) {
                current = found->second;
                continue;
            }
            Node folder;
            folder.item.folder = true;
            folder.item.folderNoteStyle = plan.noteStyle;
            folder.item.record = folderShape;
            folder.item.record.title = EscapeDelims(name);
            nodes.push_back(std::move(folder));
            const std::size_t made = nodes.size() - 1;
            nodes[current].children.push_back(made);
            track.emplace(path, made);
            current = made;
        }
        return current;
    };
    const std::size_t total = bookmarks.size();
    // Reports progress about every 1% of the entries: 250 entries give a step of 2. Reading
    // reports i out of twice the total, so it fills the first half.
    const std::size_t step = std::max<std::size_t>(total / 100, 1);
    for (std::size_t i = 0; i < total; ++i) {
        if (progress && i % step == 0 && !progress(i, total * 2)) {
            ImportOutcome outcome;
            outcome.status = ImportOutcome::Status::Cancelled;
            return outcome;
        }
        const BookmarkEntry& entry = bookmarks[i];
        const std::size_t folder = ensurePath(entry.folders);
        // A folder-only entry only makes its folders, which ensurePath has already done, so empty
        // folders are still imported.
        if (entry.folderOnly)
            continue;
        Node note;
        note.item.record = noteShape;
        NoteRecord& record = note.item.record;
        putRole(record, roles[0], entry.title);
        putRole(record, roles[1], entry.url);
        putRole(record, roles[2], entry.description);
        // With no title, the visible title is the address.
        record.title = EscapeDelims(entry.title.empty() ? entry.url : entry.title);
        nodes.push_back(std::move(note));
        nodes[folder].children.push_back(nodes.size() - 1);
    }
    // Only node 0 exists, so neither a folder nor a bookmark was made.
    if (nodes.size() == 1) {
        refused.message = "There are no bookmarks to import.";
        return refused;
    }

    // Tree order: each folder followed by everything made in it, in the order it was made.
    std::vector<ImportItem> items;
    items.reserve(nodes.size() - 1);
    std::vector<std::pair<std::size_t, int>> stack;
    // Children are pushed in reverse so the first made is popped first, keeping creation order.
    // With top children A (holding b1) and c, the items come out as A at level 0, b1 at level 1, c
    // at level 0.
    for (auto it = nodes[0].children.rbegin(); it != nodes[0].children.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [index, level] = stack.back();
        stack.pop_back();
        // Each node is reached once, from its one parent, so its item can be moved out.
        ImportItem item = std::move(nodes[index].item);
        item.level = level;
        items.push_back(std::move(item));
        for (auto it = nodes[index].children.rbegin(); it != nodes[index].children.rend(); ++it)
            stack.emplace_back(*it, level + 1);
    }
    // A new file takes both styles. An existing file is imported into folder 0.
    if (target.fileKey.empty()) {
        target.noteStyle = plan.noteStyle;
        target.folderStyle = plan.folderStyle;
    } else {
        target.folder = 0;
    }
    ImportProgress writing;
    if (progress)
        writing = [&](std::size_t done, std::size_t all) {
            return progress(total + done * total / std::max<std::size_t>(all, 1), total * 2);
        };
    return WriteImportBatch(dataSet, records, std::move(items), target, nullptr, writing);
}

} // namespace norvo
