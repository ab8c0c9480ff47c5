// Bookmark stores are other programs' files. The first byte picks the reader (bookmark HTML,
// Opera hotlist, Chromium JSON); whatever follows, the reader returns and folders nest no deeper
// than the cap.
#include "FuzzCheck.h"
#include "imports/BookmarkReaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<norvo::BookmarkEntry> entries;
    switch (data[0] % 3) {
    case 0:
        entries = norvo::ParseNetscapeBookmarks(text);
        break;
    case 1:
        entries = norvo::ParseOperaHotlist(text);
        break;
    default:
        // A refused file is fine; what it read so far must still keep the cap.
        (void)norvo::ParseChromiumBookmarks(text, "Bookmarks", entries);
        break;
    }
    for (const norvo::BookmarkEntry& entry : entries)
        NORVO_FUZZ_CHECK(entry.folders.size() <= norvo::kMaxBookmarkDepth);
    return 0;
}
