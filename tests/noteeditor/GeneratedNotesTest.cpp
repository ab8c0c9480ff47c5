// Generated data sets must hold only what the program itself could have written: a note's
// title is what the editor makes of its first section when it saves, so opening and saving a
// generated note leaves it as it was.
#include "noteeditor/SectionStack.h"
#include "store/RecordStore.h"
#include "support/TempDir.h"
#include "testdata/TestDataGenerator.h"
#include "text/StoredText.h"

#include <gtest/gtest.h>

namespace norvo {
namespace {

TEST(GeneratedNotes, EveryTitleIsWhatTheEditorMakesOfSectionOne)
{
    test::TempDir dir;
    TestDataOptions options;
    options.notes = 300;
    options.files = 3;
    options.seed = 11;
    const std::string folder = dir.file("Gen");
    ASSERT_TRUE(TestDataGenerator(options).generate(folder).ok);

    RecordStore store;
    ASSERT_EQ(store.VmxOpen(folder + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    ASSERT_EQ(store.VmxBOF(), kStoreOk);
    std::string key, p1, p2;
    StoreRecord stored;
    int notes = 0;
    while (store.VmxGet(0, RecordStore::kGetNext, key, p1, p2, stored) == kStoreOk) {
        const NoteRecord record = NoteRecord::fromStoreRecord(stored);
        if (record.fileKey == kStylesFileKey)
            continue;
        ++notes;
        ASSERT_GE(record.sectionCount, 1) << record.number;
        EXPECT_EQ(CheckTitle(record.sectionText(1)), UnescapeDelims(record.title))
            << "record " << record.number;
    }
    EXPECT_GT(notes, 300);
}

} // namespace
} // namespace norvo
