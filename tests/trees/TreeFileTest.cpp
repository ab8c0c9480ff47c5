/*
 * Tests the tree-list file format through encodeItems and decodeItems and through TreeList's save
 * and load. sampleItems sets every TreeItem property to a value other than its default, and fill
 * puts such items into a TreeList. The tests check a full round trip, the exact bytes for one
 * item, and refusal of cut-short, bit-flipped or inconsistent input, with a message and an empty
 * or untouched result. Further cases cover bytes after the list body, missing files, failed saves,
 * a symbolic link in place of the file, and differsFromFile.
 */
#include "trees/TreeFile.h"

#include "support/TempDir.h"
#include "trees/TreeList.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// Every property set to something other than its default, with data strings holding the
// delimiters, NUL and bytes that are not UTF-8.
std::vector<TreeItem> sampleItems()
{
    // The four items have levels 0, 1, 2 and 1. Item 1's value lies beyond the integers a double
    // holds exactly, and item 2 uses the largest int64 and a negative picture number.
    std::vector<TreeItem> items(4);
    items[0].text = "My Notes";
    items[0].data = "0\xFEZ2";
    items[0].sorted = true;
    items[0].expanded = true;
    items[0].bold = true;
    items[1].level = 1;
    items[1].text = "Caf\xC3\xA9 \xFF\xFE";
    items[1].data = std::string("17\xFEX\xFE\x00\xFF", 7);
    items[1].value = -9007199254740993LL;
    items[1].pictureNumber = 42;
    items[1].picture = 3;
    items[1].colour = 0xFF0000;
    items[1].selected = true;
    items[2].level = 2;
    items[2].text = "";
    items[2].data = "";
    items[2].value = INT64_MAX;
    items[2].checked = true;
    items[2].pictureNumber = -1;
    items[3].level = 1;
    items[3].text = std::string(70000, 'w'); // longer than a 16-bit length can say
    items[3].data = "99";
    return items;
}

void fill(TreeList& list, const std::vector<TreeItem>& items)
{
    // The list is emptied first and the buffer inserted at the top, and the final assertion checks
    // that the list then holds exactly the given items.
    list.clear();
    list.insertBuffer(TreeListBuffer(items), TreeList::Place::AtTop);
    for (std::size_t i = 0; i < items.size(); ++i) // buffers drop the selection; restore it
        list.setSelected(static_cast<int>(i), items[i].selected);
    ASSERT_EQ(list.items(), items);
}

std::uint32_t crcOf(std::string_view bytes)
{
    // This is zlib's crc32 started from 0 over the given bytes, the checksum the layout test
    // expects in the last four bytes of an encoded list.
    return static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    // Writes v low byte first over four bytes that already exist, so at + 4 must not pass the end
    // of bytes.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Changes bytes of a saved list and writes a checksum that fits again, so the change itself
// is what the decoder has to catch.
std::string withFreshChecksum(std::string bytes)
{
    // The last four bytes hold the CRC of all bytes before them, so the CRC is computed again over
    // the changed bytes.
    putU32(bytes, bytes.size() - 4, crcOf(std::string_view(bytes).substr(0, bytes.size() - 4)));
    return bytes;
}

TEST(TreeFile, SaveAndLoadKeepEveryProperty)
{
    TempDir dir;
    const std::string path = dir.file("Nrv00001");
    TreeList saved;
    fill(saved, sampleItems());
    saved.markChanged();
    ASSERT_TRUE(saved.save(path));
    // A successful save also sets the list's tag to a single backslash.
    EXPECT_EQ(saved.tag(), "\\");

    // The target list starts with its own item, a current index and the changed mark. Loading
    // replaces the items, brings back the saved selection, resets the current index to -1 and
    // clears the mark.
    TreeList loaded;
    loaded.addItem("old");
    loaded.setCurrentIndex(0);
    loaded.markChanged();
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.items(), sampleItems());
    EXPECT_EQ(loaded.selectedCount(), 1);
    EXPECT_EQ(loaded.selectedIndex(0), 1);
    EXPECT_EQ(loaded.currentIndex(), -1);
    EXPECT_FALSE(loaded.changed());
}

TEST(TreeFile, EmptyListRoundTrips)
{
    // out starts with one item, so the check shows that decoding an empty list leaves out empty.
    std::vector<TreeItem> out(1);
    ASSERT_TRUE(decodeItems(encodeItems({}), out));
    EXPECT_TRUE(out.empty());
}

