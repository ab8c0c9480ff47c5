/*
 * Builds a test data set in a folder that must be empty or new. First `Writer::run` plans random
 * files of folders and notes, choosing which go to Deleted Items and which get long bodies. It
 * then writes the style records and every note and folder record to a new record store in one bulk
 * load, and rebuilds the text index. Last it saves a tree file for each file, for Deleted Items,
 * for the styles and for the file list, then the data set's parameter record. `registerDataSet`
 * separately adds the folder to the program's list of data sets or selects it there.
 */
#include "testdata/TestDataGenerator.h"

#include "records/NoteRecord.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParms.h"
#include "testdata/HandOffQueue.h"
#include "testdata/TestTextMaker.h"
#include "text/StoredText.h"
#include "text/Utf8.h"
#include "time/DayNumber.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <thread>

namespace norvo {

namespace fs = std::filesystem;

namespace {

using testdata::dayText;
using testdata::HandOffQueue;
using testdata::kFirstDay;
using testdata::kLastModifiedDay;
using testdata::kLastReminderDay;
using testdata::kSpanDays;
using testdata::Random;
using testdata::Section;
using testdata::TextMaker;
using testdata::twoDigits;

constexpr auto kFileNames = std::to_array<std::string_view>(
    {"Personal",  "Work",     "Projects", "Recipes", "Travel",  "Contacts",    "Reading List",
     "Household", "Research", "Finances", "Garden",  "Music",   "Photography", "Health",
     "Software",  "Meetings", "Ideas",    "Journal", "Clients", "Archive"});

// ---- The plan of the files -----------------------------------------------------------------

constexpr int kMaxFolderDepth = 4;

// One planned tree item: the root of a file, a folder or a note; nodes refer to each other by
// index into `FilePlan::nodes`, not by pointer.
struct Node
{
    // Record numbers come from `Writer::m_nextNumber`, so they run on across files and no two
    // nodes of the data set share one.
    std::int32_t number = 0; // 0 for the root
    // Index of the parent in the same plan's `nodes`; only the root keeps -1.
    int parent = -1;
    // Root at 0, so a folder directly under the root is at 1; folders deeper than
    // `kMaxFolderDepth` never take children.
    int depth = 0;
    bool folder = false;
    bool sorted = false;
    bool expanded = false;
    bool deletedHead = false; // moved to Deleted Items with what is below it
    bool inDeleted = false;   // in Deleted Items, as the head or below it
    bool large = false;
    std::int16_t icon = 0;
    std::string title;
    // Indices into `nodes`, in the order they were planned, which is the order the unsorted trees
    // keep.
    std::vector<int> children;
};

struct FilePlan
{
    // Produced by `fileKeyText(f + 1)`; it names the tree file `Nrv<key>` and is the `fileKey` of
    // the file's records that are not in Deleted Items.
    std::string key;
    std::string name;
    std::vector<Node> nodes; // nodes[0] is the root
};

// Joins with `kDelim1` between fields and none at the ends: {"a","b"} gives "a", delimiter, "b";
// an empty list gives an empty string.
std::string join1(const std::vector<std::string>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += kDelim1;
        out += fields[i];
    }
    return out;
}

// Built once on first use and shared by every root item, every file bookmark and the Deleted Items
// tree.
const std::string& rootData()
{
    static const std::string data = std::string("0") + kDelim2 + "Z2";
    return data;
}

std::string folderData(std::int32_t number)
{
    return std::to_string(number) + kDelim2 + "X" + kDelim2 + "-104";
}

// The data string a tree item carries: the root's fixed string, a folder's number with its extra
// fields, or a note's bare number, such as "42" for note 42.
std::string itemData(const Node& node)
{
    if (node.number == 0)
        return rootData();
    return node.folder ? folderData(node.number) : std::to_string(node.number);
}

// The item's own icon, or the built-in picture the tree gives it: entry 0 for notes and the
// root (the list's default picture), entries 0 to 3 for folders by their sorting and state.
std::int32_t pictureOf(const Node& node, bool hasChildren)
{
    // An own icon n is shown as picture n + 10, so icon 7 gives 17, past the built-in entries 0 to
    // 3.
    if (node.icon > 0)
        return node.icon + 10;
    if (!node.folder || node.number == 0)
        return 0;
    // A sorted folder shows 0 with children and 1 without; an unsorted one shows 3 only when it
    // both has children and is expanded, otherwise 2.
    if (node.sorted)
        return hasChildren ? 0 : 1;
    return hasChildren && node.expanded ? 3 : 2;
}

// `hasChildren` must count only the children that will be saved, since it picks the folder's
// picture.
TreeItem itemOf(const Node& node, int level, bool hasChildren)
{
    TreeItem item;
    item.text = node.title;
    item.level = level;
    item.data = itemData(node);
    // Only own icons are kept as a picture number; built-in pictures leave it 0.
    item.pictureNumber = node.icon > 0 ? node.icon + 10 : 0;
    item.picture = pictureOf(node, hasChildren);
    item.bold = node.folder;
    item.sorted = node.sorted;
    item.expanded = node.expanded;
    return item;
}

// The node and what is below it, in tree order; with `skipDeleted` the items moved away are
// left out.
void flatten(const FilePlan& plan, int index, int level, bool skipDeleted,
             std::vector<TreeItem>& out)
{
    const Node& node = plan.nodes[static_cast<std::size_t>(index)];
    bool hasChildren = false;
    // With `skipDeleted`, a folder whose children all went to Deleted Items counts as having none,
    // so it gets the empty-folder picture in its file's tree.
    for (int child : node.children)
        hasChildren = hasChildren || !(skipDeleted && plan.nodes[child].inDeleted);
    out.push_back(itemOf(node, level, hasChildren));
    // Recursion in child order yields depth-first tree order, each child one level below its
    // parent.
    for (int child : node.children) {
        if (!(skipDeleted && plan.nodes[static_cast<std::size_t>(child)].inDeleted))
            flatten(plan, child, level + 1, skipDeleted, out);
    }
}

// Saves the items as the tree list would hold them: every sorted item's children in order.
TreeFileResult saveTree(const std::string& path, std::vector<TreeItem> items)
{
    TreeList tree;
    // A nonzero result means the levels do not form a tree, for example a first item that is not
    // at level 0.
    if (tree.insertBuffer(TreeListBuffer(std::move(items)), TreeList::Place::AtTop) != 0)
        return TreeFileResult::failure("the tree for " + path + " is not a tree");
    // Sorting an item rearranges only what is below it, so one pass from the top sorts all.
    for (int i = 0; i < tree.count(); ++i) {
        // The index runs top to bottom, so each parent is sorted before the children below it are.
        if (tree.item(i).sorted)
            tree.setSorted(i, true);
    }
    AtomicFile::Result saved = tree.save(path);
    if (!saved)
        return TreeFileResult::failure(saved.message);
    return {};
}

// A built-in style: its negative identifier is stored as the record number and as the styles tree
// item's value.
struct StandardStyle
{
    long id;
    const char* name;
    std::vector<Section> sections;
};

// Placeholders for the standard styles: their identifiers and names, with a few sections each.
const std::vector<StandardStyle>& standardStyleTable()
{
    // The identifiers -102 and -104 are also the default folder and note styles that `run` gives
    // every file.
    static const std::vector<StandardStyle> table = {
        {-100,
         "Norvo! Downloads",
         {{0, true, "URL:", ""}, {0, false, "Saved As:", ""}, {1, false, "Notes:", ""}}},
        {-101, "Bookmarks", {{0, true, "URL:", ""}, {1, false, "Description:", ""}}},
        {-102, "Standard Folders", {{1, false, "Description:", ""}}},
        {-103, "Local Files", {{0, false, "File:", ""}, {1, false, "Contents:", ""}}},
        {-104, "Standard Notes", {{1, false, "", ""}}},
        {-105, "Scanned Images", {{0, false, "Image:", ""}, {1, false, "Description:", ""}}},
    };
    return table;
}

// Each of the four fields is one value per section, joined with `kDelim2`; two sections give kinds
// like "0", delimiter, "1". An empty list gives empty fields and a count of 0.
void setBody(NoteRecord& record, const std::vector<Section>& sections)
{
    std::string kinds, links, labels, texts;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i) {
            kinds += kDelim2;
            links += kDelim2;
            labels += kDelim2;
            texts += kDelim2;
        }
        kinds += std::to_string(sections[i].kind);
        links += sections[i].hasLink ? "-1" : "0";
        // Labels and texts go through `EscapeDelims` before joining, so a `kDelim2` inside a text
        // cannot split it into an extra section.
        labels += EscapeDelims(sections[i].label);
        texts += EscapeDelims(sections[i].text);
    }
    // The count is narrowed to 16 bits; notes get at most 12 sections here, so it fits.
    record.sectionCount = static_cast<std::int16_t>(sections.size());
    record.sectionKinds = std::move(kinds);
    record.sectionLinkFlags = std::move(links);
    record.sectionLabels = std::move(labels);
    record.sectionTexts = std::move(texts);
}

