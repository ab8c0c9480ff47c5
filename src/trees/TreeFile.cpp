/*
 * Encodes a tree list as one little-endian byte string, decodes it back, and reads and writes tree
 * files in that form. encodeItems checks the levels and sizes the string exactly from each item's
 * fixed part and two texts. It then writes the header, the items and a CRC-32 of everything before
 * it through Out. decodeItems walks the same layout with In, checking the room left before every
 * read, the level order and the flags, and compares the checksum before it hands the items over.
 * readTreeFile maps the file, or reads it to its end, and passes the bytes to decodeItems;
 * writeTreeFile encodes and hands the bytes to AtomicFile.
 */
#include "trees/TreeFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace norvo {

namespace {

// The first four bytes of every saved list; decodeItems refuses any other start before reading
// further.
constexpr char kMagic[4] = {'N', 'v', 'T', 'L'};
// 4 magic bytes, then 2 for the version, 2 reserved (written as 0 and required to be 0 on read)
// and 4 for the count: 12 in all.
constexpr std::size_t kHeaderBytes = 12;    // magic, version, reserved, item count
// Level 4, flags 4, value 8, picture number 4, picture 4, colour 4, and the two 4-byte text
// lengths: 4+4+8+4+4+4+4+4 = 36.
constexpr std::size_t kItemFixedBytes = 36; // everything of an item but its two texts
constexpr std::size_t kChecksumBytes = 4;

// Bits of the item's flag word; decodeItems refuses a word with any bit outside kKnownFlags rather
// than dropping it.
constexpr std::uint32_t kBold = 1u << 0;
constexpr std::uint32_t kSorted = 1u << 1;
constexpr std::uint32_t kExpanded = 1u << 2;
constexpr std::uint32_t kSelected = 1u << 3;
constexpr std::uint32_t kChecked = 1u << 4;
constexpr std::uint32_t kKnownFlags = kBold | kSorted | kExpanded | kSelected | kChecked;

// zlib's CRC-32 over the bytes, started from the initial value crc32_z gives for no data; crc32_z
// takes a size_t length, so large inputs are covered whole.
std::uint32_t checksum(std::string_view bytes)
{
    return static_cast<std::uint32_t>(::crc32_z(
        ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Little-endian writer into a string that was sized beforehand, so encoding 100,000 items
// never reallocates.
class Out
{
public:
    explicit Out(std::string& bytes) : m_bytes(bytes) {}

    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void raw(std::string_view s) { m_bytes.append(s); }
    // A 32-bit byte count, then the bytes; encodeItems has already refused texts longer than
    // UINT32_MAX, so the cast does not cut the length.
    void text(std::string_view s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        raw(s);
    }

private:
    // Appends the low `width` bytes of v, least significant first: put(0x0102, 2) appends 0x02
    // then 0x01.
    void put(std::uint64_t v, int width)
    {
        char b[8];
        for (int i = 0; i < width; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        m_bytes.append(b, static_cast<std::size_t>(width));
    }

    std::string& m_bytes;
};

// Little-endian reader that never reads past its input; the caller checks the room first.
class In
{
public:
    explicit In(std::string_view bytes) : m_bytes(bytes) {}

    // Bytes not yet consumed; get and raw do not look at it, so each caller compares it with the
    // width it is about to read.
    std::size_t left() const { return m_bytes.size() - m_pos; }
    std::size_t position() const { return m_pos; }

    // Assembles `width` bytes least significant first: bytes 02 01 with width 2 give 0x0102.
    std::uint64_t get(int width)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += static_cast<std::size_t>(width);
        return v;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::uint64_t u64() { return get(8); }
    std::string_view raw(std::size_t size)
    {
        // A view into the input, not a copy; it is valid only as long as the bytes given to the
        // constructor.
        std::string_view s = m_bytes.substr(m_pos, size);
        m_pos += size;
        return s;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// Items are counted from 1 in messages: index 0 is reported as "item 1".
std::string itemFailure(std::size_t index, const char* what)
{
    return "item " + std::to_string(index + 1) + ": " + what;
}

} // namespace

// Starting from -1 allows only level 0 for the first item; after that a level may rise by at most
// one and fall by any amount: levels 0,1,2,0 pass, 0,2 fail.
bool wellFormedLevels(std::span<const TreeItem> items)
{
    int previous = -1;
    for (const TreeItem& item : items) {
        if (item.level < 0 || item.level > previous + 1)
            return false;
        previous = item.level;
    }
    return true;
}

std::string encodeItems(std::span<const TreeItem> items)
{
    // The empty result stands for refusal; decodeItems never accepts it, since it needs at least
    // the 12 header bytes.
    if (!wellFormedLevels(items) || items.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    // The exact final size, so the reserve is the only allocation: two items with texts of 3 and 5
    // bytes and empty data take 12 + 4 + 2*36 + 3 + 5 = 96 bytes.
    std::size_t total = kHeaderBytes + kChecksumBytes;
    for (const TreeItem& item : items) {
        if (item.text.size() > UINT32_MAX || item.data.size() > UINT32_MAX)
            return {};
        total += kItemFixedBytes + item.text.size() + item.data.size();
    }

    std::string bytes;
    bytes.reserve(total);
    Out out(bytes);
    out.raw(std::string_view(kMagic, sizeof kMagic));
    out.u16(kTreeFileVersion);
    out.u16(0);
    out.u32(static_cast<std::uint32_t>(items.size()));
    for (const TreeItem& item : items) {
        std::uint32_t flags = (item.bold ? kBold : 0) | (item.sorted ? kSorted : 0) |
                              (item.expanded ? kExpanded : 0) | (item.selected ? kSelected : 0) |
                              (item.checked ? kChecked : 0);
        // Level and the picture fields go out as their 32-bit two's-complement bits and are cast
        // back on read; the level is not negative here, since wellFormedLevels passed.
        out.u32(static_cast<std::uint32_t>(item.level));
        out.u32(flags);
        out.u64(static_cast<std::uint64_t>(item.value));
        out.u32(static_cast<std::uint32_t>(item.pictureNumber));
        out.u32(static_cast<std::uint32_t>(item.picture));
        out.u32(item.colour);
        out.text(item.text);
        out.text(item.data);
    }
    // The checksum covers every byte written so far, the header included, and is the last thing
    // written.
    out.u32(checksum(bytes));
    return bytes;
}

TreeFileResult decodeItems(std::string_view bytes, std::vector<TreeItem>& out, std::size_t* used)
{
    In in(bytes);
    // The whole header must be present before anything is read; the magic is compared in place.
    if (in.left() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return TreeFileResult::failure("not a saved tree list");
    in.raw(sizeof kMagic);
    const std::uint16_t version = in.u16();
    if (version != kTreeFileVersion)
        return TreeFileResult::failure("format version " + std::to_string(version) +
                                       " is not one this program reads");
    if (in.u16() != 0)
        return TreeFileResult::failure("damaged header");
    // The count is bounded before the reserve: it may exceed neither INT_MAX nor the number of
    // 36-byte fixed parts that fit in the bytes left once 4 are set aside for the checksum. With
    // 100 bytes left, at most (100 - 4) / 36 = 2 items.
    const std::uint32_t count = in.u32();

    // A garbled count must not reserve gigabytes: every item takes at least its fixed part.
    if (count > static_cast<std::uint32_t>(INT_MAX) ||
        count > (in.left() - std::min(in.left(), kChecksumBytes)) / kItemFixedBytes)
        return TreeFileResult::failure("cut short or damaged: " + std::to_string(count) +
                                       " items cannot fit");

    // Each item is made where it is filled in: a million items are touched once, not twice.
    std::vector<TreeItem> items;
    // The bound on count keeps this reserve within what the input could hold.
    items.reserve(count);
    int previousLevel = -1;
    // Items are built in a local vector and given to `out` only after the checksum matches, so
    // every early return leaves `out` as it was.
    for (std::size_t i = 0; i < count; ++i) {
        if (in.left() < kItemFixedBytes)
            return TreeFileResult::failure(itemFailure(i, "cut short"));
        TreeItem& item = items.emplace_back();
        const std::uint32_t level = in.u32();
        // Compared as unsigned against previousLevel + 1: the first item must be at level 0, and a
        // huge level from garbled bytes fails here before the cast to int.
        if (level > static_cast<std::uint32_t>(previousLevel + 1))
            return TreeFileResult::failure(itemFailure(i, "indent level out of order"));
        item.level = static_cast<int>(level);
        previousLevel = item.level;
        const std::uint32_t flags = in.u32();
        if (flags & ~kKnownFlags)
            return TreeFileResult::failure(itemFailure(i, "unknown flags"));
        item.bold = flags & kBold;
        item.sorted = flags & kSorted;
        item.expanded = flags & kExpanded;
        item.selected = flags & kSelected;
        item.checked = flags & kChecked;
        item.value = static_cast<std::int64_t>(in.u64());
        item.pictureNumber = static_cast<std::int32_t>(in.u32());
        item.picture = static_cast<std::int32_t>(in.u32());
        item.colour = in.u32();
        // The item text, then its data, each a 4-byte length and that many bytes; the length is
        // checked against the bytes left before they are taken.
        for (std::string* text : {&item.text, &item.data}) {
            if (in.left() < 4)
                return TreeFileResult::failure(itemFailure(i, "cut short"));
            const std::uint32_t length = in.u32();
            if (length > in.left())
                return TreeFileResult::failure(itemFailure(i, "cut short"));
            // The text is copied out of the input, so the items outlive a mapped buffer.
            text->assign(in.raw(length));
        }
    }

    if (in.left() < kChecksumBytes)
        return TreeFileResult::failure("cut short before the checksum");
    const std::size_t end = in.position();
    // The checksum covers only the bytes up to the list's end, so with `used` the bytes that
    // follow do not affect it.
    if (in.u32() != checksum(bytes.substr(0, end)))
        return TreeFileResult::failure("damaged: the checksum does not match");
    // With `used` the position just after the checksum is reported; without it any byte after the
    // checksum is a failure.
    if (used)
        *used = in.position();
    else if (in.left() != 0)
        return TreeFileResult::failure("unexpected bytes after the saved list");

    out = std::move(items);
    return {};
}

TreeFileResult readTreeFile(const std::string& path, std::vector<TreeItem>& out)
{
    // Builds its message from errno, so it must be called while errno still holds the code of the
    // failing call.
    const auto systemFailure = [&](const char* step) {
        return TreeFileResult::failure(std::string(step) + " " + path + ": " +
                                       std::strerror(errno));
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure("Cannot open");
    struct stat st
    {
    };
    // A directory is reported as EISDIR and any other non-regular file as EINVAL; the code is kept
    // across close, which can change errno, and restored for systemFailure.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        const int error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return systemFailure("Cannot read");
    }
    // A tree of a million notes is tens of megabytes: mapped, its pages come straight from the
    // page cache instead of being zeroed and copied into a buffer first. Tree files are only
    // ever replaced whole (AtomicFile), so the mapped file cannot shrink under the reader; only
    // a foreign program cutting it short in place could fault, as with the record file's map.
    const auto size = static_cast<std::size_t>(st.st_size);
    // An empty file is not mapped (mmap refuses a zero length); it takes the read path, where
    // decodeItems refuses it as too short for a header.
    if (size > 0) {
        // MAP_POPULATE asks for the pages to be faulted in at once; the descriptor is closed as
        // soon as the map exists, since the mapping stays valid without it.
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            ::close(fd);
            TreeFileResult decoded =
                decodeItems(std::string_view(static_cast<const char*>(mapped), size), out);
            ::munmap(mapped, size);
            if (!decoded)
                decoded.message = "Cannot load tree file " + path + ": " + decoded.message;
            return decoded;
        }
    }
    // Where it cannot be mapped it is read; the size is then only a hint: a file that grows or
    // shrinks while it is read is read to its end.
    std::string bytes;
    // Starts at the size fstat reported; whenever the buffer is full it grows by 64 KiB, and
    // reading goes on until read returns 0.
    bytes.resize(size);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() + 65536);
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            // The message is built before close, while errno is still the read's.
            TreeFileResult failed = systemFailure("Cannot read");
            ::close(fd);
            return failed;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unused tail of the last growth.
    bytes.resize(done);

    TreeFileResult decoded = decodeItems(bytes, out);
    if (!decoded)
        decoded.message = "Cannot load tree file " + path + ": " + decoded.message;
    return decoded;
}

AtomicFile::Result writeTreeFile(const std::string& path, std::span<const TreeItem> items,
                                 AtomicFile::WriteFunction writer)
{
    // encodeItems returns empty only when it refuses the items, since any encoding holds at least
    // the header and the checksum.
    std::string bytes = encodeItems(items);
    if (bytes.empty())
        return {false, EINVAL, "Cannot write " + path + ": the items do not form a tree"};
    return AtomicFile::write(path, bytes, std::move(writer), AtomicFile::Links::Refuse);
}

} // namespace norvo