// The layout in docs/formats.md, byte for byte, for one small item.
TEST(TreeFile, BytesAreTheDocumentedLayout)
{
    // One item with every fixed field set. The expected bytes are a 12-byte header and 39 bytes
    // for the item, followed by the checksum of those 51 bytes.
    std::vector<TreeItem> items(1);
    items[0].text = "Ab";
    items[0].data = "7";
    items[0].value = -2;
    items[0].pictureNumber = 11;
    items[0].picture = 1;
    items[0].colour = 0x0000FF;
    items[0].bold = true;
    items[0].expanded = true;

    std::string expected("NvTL\x01\x00\x00\x00\x01\x00\x00\x00", 12);
    expected += std::string("\x00\x00\x00\x00"                 // level
                            "\x05\x00\x00\x00"                 // flags: bold, expanded
                            "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF" // value
                            "\x0B\x00\x00\x00"                 // picture number
                            "\x01\x00\x00\x00"                 // picture
                            "\xFF\x00\x00\x00"                 // colour
                            "\x02\x00\x00\x00"
                            "Ab"
                            "\x01\x00\x00\x00"
                            "7",
                            39);
    // Four zero bytes reserve room for the checksum, which putU32 then fills.
    expected += std::string(4, '\0');
    putU32(expected, expected.size() - 4, crcOf(std::string_view(expected).substr(0, 51)));
    EXPECT_EQ(encodeItems(items), expected);
}

TEST(TreeFile, EveryTruncationFailsAndLeavesTheListAlone)
{
    TempDir dir;
    std::vector<TreeItem> small = sampleItems();
    small[3].text = "short"; // keep the file small enough to try every length
    const std::string whole = encodeItems(small);
    ASSERT_FALSE(whole.empty());

    TreeList list;
    list.addItem("kept");
    list.markChanged();
    const std::string path = dir.file("Nrv00002");
    // Each shorter prefix, from empty to one byte short, must fail with a message naming the path.
    // The list keeps its one item and its changed mark throughout, so load replaces the list only
    // once the whole file decodes.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        TempDir::writeTo(path, whole.substr(0, length));
        TreeFileResult result = list.load(path);
        ASSERT_FALSE(result) << length;
        EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
        ASSERT_EQ(list.count(), 1) << length;
        ASSERT_EQ(list.item(0).text, "kept");
        ASSERT_TRUE(list.changed());
        ASSERT_FALSE(TListIsValidBuffer(TListLoadBuffer(whole.substr(0, length)))) << length;
    }
    TempDir::writeTo(path, whole);
    EXPECT_TRUE(list.load(path));
}

TEST(TreeFile, EveryFlippedBitIsCaught)
{
    std::vector<TreeItem> small = sampleItems();
    small[3].text = "short";
    const std::string whole = encodeItems(small);
    // Flipping the lowest and then the highest bit of each byte in turn must make decodeItems fail
    // and leave out empty. This holds whether the change lands in the header, an item or the
    // checksum.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (int bit : {0, 7}) {
            std::string damaged = whole;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            std::vector<TreeItem> out;
            ASSERT_FALSE(decodeItems(damaged, out)) << "byte " << at << " bit " << bit;
            ASSERT_TRUE(out.empty());
        }
    }
}