// ---- Writing -------------------------------------------------------------------------------

// A record made and converted for the store, waiting to be stored.
struct MadeRecord
{
    // The record is already converted on the making thread, so the storing thread only calls
    // `VmxPut`.
    std::string key;
    StoreRecord record;
    // Title plus section text lengths, summed into `TestDataSummary::textBytes` only once the
    // record is stored.
    std::int64_t textBytes = 0;
};

// Hands made records over a batch at a time: a wake-up of the other thread for every record
// would cost more than making it.
class MadeRecords
{
public:
    using Batch = std::vector<MadeRecord>;
    // Holds a reference, so the queue must outlive this object; `writeAllFileRecords` keeps both
    // on its stack with the queue made first.
    explicit MadeRecords(HandOffQueue<Batch>& queue) : m_queue(queue) { m_batch.reserve(kBatch); }

    // False when the records are no longer taken.
    bool add(MadeRecord&& made)
    {
        m_batch.push_back(std::move(made));
        // Pushes only when the batch reaches 256 records; a smaller remainder waits for `flush`.
        return m_batch.size() < kBatch || flush();
    }
    bool flush()
    {
        // An empty batch is never pushed, so the storing side never receives one and a final
        // `flush` after an exact multiple of 256 does nothing.
        if (m_batch.empty())
            return true;
        const bool taken = m_queue.push(std::move(m_batch));
        // The batch was moved from and its state is unspecified, so it is replaced before reuse.
        m_batch = Batch();
        m_batch.reserve(kBatch);
        return taken;
    }

private:
    // With the queue's capacity of 4, at most 4 × 256 = 1024 made records wait ahead of the store,
    // plus the batch being filled.
    static constexpr std::size_t kBatch = 256;
    HandOffQueue<Batch>& m_queue;
    Batch m_batch;
};

