/*
 * Builds the import tests' data set from a DataSetFixture in a fixed order. The parms are written
 * first; then the style records and Trips are put directly into the record store, and the store is
 * closed. Next the note file tree and the styles tree are written, and only then are the parms and
 * note file opened through DataSet and both trees loaded into memory. Tests read results back
 * through stored(), compare snapshot() values taken before and after an import, and probe for
 * leftover records with anyRecordFrom().
 */
#pragma once
// A data set for import tests: file "00001" ("New File") holding folder Trips (5), the styles
// tree with the standard-like style "Contact" (-104: Name:, Phone:, with icon 3) and the folder
// style (-102), records numbered from 100.

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace norvo::test {

// Sections are numbered from 1. Each gets kind 0, its label, no link flag and empty text, and
// links is stored as given in origin.
inline NoteRecord styleRecord(std::int32_t number, const std::string& title,
                              const std::vector<std::string>& labels, const std::string& links = {})
{
    NoteRecord r;
    ClearRecord(r);
    r.number = number;
    r.fileKey = kStylesFileKey;
    r.title = title;
    r.origin = links;
    r.sectionCount = static_cast<std::int16_t>(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        r.setSectionKind(static_cast<int>(i) + 1, 0);
        r.setSectionLabel(static_cast<int>(i) + 1, labels[i]);
        r.setSectionHasLinks(static_cast<int>(i) + 1, false);
        r.setSectionText(static_cast<int>(i) + 1, "");
    }
    return r;
}

class ImportHarness
{
public:
    // Members are built in declaration order, so fx, port and hooks exist before dataSet uses
    // them, and dataSet exists before records.
    ImportHarness() : dataSet(port, hooks), records(dataSet, port)
    {
        // Numbering new records from 100 keeps them apart from the fixed records 5, -102, -104 and
        // -105, which anyRecordFrom(100, ...) relies on.
        fx.parms.nextRecordNumber = 100;
        fx.writeParms();
        RecordStore store;
        EXPECT_EQ(
            store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        NoteRecord contact = styleRecord(-104, "Contact", {"Name:", "Phone:"});
        contact.icon = 3;
        NoteRecord bookmark = styleRecord(-105, "Bookmark", {"Notes:", "Title:", "URL:", "About:"},
                                          "2\xFE"
                                          "3\xFE"
                                          "4");
        NoteRecord folders = styleRecord(-102, "Plain", {"Folder:"});
        NoteRecord trips;
        ClearRecord(trips);
        trips.number = 5;
        trips.fileKey = "00001";
        trips.title = "Trips";
        // The same string as Trips' tree item data. Its first field is the record number 5, which
        // notesBelow in the CSV tests parses.
        trips.treeString = "5\xFEX\xFE-104";
        for (const NoteRecord& r : {contact, bookmark, folders, trips})
            EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
        EXPECT_EQ(store.VmxClose(), kStoreOk);
        std::vector<TreeItem> items(2);
        items[0].text = "New File";
        items[0].data = "0\xFEZ2";
        items[1].text = "Trips";
        items[1].level = 1;
        items[1].data = "5\xFEX\xFE-104";
        EXPECT_TRUE(writeTreeFile(treePath("00001"), items));
        std::vector<TreeItem> styleItems(4);
        styleItems[0].text = "Styles";
        styleItems[1].text = "Contact";
        styleItems[1].value = -104;
        // The CSV import test expects an imported note's tree item to take this picture number.
        styleItems[1].pictureNumber = 13;
        styleItems[2].text = "Bookmark";
        styleItems[2].value = -105;
        styleItems[3].text = "Plain";
        styleItems[3].value = -102;
        for (std::size_t i = 1; i < styleItems.size(); ++i)
            styleItems[i].level = 1;
        EXPECT_TRUE(writeTreeFile(treePath(kStylesFileKey), styleItems));
        EXPECT_TRUE(dataSet.OpenDataSetParms(fx.dataSetPath));
        EXPECT_TRUE(dataSet.OpenNoteFile(fx.system));
        EXPECT_TRUE(tree.load(treePath("00001")));
        EXPECT_TRUE(styles.load(treePath(kStylesFileKey)));
    }

    std::string treePath(const std::string& key) const { return fx.dataSetPath + "/Nrv" + key; }
    // Keys are the decimal record number; a failed read yields nullopt.
    std::optional<NoteRecord> stored(long number)
    {
        NoteRecord r;
        if (!records.ReadRecordByKey(std::to_string(number), r))
            return std::nullopt;
        return r;
    }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // What an import may change: the trees, the file list, and records from 100 on.
    struct Snapshot
    {
        std::string notesTree, stylesTree, fileKeys;
        std::vector<std::string> files;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot()
    {
        Snapshot s{bytesOf(treePath("00001")),
                   bytesOf(treePath(kStylesFileKey)),
                   fx.readParms().fileKeys,
                   {}};
        // Only names starting with Nrv0 are kept, sorted so the comparison doesn't depend on
        // directory order.
        for (const auto& entry : std::filesystem::directory_iterator(fx.dataSetPath))
            if (entry.path().filename().string().starts_with("Nrv0"))
                s.files.push_back(entry.path().filename().string());
        std::sort(s.files.begin(), s.files.end());
        return s;
    }
    // Checks the numbers first to first + count - 1 exactly, as decimal keys.
    bool anyRecordFrom(long first, long count)
    {
        for (long n = first; n < first + count; ++n)
            if (records.RecordExistsExactly(std::to_string(n)))
                return true;
        return false;
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet;
    Records records;
    TreeList tree;
    TreeList styles;
};

} // namespace norvo::test
