/*
 * Holds the standard note styles as a fixed table and moves styles between three forms:
 * interchange entries, stored style records and items of the styles tree. ShippedStandardStyles
 * turns the table into an interchange file, and MakeStyleInterchange turns chosen tree items and
 * their records into one. ImportChosenStyles stores entries as records, built by StyleRecordOf, in
 * a single bulk transaction, and changes and saves the tree only after that commits.
 * InstallStandardStyles picks the conversion a tree needs with StandardStylesNeeded, reads the
 * shipped file and passes it to the unseen import.
 */
#include "setup/StandardStyles.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "platform/AppTitle.h"
#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "settings/SystemParms.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <initializer_list>

namespace norvo {

namespace {

// Section kinds, written as "0" or "1" into an entry's section kinds.
constexpr int kSectionLabelled = 0;
constexpr int kSectionFreeText = 1;

// One section of a style: its kind, label and starting text; every shipped section has empty text.
struct SectionDef
{
    int kind;
    const char* label;
    const char* text;
};

// The link parameters name, in this order, the section that receives a captured title, a web
// address, a description, a file's contents and the download information; each style sends
// every role to the section that fits its purpose.
struct StyleDef
{
    long number;
    const char* name;
    std::initializer_list<SectionDef> sections;
    // Five section numbers, counted from 1, one per role in the order given above.
    std::initializer_list<int> linkRoles;
};

// Built on first call and kept for the program's life. Example, Bookmarks {1, 2, 3, 3, 2}: title
// to section 1 "Title:", web address to 2 "URL:", description and file contents to 3
// "Description:", download information to 2.
const std::initializer_list<StyleDef>& styleTable()
{
    static const std::initializer_list<StyleDef> table = {
        {kStyleDownloads,
         "Norvo! Downloads",
         {{kSectionLabelled, "Title:", ""},
          {kSectionLabelled, "Download URL:", ""},
          {kSectionFreeText, "Description:", ""},
          {kSectionLabelled, "Saved As:", ""},
          {kSectionLabelled, "Download Status:", ""}},
         {1, 2, 3, 4, 5}},
        {kStyleBookmarks,
         "Bookmarks",
         {{kSectionLabelled, "Title:", ""},
          {kSectionLabelled, "URL:", ""},
          {kSectionFreeText, "Description:", ""}},
         {1, 2, 3, 3, 2}},
        {kStyleFolders,
         "Standard Folders",
         {{kSectionFreeText, "Folder Notes:", ""}},
         {1, 1, 1, 1, 1}},
        {kStyleLocalFiles,
         "Local Files",
         {{kSectionLabelled, "File:", ""},
          {kSectionLabelled, "Description:", ""},
          {kSectionFreeText, "File Contents:", ""}},
         {1, 1, 2, 3, 1}},
        {kStyleNotes,
         "Standard Notes",
         {{kSectionLabelled, "Subject:", ""}, {kSectionFreeText, "Note:", ""}},
         {1, 1, 2, 2, 2}},
        {kStyleScannedImages,
         "Scanned Images",
         {{kSectionLabelled, "Title:", ""},
          {kSectionLabelled, "Image:", ""},
          {kSectionFreeText, "Description:", ""}},
         {1, 2, 3, 3, 2}},
    };
    return table;
}

// The styles tree lives in the data set's tree file "00000".
std::string styleTreePath(const DataSet& dataSet)
{
    return dataSet.treeFilePath("00000");
}

} // namespace

std::string StandardStylesPath(const std::string& appDir)
{
    return appDir + "/" + std::string(SystemParms::kFolderName) + "/" +
           std::string(kStandardStylesFileName);
}

// Each section i, counted from 1, sets field i of four parallel strings: kind, link flag (always
// "0"), escaped label and escaped text. The five link roles fill fields 1 to 5 of the link
// parameters. Example, Standard Notes: section count 2, kinds "0" then "1", link parameters 1, 1,
// 2, 2, 2. The record number is the style's negative number, so the all-styles conversion takes
// every entry.
StyleInterchangeFile ShippedStandardStyles(const std::string& written)
{
    StyleInterchangeFile file;
    file.written = written;
    for (const StyleDef& def : styleTable()) {
        StyleInterchangeEntry entry;
        entry.name = def.name;
        entry.recordNumber = def.number;
        entry.sectionCount = static_cast<int>(def.sections.size());
        long i = 1;
        for (const SectionDef& section : def.sections) {
            entry.sectionKinds = PutField2(entry.sectionKinds, i, std::to_string(section.kind));
            entry.linkFlags = PutField2(entry.linkFlags, i, "0");
            entry.sectionLabels = PutField2(entry.sectionLabels, i, EscapeDelims(section.label));
            entry.sectionTexts = PutField2(entry.sectionTexts, i, EscapeDelims(section.text));
            ++i;
        }
        i = 1;
        for (int role : def.linkRoles)
            entry.linkParameters = PutField2(entry.linkParameters, i++, std::to_string(role));
        file.styles.push_back(std::move(entry));
    }
    return file;
}

NoteRecord StyleRecordOf(const StyleInterchangeEntry& entry, std::int32_t number,
                         const std::string& now)
{
    NoteRecord record;
    // Clearing first means every field not set below holds its cleared value.
    ClearRecord(record);
    record.number = number;
    record.created = now;
    record.fileKey = kStylesFileKey;
    // The link parameters are kept in the record's origin field, which MakeStyleInterchange reads
    // back.
    record.origin = entry.linkParameters;
    // Only the name is escaped here; labels and texts arrive in the entry already in their stored
    // form.
    record.title = EscapeDelims(entry.name);
    record.sectionCount = static_cast<std::int16_t>(entry.sectionCount);
    record.sectionKinds = entry.sectionKinds;
    record.sectionLinkFlags = entry.linkFlags;
    record.sectionLabels = entry.sectionLabels;
    record.sectionTexts = entry.sectionTexts;
    return record;
}

StyleInterchangeFile MakeStyleInterchange(Records& records, const TreeList& styles,
                                          const std::string& today)
{
    StyleInterchangeFile file;
    file.written = today;
    std::vector<int> chosen;
    // Item 0 is the root: when it is current, every style below it goes, in list order.
    if (styles.currentIndex() == 0) {
        for (int i = 1; i < styles.count(); ++i)
            chosen.push_back(i);
    } else {
        // Otherwise the selection goes, or, when nothing is selected and the current item is
        // valid, that item alone.
        chosen = styles.selectedIndexes();
        if (chosen.empty() && styles.isValidIndex(styles.currentIndex()))
            chosen.push_back(styles.currentIndex());
    }
    for (int index : chosen) {
        // The root may be among the selected items; it has no record.
        if (index <= 0)
            continue;
        const TreeItem& item = styles.item(index);
        NoteRecord record;
        // A style item's value is its record number, which is also the record's key; a style whose
        // record cannot be read is dropped without a message.
        if (!records.ReadRecordByKey(std::to_string(item.value), record))
            continue;
        StyleInterchangeEntry entry;
        entry.name = item.text;
        entry.sectionCount = record.sectionCount;
        entry.sectionKinds = record.sectionKinds;
        entry.linkParameters = record.origin;
        entry.sectionLabels = record.sectionLabels;
        entry.sectionTexts = record.sectionTexts;
        entry.linkFlags = record.sectionLinkFlags;
        entry.iconNumber = item.pictureNumber;
        // Only a negative (standard) number is kept; any other becomes 0, so the importer takes a
        // new number for it.
        entry.recordNumber = item.value < 0 ? static_cast<long>(item.value) : 0;
        file.styles.push_back(std::move(entry));
    }
    return file;
}

int AddStyleItem(TreeList& styles, const std::string& name, long number, int iconNumber)
{
    // An empty tree first gets its root, expanded, so the style can be added as a child of item 0.
    if (styles.count() == 0) {
        int root = styles.addItem(" Styles");
        styles.setExpanded(root, true);
    }
    int item = styles.addChild(0, name);
    // A negative index from addChild is passed back unchanged and nothing more is set.
    if (item < 0)
        return item;
    styles.setValue(item, number);
    styles.setBold(item, number < 0);
    // Numbers up to 9 are the built-in pictures, which the tree chooses itself.
    if (iconNumber > 9) {
        styles.setPictureNumber(item, iconNumber);
        styles.setPicture(item, iconNumber);
    }
    return item;
}

bool TakenByConversion(const StyleInterchangeEntry& entry, long conversion)
{
    // For "Convert", every entry with a nonzero number is taken; a positive one is taken too, but
    // StandardNumberOf then gives it a new number. Any other conversion takes only the entry with
    // exactly that number, e.g. -105.
    if (conversion == kConvertAllStandardStyles)
        return entry.recordNumber != 0;
    return entry.recordNumber == conversion;
}

std::optional<std::int32_t> StandardNumberOf(const StyleInterchangeEntry& entry)
{
    if (entry.recordNumber < 0)
        return static_cast<std::int32_t>(entry.recordNumber);
    return std::nullopt;
}

std::optional<long> StandardStylesNeeded(const TreeList& styles)
{
    // findValue below 1 means no item other than the root holds the number. Without Bookmarks
    // every standard style is imported; with it, only a missing Scanned Images is, and the other
    // standard styles are not checked.
    if (styles.findValue(kStyleBookmarks) < 1)
        return kConvertAllStandardStyles;
    if (styles.findValue(kStyleScannedImages) < 1)
        return kStyleScannedImages;
    return std::nullopt;
}

StyleImportResult ImportStylesUnseen(DataSet& dataSet, UserPort& port, TreeList& styles,
                                     const StyleInterchangeFile& file, long conversion,
                                     const std::string& now)
{
    std::vector<bool> chosen;
    // One flag per entry, in file order, as ImportChosenStyles expects.
    for (const StyleInterchangeEntry& entry : file.styles)
        chosen.push_back(TakenByConversion(entry, conversion));
    return ImportChosenStyles(dataSet, port, styles, file, chosen, now);
}

StyleImportResult ImportChosenStyles(DataSet& dataSet, UserPort& port, TreeList& styles,
                                     const StyleInterchangeFile& file,
                                     const std::vector<bool>& chosen, const std::string& now)
{
    StyleImportResult result;
    // A read-only or closed data set is refused before any store call.
    if (dataSet.IsReadOnly() || !dataSet.isOpen())
        return {false, 0};
    Records records(dataSet, port);
    RecordStore& store = dataSet.store();

    struct Stored
    {
        const StyleInterchangeEntry* entry;
        std::int32_t number;
    };
    std::vector<Stored> stored;
    // A failing beginBulk also stops the loop before any record is written.
    StoreStatus status = store.beginBulk();
    for (std::size_t k = 0; k < file.styles.size(); ++k) {
        if (status != kStoreOk)
            break;
        // A flag list shorter than the file leaves the remaining entries unchosen.
        if (k >= chosen.size() || !chosen[k])
            continue;
        const StyleInterchangeEntry& entry = file.styles[k];
        std::optional<std::int32_t> number = StandardNumberOf(entry);
        if (!number) {
            // A style that is not standard takes the next free record number of the data set.
            const std::optional<long> taken = dataSet.NextRecordNumber();
            if (!taken) {
                // Told by the fatal message; the styles stored so far go back with the batch.
                status = kStoreBulkAborted;
                break;
            }
            number = static_cast<std::int32_t>(*taken);
        }
        NoteRecord record = StyleRecordOf(entry, *number, now);
        status = store.VmxPut(record.key(), record.toStoreRecord());
        if (status != kStoreOk) {
            records.ReportRecordError(status, 0, "ImportStyle- " + record.key());
            break;
        }
        // These pointers into file.styles are used only within this call, while file is still
        // alive.
        stored.push_back({&entry, *number});
    }
    // Any failure ends the batch with false, so no style record from this call is kept and the
    // tree is not touched.
    if (status != kStoreOk) {
        (void)store.endBulk(false);
        return {false, 0};
    }
    status = store.endBulk(true);
    if (status != kStoreOk) {
        records.ReportRecordError(status, 0, "ImportStyle");
        return {false, 0};
    }

    // Only now that the records are in does the tree change, so a failed import leaves both
    // as they were.
    for (const Stored& s : stored) {
        if (s.number < 0) {
            // Every earlier item holding this standard number is removed, searching again after
            // each removal, before the replacement is added.
            for (int old = styles.findValue(s.number); old > 0; old = styles.findValue(s.number))
                styles.removeItem(old);
        }
        (void)AddStyleItem(styles, s.entry->name, s.number, s.entry->iconNumber);
        ++result.imported;
    }
    // setSorted on item 0 orders the root's children.
    if (styles.count() > 0)
        styles.setSorted(0, true);
    // With no style chosen, an empty batch still commits and the tree is still marked changed and
    // saved, with imported 0.
    styles.markChanged();
    (void)SaveTreeFile(dataSet, styles, styleTreePath(dataSet));
    return result;
}

StyleImportResult InstallStandardStyles(DataSet& dataSet, UserPort& port, TreeList& styles,
                                        const std::string& appDir, const std::string& now)
{
    std::optional<long> needed = StandardStylesNeeded(styles);
    // Nothing needed, or a read-only data set, counts as success with none imported.
    if (!needed || dataSet.IsReadOnly())
        return {true, 0};
    const std::string path = StandardStylesPath(appDir);
    if (!FileExists(path)) {
        port.showMessage("Standard Styles file (" + path + ") is missing!", MsgCode::OkInformation,
                         kProgramTitle);
        return {false, 0};
    }
    StyleInterchangeFile file;
    StyleInterchangeResult read = ReadStyleInterchangeFile(path, file);
    if (!read) {
        std::string text = "Unable to read file " + path;
        // The reason is added on a second line only when it differs from the base text.
        if (read.message != text)
            text += "\r\n" + read.message;
        port.showMessage(text, MsgCode::OkInformation, kProgramTitle);
        return {false, 0};
    }
    // The conversion passed is the one StandardStylesNeeded chose: 0 for all standard styles, or
    // -105 alone.
    return ImportStylesUnseen(dataSet, port, styles, file, *needed, now);
}

} // namespace norvo