TEST(TreeFile, RefusesWhatItCannotTrustEvenWithAMatchingChecksum)
{
    std::vector<TreeItem> one(1);
    one[0].text = "t";
    const std::string good = encodeItems(one);
    // Offsets: version at 4, item count at 8, level at 12, flags at 16, text length at 40.
    struct Case
    {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t width;
        const char* message;
    };
    // Each row gives a field's offset, the new value, the value's width in bytes and words the
    // error must contain. A count of two items in bytes that hold one, or a text length past the
    // end, is refused as not fitting or as cut short.
    const Case cases[] = {
        {"unknown version", 4, 2, 2, "version 2"},
        {"huge item count", 8, 0xFFFFFFFFu, 4, "cannot fit"},
        {"two items in room for one", 8, 2, 4, "cannot fit"},
        {"first item below the top", 12, 1, 4, "indent level"},
        {"unknown flag", 16, 0x100, 4, "unknown flags"},
        {"huge text length", 40, 0xFFFFFFF0u, 4, "cut short"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        for (std::size_t i = 0; i < c.width; ++i)
            bytes[c.at + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
        std::vector<TreeItem> out;
        TreeFileResult result = decodeItems(withFreshChecksum(bytes), out);
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.message.find(c.message), std::string::npos)
            << c.what << ": " << result.message;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(TreeFile, LevelsThatSkipAreRefused)
{
    std::vector<TreeItem> items(2);
    const std::string good = encodeItems(items);
    std::string bytes = good;
    // The second item starts after the first one's 36 fixed bytes and empty texts.
    putU32(bytes, 12 + 36, 2);
    std::vector<TreeItem> out;
    EXPECT_FALSE(decodeItems(withFreshChecksum(bytes), out));
    // encodeItems gives empty text when an item is more than one level deeper than the item before
    // it.
    items[1].level = 2;
    EXPECT_EQ(encodeItems(items), ""); // and never written
}

TEST(TreeFile, ListBodyCanBeFollowedByOtherBytes)
{
    const std::string body = encodeItems(sampleItems());
    const std::string file = body + "header\xFF"
                                    "0007NVX";
    std::vector<TreeItem> out;
    // Without the used pointer, trailing bytes make decoding fail. With the pointer, decoding
    // succeeds, reports how many bytes the list body took and returns the items.
    EXPECT_FALSE(decodeItems(file, out));
    std::size_t used = 0;
    ASSERT_TRUE(decodeItems(file, out, &used));
    EXPECT_EQ(used, body.size());
    EXPECT_EQ(out, sampleItems());

    used = 0;
    // TListLoadBuffer takes the same pointer, and encoding the buffer again gives back exactly the
    // body.
    TreeListBuffer buffer = TListLoadBuffer(file, &used);
    EXPECT_TRUE(TListIsValidBuffer(buffer));
    EXPECT_EQ(used, body.size());
    EXPECT_EQ(buffer.encode(), body);
}

TEST(TreeFile, MissingFileFailsAndLeavesTheListAlone)
{
    TempDir dir;
    TreeList list;
    list.addItem("kept");
    TreeFileResult result = list.load(dir.file("Nrv99999"));
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("Nrv99999"), std::string::npos);
    EXPECT_EQ(list.count(), 1);
    // Loading a directory path also fails, and TListLoadBufferFile on a missing file gives a
    // buffer that fails TListIsValidBuffer.
    EXPECT_FALSE(list.load(dir.path().string())); // a folder is no tree file
    EXPECT_FALSE(TListIsValidBuffer(TListLoadBufferFile(dir.file("Nrv99999"))));
}

TEST(TreeFile, FailedSaveKeepsTheOldFileAndTheChangedMark)
{
    TempDir dir;
    const std::string path = dir.file("Nrv00001");
    TreeList list;
    list.addItem("first");
    ASSERT_TRUE(list.save(path));
    const std::string before = TempDir::read(path);

    list.addChild(0, "second");
    list.markChanged();
    // failAfter(10) makes this save fail. The file on disk keeps its earlier one-item contents,
    // and the list stays marked changed.
    AtomicFile::Result result = list.save(path, AtomicFile::failAfter(10));
    EXPECT_FALSE(result);
    EXPECT_TRUE(list.changed());
    EXPECT_EQ(TempDir::read(path), before);

    TreeListBuffer fromDisk = TListLoadBufferFile(path);
    ASSERT_EQ(fromDisk.size(), 1u);
    EXPECT_EQ(fromDisk.items()[0].text, "first");
}

} // namespace

namespace {

TEST(TreeFile, ALinkInThePlaceOfATreeFileIsNeverWrittenThrough)
{
    // The tree file's name is a symbolic link to another file. writeTreeFile fails with ELOOP, and
    // both the link and the linked file's contents stay as they were.
    TempDir dir;
    const std::string outside = dir.write("outside", "someone else's file");
    std::filesystem::create_symlink(outside, dir.file("Nrv00001"));
    const std::vector<TreeItem> items{TreeItem{}};
    const AtomicFile::Result written = writeTreeFile(dir.file("Nrv00001"), items);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error, ELOOP);
    EXPECT_EQ(TempDir::read(outside), "someone else's file");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Nrv00001")));
}

} // namespace

TEST(TreeFile, TheListKnowsWhetherItsFileWouldComeOutDifferent)
{
    TempDir dir;
    const std::string path = dir.file("Nrv00003");
    // A new three-level list has no saved state yet, so it differs until the first save.
    TreeList list;
    list.addItem("root");
    list.addChild(0, "folder");
    list.addChild(1, "note");
    EXPECT_TRUE(list.differsFromFile());
    ASSERT_TRUE(list.save(path));
    EXPECT_FALSE(list.differsFromFile());

    // The current item is no part of the file; opening a folder and selecting an item are.
    EXPECT_TRUE(list.setCurrentIndex(2));
    EXPECT_FALSE(list.differsFromFile());
    list.setExpanded(1, true);
    EXPECT_TRUE(list.differsFromFile());
    ASSERT_TRUE(list.save(path));
    list.setSelected(2, true);
    EXPECT_TRUE(list.differsFromFile());

    // A save that fails leaves the difference; a load ends it.
    EXPECT_FALSE(list.save(dir.file("missing/folder/Nrv00003")));
    EXPECT_TRUE(list.differsFromFile());
    // The load also drops the selection made after the last save, since the file on disk holds no
    // selected item.
    ASSERT_TRUE(list.load(path));
    EXPECT_FALSE(list.differsFromFile());
    EXPECT_FALSE(list.item(2).selected);

    // A selection cleared and made again on the same items changes nothing the file keeps.
    list.setSelected(1, true);
    ASSERT_TRUE(list.save(path));
    // Clearing the selection and selecting item 1 again brings back the saved state, while adding
    // item 2 to the selection makes the list differ again.
    list.clearSelection();
    EXPECT_TRUE(list.differsFromFile());
    list.setSelected(1, true);
    EXPECT_FALSE(list.differsFromFile());
    list.setSelected(2, true);
    EXPECT_TRUE(list.differsFromFile());
}