// Does one generation: `run` calls the planning steps, the record writing and the tree and
// parameter saving in that order, sharing the plan, counters and store through members.
class Writer
{
public:
    // `m_text` is built from `m_random`, which works only because `m_random` is declared before it
    // and so is initialized first.
    Writer(const TestDataOptions& options, std::string folder)
        : m_options(options), m_folder(std::move(folder)), m_random(options.seed), m_text(m_random)
    {
    }

    TestDataResult run();

private:
    // Abandons the bulk load and closes the store if it is open, so a failure after the store is
    // created leaves it closed; files already written stay.
    TestDataResult fail(std::string message)
    {
        if (m_store.isOpen()) {
            (void)m_store.endBulk(false);
            (void)m_store.VmxClose();
        }
        TestDataResult result;
        result.ok = false;
        result.message = std::move(message);
        return result;
    }
    // Combines the store's text for the status code with its last error detail.
    std::string storeError(StoreStatus status) const
    {
        return RecordStore::VmxReturnCode(status) + " (" + m_store.lastErrorDetail() + ")";
    }

    void planFiles();
    void planDeletions();
    static MadeRecord made(const NoteRecord& record);
    bool putRecord(const MadeRecord& made);
    bool writeStyles();
    // Makes the records of every file on a thread of its own while this one stores them: making
    // them is about half of the work, and the store's half waits for nothing else.
    bool writeAllFileRecords();
    bool writeFileRecords(FilePlan& plan, MadeRecords& out);
    // A day's text followed by hours 07 to 22, minutes and seconds as two digits each.
    std::string stamp(long day)
    {
        return dayText(day) + twoDigits(m_random.between(7, 22)) +
               twoDigits(m_random.between(0, 59)) + twoDigits(m_random.between(0, 59));
    }
    void dates(NoteRecord& record, long ordinal, bool hasLink);

    const TestDataOptions& m_options;
    std::string m_folder;
    Random m_random;
    TextMaker m_text;
    RecordStore m_store;
    std::vector<FilePlan> m_files;
    // Next record number to hand out; after planning it is one past the last used and is written
    // to the parameter record.
    std::int32_t m_nextNumber = 1;
    // Nonzero only after `planFiles`; `dates` divides by it, guarded to at least 1.
    long m_totalRecords = 0; // notes and folders, for spreading the dates
    // Counts records across all files as they are made, so creation dates rise through the whole
    // data set and not per file.
    long m_ordinal = 0;
    TestDataSummary m_summary;
    std::string m_lastError;
};

// Splits the notes over the files by random weight, then gives each file folders first and notes
// after. Folders must come first: notes pick a parent by index 1 to `folders`, which holds only
// while folders fill those indices.
void Writer::planFiles()
{
    const int files = m_options.files;
    // Some files are busier than others.
    std::vector<long> weight(static_cast<std::size_t>(files));
    long weightSum = 0;
    for (long& w : weight) {
        w = m_random.between(1, 4);
        weightSum += w;
    }
    std::vector<long> notes(static_cast<std::size_t>(files));
    long given = 0;
    for (int f = 0; f < files; ++f) {
        // Integer shares: with 100 notes and weights 2, 1, 3 (sum 6) the files get 33, 16 and 50,
        // which is 99.
        notes[f] = m_options.notes * weight[f] / weightSum;
        given += notes[f];
    }
    // The rounding remainder goes to the first file, 1 in that example, so the counts always add
    // up to `m_options.notes`.
    notes[0] += m_options.notes - given;

    for (int f = 0; f < files; ++f) {
        FilePlan plan;
        plan.key = fileKeyText(f + 1);
        // Names repeat after the 20 in the table; the 21st file is "Personal 2", the 41st
        // "Personal 3".
        plan.name = std::string(kFileNames[f % kFileNames.size()]);
        if (f >= static_cast<int>(kFileNames.size()))
            plan.name += " " + std::to_string(f / kFileNames.size() + 1);
        Node root;
        root.folder = true;
        root.sorted = true;
        root.expanded = true;
        root.title = plan.name;
        plan.nodes.push_back(root);

        // Folders first, each under the root or under a folder not yet at the deepest level.
        std::vector<int> parents;
        // One folder per 15 notes, rounded up: 34 notes give 3 folders, 0 notes give none.
        const long folders = (notes[f] + 14) / 15;
        for (long i = 0; i < folders; ++i) {
            int parent = 0;
            // The first folder always goes under the root, since `parents` is still empty; later
            // ones do so 40% of the time.
            if (!parents.empty() && !m_random.chance(40))
                parent = parents[m_random.below(parents.size())];
            Node node;
            node.number = m_nextNumber++;
            node.parent = parent;
            node.depth = plan.nodes[parent].depth + 1;
            node.folder = true;
            node.sorted = m_random.chance(25);
            node.expanded = m_random.chance(30);
            const int index = static_cast<int>(plan.nodes.size());
            plan.nodes[parent].children.push_back(index);
            plan.nodes.push_back(std::move(node));
            // Only folders above the deepest level stay candidate parents, so no folder goes
            // deeper than `kMaxFolderDepth`.
            if (plan.nodes.back().depth < kMaxFolderDepth)
                parents.push_back(index);
        }
        for (long i = 0; i < notes[f]; ++i) {
            int parent = 0;
            // 15% of notes, and all notes of a file with no folders, sit directly under the root.
            if (folders > 0 && !m_random.chance(15))
                parent = 1 + static_cast<int>(m_random.below(static_cast<std::uint64_t>(folders)));
            Node node;
            node.number = m_nextNumber++;
            node.parent = parent;
            node.depth = plan.nodes[parent].depth + 1;
            plan.nodes[parent].children.push_back(static_cast<int>(plan.nodes.size()));
            plan.nodes.push_back(std::move(node));
        }
        // The root is not a record, so it is left out of the count used to spread the dates.
        m_totalRecords += static_cast<long>(plan.nodes.size()) - 1;
        m_files.push_back(std::move(plan));
    }
}

