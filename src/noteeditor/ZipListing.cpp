/*
 * Turns a ZIP archive into tab-aligned text lines for a note, using libzip. A first pass stats
 * every entry, measures its name through the caller's callback, drops entries it cannot stat or
 * name, or whose width is not positive, and records the widest width. A second pass needs that
 * widest width to compute each line's tab count. The archive is opened read-only and discarded on
 * every return through the unique_ptr.
 */
#include "noteeditor/ZipListing.h"

#include "text/Utf8.h"
#include "time/DateFormat.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>
#include <zip.h>

namespace norvo {

namespace {

struct ZipCloser
{
    // Discarding rather than closing: nothing was changed, so nothing needs writing back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct Entry
{
    std::string name;
    int width = 0;
    std::string date;
    std::string size;
};

std::string entryDate(const zip_stat_t& st)
{
    if (!(st.valid & ZIP_STAT_MTIME))
        return {};
    std::tm local{};
    if (!localtime_r(&st.mtime, &local))
        return {};
    // Only the calendar day is kept; the time of day is zeroed before formatting.
    const LocalDateTime moment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
    std::string date = FormatDate(moment, "Short Date");
    // Characters, not bytes: a locale's date may hold non-ASCII month names.
    if (utf8CharacterCount(date) < 10)
        date.insert(0, "  ");
    return date;
}

} // namespace

std::string ListZipFile(const std::string& path, const NameWidth& nameWidth, int tabWidth)
{
    int error = 0;
    const std::unique_ptr<zip_t, ZipCloser> archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (!archive)
        return {};

    // With no entries, the loop does not run and the result is empty text.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<Entry> entries;
    int widest = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || st.name == nullptr)
            continue;
        Entry entry;
        entry.name = st.name;
        // Without a callback every width is 0, so every entry is skipped.
        entry.width = nameWidth ? nameWidth(entry.name) : 0;
        if (entry.width <= 0)
            continue;
        widest = std::max(widest, entry.width);
        entry.date = entryDate(st);
        entry.size = (st.valid & ZIP_STAT_SIZE) ? FormatNumber(st.size, "#,##0") : std::string();
        entries.push_back(std::move(entry));
    }

    std::string text;
    for (const Entry& entry : entries) {
        // Whole-number arithmetic puts the date on the first tab stop past the widest name. A
        // pane without a tab width would divide by zero; one tab keeps the columns readable.
        int tabs = 1;
        if (tabWidth > 0)
            tabs = ((widest / tabWidth + 1) * tabWidth - entry.width) / tabWidth + 1;
        if (!text.empty())
            text += "\r\n";
        text += entry.name;
        text.append(static_cast<size_t>(std::max(tabs, 1)), '\t');
        text += entry.date;
        text += '\t';
        text += entry.size;
    }
    return text;
}

} // namespace norvo
