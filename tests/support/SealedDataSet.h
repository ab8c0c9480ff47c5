#pragma once
// An open data set of DataSetFixture with a note sealer (cheapest key derivation) and the
// record operations over it, for the encryption tests.

#include "crypto/NoteSealer.h"
#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace norvo::test {

class SealedDataSet
{
public:
    SealedDataSet()
        : dataSet(port, hooks),
          sealer(dataSet, port, std::string(kLegacyDefaultKey), KdfLimits::minimum()),
          records(dataSet, port, {}, &sealer, [] { return std::string("20240102030405"); })
    {
    }

    // Records written before the data set opens, straight into the record file.
    void seed(const std::vector<NoteRecord>& notes)
    {
        RecordStore store;
        ASSERT_EQ(
            store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        for (const NoteRecord& r : notes)
            ASSERT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
        EXPECT_EQ(store.VmxClose(), kStoreOk);
    }

    void open()
    {
        ASSERT_TRUE(dataSet.OpenDataSetParms(fx.dataSetPath));
        ASSERT_TRUE(dataSet.OpenNoteFile(fx.system));
    }

    std::optional<NoteRecord> stored(std::int32_t number)
    {
        NoteRecord r;
        if (!records.ReadRecordByKey(std::to_string(number), r))
            return std::nullopt;
        return r;
    }

    // Every byte of every file in the data set folder, the record store's log included.
    std::vector<std::pair<std::string, std::string>> folderFiles() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fx.dataSetPath))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().filename().string(),
                                   TempDir::read(entry.path().string()));
        return files;
    }

    static NoteRecord note(std::int32_t number, const std::vector<NoteSection>& sections)
    {
        NoteRecord r;
        r.number = number;
        r.created = "20230101000000";
        r.fileKey = "00001";
        r.title = sections.empty() ? std::string() : sections.front().text;
        r.sectionCount = static_cast<std::int16_t>(sections.size());
        for (int i = 1; i <= static_cast<int>(sections.size()); ++i) {
            r.setSectionKind(i, sections[i - 1].kind);
            r.setSectionHasLinks(i, false);
            r.setSectionLabel(i, sections[i - 1].label);
            r.setSectionText(i, sections[i - 1].text);
        }
        return r;
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet;
    NoteSealer sealer;
    Records records;
};

} // namespace norvo::test