// Marks about one note in 50 for Deleted Items, none below 10 notes, and picks the notes with long
// bodies; it only sets flags, which `writeFileRecords` and the tree saving read later.
void Writer::planDeletions()
{
    const long notes = m_options.notes;
    // 1000 notes give a target of 20; 10 to 99 notes give 1.
    const long target = notes >= 10 ? std::max(1L, notes / 50) : 0;
    long deleted = 0;

    // One whole folder of notes, when one small enough turns up.
    std::vector<std::pair<int, int>> folders, notesOnly;
    // Collects every non-root node by (file, index) into folders and notes, drawn from at random
    // below.
    for (int f = 0; f < static_cast<int>(m_files.size()); ++f)
        for (int i = 1; i < static_cast<int>(m_files[f].nodes.size()); ++i)
            (m_files[f].nodes[i].folder ? folders : notesOnly).emplace_back(f, i);
    // A folder goes only when the target is at least 3, which takes 150 notes, and at most 20
    // random folders are tried; a folder whose notes would meet or pass the target is skipped.
    for (int attempt = 0; target >= 3 && !folders.empty() && attempt < 20; ++attempt) {
        auto [f, i] = folders[m_random.below(folders.size())];
        FilePlan& plan = m_files[f];
        Node& folder = plan.nodes[i];
        // Starts false for an empty folder, so only a folder with at least one child, all of them
        // notes, qualifies.
        bool notesBelow = !folder.children.empty();
        for (int child : folder.children)
            notesBelow = notesBelow && !plan.nodes[child].folder;
        const long count = static_cast<long>(folder.children.size());
        // The strict bound leaves at least one single note to delete below.
        if (!notesBelow || count >= target)
            continue;
        folder.deletedHead = true;
        folder.inDeleted = true;
        for (int child : folder.children)
            plan.nodes[child].inDeleted = true;
        deleted += count;
        ++m_summary.deletedFolders;
        break;
    }

    // Then single notes, from anywhere.
    while (deleted < target) {
        // Redraws until it finds a note not yet deleted; the target is at most notes / 50, so free
        // notes always remain.
        auto [f, i] = notesOnly[m_random.below(notesOnly.size())];
        Node& node = m_files[f].nodes[i];
        // Notes inside the deleted folder are skipped, so no note is counted twice and none
        // becomes a second head.
        if (node.inDeleted)
            continue;
        node.deletedHead = true;
        node.inDeleted = true;
        ++deleted;
    }
    m_summary.deletedNotes = deleted;

    // A few notes with very long bodies.
    const long large = notes >= 20 ? std::max(1L, notes / 5000) : 0;
    // A set, so repeated draws do not count twice: 1000 notes give one large note, 10000 give two;
    // `notes >= 20` ensures there are notes to draw from.
    std::set<std::size_t> chosen;
    while (static_cast<long>(chosen.size()) < large)
        chosen.insert(m_random.below(notesOnly.size()));
    for (std::size_t k : chosen)
        m_files[notesOnly[k].first].nodes[notesOnly[k].second].large = true;
    m_summary.largeNotes = large;
}

// Converts on the calling thread; for file records that is the making thread.
MadeRecord Writer::made(const NoteRecord& record)
{
    return {record.key(), record.toStoreRecord(),
            static_cast<std::int64_t>(record.title.size() + record.sectionTexts.size())};
}

