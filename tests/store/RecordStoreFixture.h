#pragma once
// A store in a temporary folder with note records, for the store's own tests.

#include "store/IndexedWords.h"
#include "store/RecordStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace norvo::test {

inline const std::string kPassword(kDefaultStorePassword);

// A note record of the current layout with the fields the store looks at.
inline StoreRecord note(int number, const std::string& title, const std::string& body = {},
                        const std::string& created = "20240101120000",
                        const std::string& modified = {}, const std::string& stamp = {},
                        int flags = 0)
{
    StoreRecord r;
    r.fields.resize(24);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 17})
        r.setField(n, 0);
    r.setField(1, number);
    r.setField(4, flags);
    r.setField(8, created);
    r.setField(9, modified);
    r.setField(11, "00001");
    r.setField(14, title);
    r.setField(15, stamp);
    r.setField(17, 1);
    r.setField(21, body);
    return r;
}

inline std::string keyOf(int number)
{
    return std::to_string(number);
}

class RecordStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { m_base = m_dir.file("Nrv"); }

    void create(std::string_view descriptor = kNoteDescriptor)
    {
        ASSERT_EQ(RecordStore::VmxCreate(m_base, descriptor, kPassword), kStoreOk);
    }
    void openStore(RecordStore& store, int mode = RecordStore::kOpenUpdate)
    {
        ASSERT_EQ(store.VmxOpen(m_base, mode, kPassword), kStoreOk) << store.lastErrorDetail();
    }
    void put(RecordStore& store, const StoreRecord& record)
    {
        ASSERT_EQ(store.VmxPut(keyOf(static_cast<int>(record.field(1).number())), record), kStoreOk)
            << store.lastErrorDetail();
    }

    // Every record key met walking `index` from the start with the given next-read mode.
    static std::vector<std::string> walk(RecordStore& store, int index,
                                         int mode = RecordStore::kGetNext)
    {
        std::vector<std::string> keys;
        std::string key, p1, p2;
        StoreRecord record;
        EXPECT_EQ(store.VmxBOF(), kStoreOk);
        StoreStatus status;
        while ((status = store.VmxGet(index, mode, key, p1, p2, record)) == kStoreOk) {
            EXPECT_EQ(keyOf(static_cast<int>(record.field(1).number())), key);
            keys.push_back(key);
        }
        EXPECT_EQ(status, kStoreNotFound);
        return keys;
    }

    static std::vector<std::string> search(RecordStore& store, const std::string& query)
    {
        std::vector<std::string> keys;
        EXPECT_EQ(store.ftsQuery(query, keys), kStoreOk) << store.lastErrorDetail();
        return keys;
    }

    // Runs SQL straight on one of the store's files, as damage or a crash would leave it.
    static void tamper(const std::string& path, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(recordstore::RegisterWordTokenizer(db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    TempDir m_dir;
    std::string m_base;
};

} // namespace norvo::test