// On failure only the error is kept and the counters are left alone; callers turn false into
// `fail(m_lastError)`.
bool Writer::putRecord(const MadeRecord& made)
{
    StoreStatus status = m_store.VmxPut(made.key, made.record);
    if (status != kStoreOk) {
        m_lastError = "Unable to write record " + made.key + ": " + storeError(status);
        return false;
    }
    // Counters are raised only on the storing thread, while the making thread raises `folders` and
    // `notes`, so neither writes the other's.
    ++m_summary.records;
    m_summary.textBytes += made.textBytes;
    return true;
}

bool Writer::writeAllFileRecords()
{
    HandOffQueue<MadeRecords::Batch> queue(4);
    // The maker's own counters and the store's are apart, so the two threads share nothing but
    // the queue until the maker is joined.
    std::thread maker([&] {
        // Runs on the new thread; `writeFileRecords` there uses the random source, the text maker
        // and the plan nodes, which the storing thread does not touch until `join`.
        MadeRecords out(queue);
        bool taken = true;
        for (FilePlan& plan : m_files) {
            // A false result means the store side stopped the queue, so making further files would
            // be wasted.
            if (!(taken = writeFileRecords(plan, out)))
                break;
        }
        if (taken)
            (void)out.flush(); // refused only when storing failed, which the store side reports
        // Called on every path, so `pop` on the storing side always ends with no value and the
        // loop below ends.
        queue.finish();
    });
    bool stored = true;
    // Drains every batch even after a failure, so the making thread is never left waiting on a
    // full queue.
    while (std::optional<MadeRecords::Batch> batch = queue.pop()) {
        for (const MadeRecord& made : *batch) {
            // After the first failure the rest of the batch is skipped, so `m_lastError` keeps the
            // first error.
            if (stored && !putRecord(made)) {
                stored = false;
                // Drops what is queued and makes the maker's next `push` return false, so it
                // stops.
                queue.stop();
            }
        }
    }
    // Must come before returning: the nodes' titles and icons set on the making thread are read by
    // the tree saving in `run`.
    maker.join();
    return stored;
}

// Stores one record per table entry under `kStylesFileKey`, directly on this thread and before any
// file record; a failed put stops at that style.
bool Writer::writeStyles()
{
    for (const StandardStyle& style : standardStyleTable()) {
        NoteRecord record;
        ClearRecord(record);
        // The style's negative identifier serves as its record number, so it cannot clash with
        // planned records, which start at 1.
        record.number = static_cast<std::int32_t>(style.id);
        record.created = "20100101080000";
        record.fileKey = kStylesFileKey;
        // The link parameters: five section numbers, 0 meaning the section of that position.
        record.origin =
            std::string("0") + kDelim2 + "0" + kDelim2 + "0" + kDelim2 + "0" + kDelim2 + "0";
        record.title = EscapeDelims(style.name);
        setBody(record, style.sections);
        if (!putRecord(made(record)))
            return false;
        ++m_summary.styles;
    }
    return true;
}

// Creation dates climb with the ordinal across the span less 60 days, then up to 59 days of
// jitter: an ordinal halfway through the total lands near the middle of that span.
void Writer::dates(NoteRecord& record, long ordinal, bool hasLink)
{
    // Record numbers follow the creation dates, with a little jitter, as they would in use.
    const long total = std::max(1L, m_totalRecords);
    const long created =
        kFirstDay +
        static_cast<long>(static_cast<std::int64_t>(ordinal) * (kSpanDays - 60) / total) +
        m_random.between(0, 59);
    record.created = stamp(created);
    long modified = 0;
    // Three records in four get a modified date 1 to 730 days after creation, capped at
    // `kLastModifiedDay`.
    if (m_random.chance(75)) {
        modified = std::min(created + m_random.between(1, 730), kLastModifiedDay);
        record.modified = stamp(modified);
    }
    // A last-link date goes only to records with a linked section, 0 to 90 days after the later of
    // created and modified.
    if (hasLink && m_random.chance(30))
        record.lastLink = stamp(std::max(created, modified) + m_random.between(0, 90));
    // One record in about 14 gets a reminder between its creation and `kLastReminderDay`.
    if (m_random.chance(7)) {
        std::string day = dayText(m_random.between(created, kLastReminderDay));
        // Half are a day alone, half add a time of 06 to 21 hours and minutes in steps of 5.
        record.reminder = m_random.chance(50) ? day
                                              : day + twoDigits(m_random.between(6, 21)) +
                                                    twoDigits(m_random.between(0, 11) * 5);
    }
}

// The title the editor keeps of a text typed into section 1: its first line, at most 70
// characters, without blanks around it.
std::string savedTitle(std::string_view text)
{
    // Counted in characters, not bytes, so a multi-byte character is never cut in half.
    constexpr std::size_t kTitleCharacters = 70;
    // With no line break `find_first_of` gives `npos` and `substr` keeps the whole text.
    text = text.substr(0, text.find_first_of("\r\n"));
    std::size_t bytes = 0;
    // Stops at 70 characters or at the end; each step moves `bytes` past one UTF-8 character.
    for (std::size_t n = 0; bytes < text.size() && n < kTitleCharacters; ++n)
        bytes = nextUtf8Character(text, bytes);
    text = text.substr(0, bytes);
    // Trimming comes after the cut, so "  Shopping list\nmilk" gives "Shopping list", and a title
    // of only blanks gives the placeholder.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "* No Title *";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Makes one record per non-root node of the plan and hands it to `out`. It also sets each node's
// title and icon, which `run` reads when it saves the trees. Returns false as soon as the store
// side stops taking records.
bool Writer::writeFileRecords(FilePlan& plan, MadeRecords& out)
{
    for (std::size_t i = 1; i < plan.nodes.size(); ++i) {
        Node& node = plan.nodes[i];
        NoteRecord record;
        ClearRecord(record);
        record.number = node.number;
        // Every record that went to Deleted Items, head or not, is keyed to that file instead of
        // its own.
        record.fileKey =
            node.inDeleted ? std::string(TestDataGenerator::kDeletedItemsKey) : plan.key;
        // Own icons go to 5% of folders and 12% of notes, drawn from 1 to 50.
        if (m_random.chance(node.folder ? 5 : 12))
            node.icon = static_cast<std::int16_t>(m_random.between(1, 50));
        record.icon = node.icon;

        std::vector<Section> sections;
        if (node.folder) {
            // A folder's title runs through `savedTitle` as well, so it is the same as what the
            // editor would keep.
            node.title = savedTitle(m_text.folderTitle());
            record.treeString = folderData(node.number);
            // As the folder style makes a folder: one section, whose text is the title.
            sections.push_back({1, false, "Folder Notes:", node.title});
        } else {
            node.title = savedTitle(m_text.title());
            // Seven notes in ten have 1 to 4 sections; the rest have 1 to 12.
            const long count =
                m_random.chance(70) ? m_random.between(1, 4) : m_random.between(1, 12);
            for (long s = 0; s < count; ++s) {
                int kind;
                if (s == 0) {
                    // The first section is kind 0 or 1 evenly; later ones are kinds 0, 1, 2, 3 at
                    // 35, 35, 15 and 15 percent.
                    kind = m_random.chance(50) ? 0 : 1;
                } else {
                    std::uint64_t r = m_random.below(100);
                    kind = r < 35 ? 0 : r < 70 ? 1 : r < 85 ? 2 : 3;
                }
                sections.push_back(m_text.section(kind));
            }
            // A note's title is what the editor makes of section 1 when it saves: the text
            // must give that title, or the first save would rename the note.
            sections.front().text = node.title;
            // Section 1 holds only the title here, so no link is claimed for it.
            sections.front().hasLink = false;
            // The transcript is at least `kLargeBody` and up to 40 KiB − 1 longer.
            if (node.large) {
                const Section transcript = {
                    1, false, "Transcript:",
                    m_text.largeText(TestDataGenerator::kLargeBody + m_random.below(40 * 1024))};
                // It replaces the last section or is added after the first, so section 1 with the
                // title always stays.
                if (sections.size() == 1)
                    sections.push_back(transcript);
                else
                    sections.back() = transcript;
            }
        }
        // Only a note with a linked section can get a last-link date in `dates`.
        bool hasLink = false;
        for (const Section& s : sections)
            hasLink = hasLink || s.hasLink;
        record.title = EscapeDelims(node.title);
        setBody(record, sections);
        dates(record, m_ordinal++, hasLink);
        if (node.inDeleted) {
            // Where it came from, as the move to Deleted Items records it: the file key and
            // the data string of the folder that held it.
            const Node& parent = plan.nodes[static_cast<std::size_t>(node.parent)];
            // For a deleted head the parent is the folder it was taken from; for a note inside a
            // deleted folder it is that folder, which moved with it.
            record.origin = PutField1(PutField1("", 2, plan.key), 3, itemData(parent));
        }
        // The record is made before the summary counts it, so counters stop at the last record
        // handed over.
        if (!out.add(made(record)))
            return false;
        if (node.folder)
            ++m_summary.folders;
        else
            ++m_summary.notes;
    }
    return true;
}

// Each step needs the one before: the plan sets numbers for the records, writing the records sets
// the titles and icons the trees show, and the parameter record goes last. Any failure returns
// through `fail` with a message.
TestDataResult Writer::run()
{
    std::error_code error;
    // Errors of these checks are not reported; a folder that cannot be checked falls through to
    // creation, which reports its own error.
    if (fs::exists(m_folder, error)) {
        if (!fs::is_directory(m_folder, error))
            return fail(m_folder + " exists and is not a folder");
        if (!fs::is_empty(m_folder, error))
            return fail(m_folder +
                        " is not empty; test data is only written into an empty or new folder");
    } else if (!fs::create_directories(m_folder, error) && error) {
        // `create_directories` can return false without an error, and only a set error is a
        // failure.
        return fail("Unable to create the folder " + m_folder + ": " + error.message());
    }

    planFiles();
    planDeletions();

    // The store and every tree file share this base; a file with key K gets the tree file `Nrv`
    // followed by K.
    const std::string base = m_folder + "/Nrv";
    StoreStatus status = RecordStore::VmxCreate(base, kNoteDescriptor, m_options.storePassword);
    if (status != kStoreOk)
        return fail("Unable to create the record file " + base + ": " +
                    RecordStore::VmxReturnCode(status));
    // Opened alone and in bulk with text indexing deferred, so the index is built once after all
    // records instead of per put.
    status = m_store.VmxOpen(base, RecordStore::kOpenAlone, m_options.storePassword);
    if (status == kStoreOk)
        status = m_store.beginBulk();
    if (status != kStoreOk)
        return fail("Unable to open the record file " + base + ": " + storeError(status));
    // The styles and the file records are both stored inside the one bulk load.
    m_store.setDeferTextIndex(true);

    if (!writeStyles())
        return fail(m_lastError);
    if (!writeAllFileRecords())
        return fail(m_lastError);
    // True commits the bulk load; `fail` passes false to abandon it instead.
    status = m_store.endBulk(true);
    if (status != kStoreOk)
        return fail("Unable to store the records in " + base + ": " + storeError(status));
    m_store.setDeferTextIndex(false);
    // The timing includes the flush after the index rebuild and is recorded even when either
    // fails.
    const auto indexStarted = std::chrono::steady_clock::now();
    status = m_store.rebuildTextIndex();
    if (status == kStoreOk)
        status = m_store.VmxFlush();
    m_summary.indexSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - indexStarted).count();
    if (status != kStoreOk)
        return fail("Unable to build the text index of " + base + ": " + storeError(status));
    (void)m_store.VmxClose();

    // The tree of every file, then Deleted Items with the blocks moved there.
    for (const FilePlan& plan : m_files) {
        std::vector<TreeItem> items;
        // Skips what went to Deleted Items, so each file's tree shows only the items left in it.
        flatten(plan, 0, 0, true, items);
        TreeFileResult saved = saveTree(m_folder + "/Nrv" + plan.key, std::move(items));
        if (!saved)
            return fail(saved.message);
    }
    {
        // Every head sits at level 1 below one sorted root, in file order, with whatever was under
        // it.
        std::vector<TreeItem> items;
        TreeItem root;
        root.text = std::string(TestDataGenerator::kDeletedItemsName);
        root.data = rootData();
        root.pictureNumber = TestDataGenerator::kDeletedItemsPicture;
        root.picture = TestDataGenerator::kDeletedItemsPicture;
        root.bold = true;
        root.sorted = true;
        root.expanded = true;
        items.push_back(root);
        // `skipDeleted` is false here, so a deleted folder keeps all its notes below it.
        for (const FilePlan& plan : m_files)
            for (std::size_t i = 1; i < plan.nodes.size(); ++i)
                if (plan.nodes[i].deletedHead)
                    flatten(plan, static_cast<int>(i), 1, false, items);
        TreeFileResult saved = saveTree(
            m_folder + "/Nrv" + std::string(TestDataGenerator::kDeletedItemsKey), std::move(items));
        if (!saved)
            return fail(saved.message);
    }

    // The styles tree and the file list.
    {
        // The styles tree goes to file key `00000`: one root plus a level 1 item per standard
        // style.
        std::vector<TreeItem> items(1);
        items[0].text = " Styles";
        items[0].sorted = true;
        items[0].expanded = true;
        for (const StandardStyle& style : standardStyleTable()) {
            TreeItem item;
            item.text = style.name;
            item.level = 1;
            item.value = style.id;
            // Every identifier in the table is negative, so each standard style is shown bold.
            item.bold = style.id < 0;
            items.push_back(std::move(item));
        }
        TreeFileResult saved = saveTree(m_folder + "/Nrv00000", std::move(items));
        if (!saved)
            return fail(saved.message);
    }
    {
        // The file list: its root, the styles entry, each file in plan order, and Deleted Items
        // last.
        std::vector<TreeItem> items(2);
        items[0].text = "All Files";
        items[0].sorted = true;
        items[0].expanded = true;
        items[1].text = " Styles";
        items[1].level = 1;
        // The styles entry carries `kStylesFileKey` as its data, like the style records.
        items[1].data = kStylesFileKey;
        for (const FilePlan& plan : m_files) {
            TreeItem item;
            item.text = plan.name;
            item.level = 1;
            item.data = plan.key;
            items.push_back(std::move(item));
        }
        TreeItem deleted;
        deleted.text = std::string(TestDataGenerator::kDeletedItemsName);
        deleted.level = 1;
        deleted.data = std::string(TestDataGenerator::kDeletedItemsKey);
        deleted.pictureNumber = TestDataGenerator::kDeletedItemsPicture;
        deleted.picture = TestDataGenerator::kDeletedItemsPicture;
        items.push_back(std::move(deleted));
        TreeFileResult saved = saveTree(m_folder + "/NrvTrees", std::move(items));
        if (!saved)
            return fail(saved.message);
    }

    // Last, the parameter record that makes the folder a data set.
    DataSetParms parms;
    // These lists run in parallel, one entry per file and then one for Deleted Items, joined with
    // `kDelim1` below.
    std::vector<std::string> keys, names, bookmarks, noteStyles, folderStyles;
    for (const FilePlan& plan : m_files) {
        keys.push_back(plan.key);
        names.push_back(EscapeDelims(plan.name));
        // Each file's bookmark is its root's data string; Deleted Items gets an empty one.
        bookmarks.push_back(rootData());
    }
    keys.emplace_back(TestDataGenerator::kDeletedItemsKey);
    names.emplace_back(TestDataGenerator::kDeletedItemsName);
    bookmarks.emplace_back();
    // Every file, Deleted Items included, gets note style -104 and folder style -102 from the
    // standard table.
    noteStyles.assign(keys.size(), "-104");
    folderStyles.assign(keys.size(), "-102");
    // Keys 1 to the number of files are used, so the next free key is one past them.
    parms.nextFileKey = static_cast<std::int16_t>(m_files.size() + 1);
    parms.currentFile = 1;
    // Record numbers run on across files, so the next one to hand out is one past the last
    // planned.
    parms.nextRecordNumber = m_nextNumber;
    parms.fileKeys = join1(keys);
    parms.fileNames = join1(names);
    parms.fileBookmarks = join1(bookmarks);
    parms.fileNoteStyles = join1(noteStyles);
    parms.fileFolderStyles = join1(folderStyles);
    BinaryRecord::Status written =
        parms.writeFile(m_folder + "/" + std::string(DataSetParms::kFileName));
    if (!written)
        return fail(written.message);

    m_summary.files = static_cast<long>(m_files.size());
    TestDataResult result;
    result.summary = m_summary;
    return result;
}

} // namespace

// Rejects out-of-range counts before anything touches the folder; on success a fresh `Writer` does
// all the work.
TestDataResult TestDataGenerator::generate(const std::string& folder)
{
    // Zero notes are allowed; each file then has only its root.
    if (m_options.notes < 0 || m_options.notes > TestDataOptions::kMaxNotes) {
        TestDataResult result;
        result.ok = false;
        result.message =
            "The number of notes must be 0 to " + std::to_string(TestDataOptions::kMaxNotes);
        return result;
    }
    if (m_options.files < 1 || m_options.files > TestDataOptions::kMaxFiles) {
        TestDataResult result;
        result.ok = false;
        result.message =
            "The number of files must be 1 to " + std::to_string(TestDataOptions::kMaxFiles);
        return result;
    }
    // The options are held by reference and stay alive for the whole run as a member of this
    // object.
    Writer writer(m_options, folder);
    return writer.run();
}

// Built from the same table as the style records, once, on first use; the local static makes that
// initialization safe across threads.
const std::vector<std::pair<long, std::string>>& TestDataGenerator::standardStyles()
{
    static const std::vector<std::pair<long, std::string>> styles = [] {
        std::vector<std::pair<long, std::string>> list;
        for (const StandardStyle& style : standardStyleTable())
            list.emplace_back(style.id, style.name);
        return list;
    }();
    return styles;
}

// Records the folder in the system parameters as a data set and makes it current, adding an entry
// only when no entry other than an "L" entry has the same path.
BinaryRecord::Status TestDataGenerator::registerDataSet(const std::string& appDir,
                                                        const std::string& folder,
                                                        const std::string& name)
{
    std::error_code error;
    // Made absolute and normalized so different spellings of one folder compare equal; an error
    // here is not checked.
    fs::path absolute = fs::absolute(folder, error).lexically_normal();
    std::string path = absolute.string();
    // Trailing slashes are dropped but a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    const std::string file = SystemParms::pathIn(appDir);
    SystemParms parms;
    // An existing file that cannot be read stops the call without writing anything.
    if (fs::exists(file, error)) {
        BinaryRecord::Status read = parms.readFile(file);
        if (!read)
            return read;
    } else {
        fs::create_directories(fs::path(file).parent_path(), error);
        if (error)
            return BinaryRecord::Status::failure("Unable to create " +
                                                     fs::path(file).parent_path().string() + ": " +
                                                     error.message(),
                                                 error.value());
        // A new program directory as a first start makes it: the list bar closed, for it has
        // no shortcuts yet and would show as an empty strip left of the tree.
        parms.listBarShown = 0;
    }

    // Fields are numbered from 1, and the loop stops at the first match.
    const long count = CountFields1(parms.dataSetPaths);
    long index = 0;
    for (long i = 1; i <= count && index == 0; ++i) {
        // Entries of kind "L" are never matched, so a path listed only under that kind gets a new
        // "R" entry.
        if (GetField1(parms.dataSetKinds, i) != "L" && GetField1(parms.dataSetPaths, i) == path)
            index = i;
    }
    // No match: the four parallel lists each get a field at position count + 1.
    if (index == 0) {
        index = count + 1;
        parms.dataSetPaths = PutField1(parms.dataSetPaths, index, path);
        parms.dataSetNames = PutField1(parms.dataSetNames, index, US_StripOut(name, "\xFE\xFF"));
        parms.dataSetKinds = PutField1(parms.dataSetKinds, index, "R");
        parms.dataSetSharing = PutField1(parms.dataSetSharing, index, "");
    }
    // Points at either the matched entry or the one just added; the file is then written back
    // whole.
    parms.currentDataSet = static_cast<std::int16_t>(index);
    return parms.writeFile(file);
}

} // namespace norvo
