/*
 * Reads an older record string into a NoteRecord. It starts from a cleared record and fills only
 * what the older form carries. The header (level-1 field 4) is a level-2 list that gives the
 * section count and two date texts. For the styles' file it also gives style data. The per-section
 * descriptors of field 5 are rebuilt into the current kind and link-flag lists. Unreadable numbers
 * become 0 rather than a refusal.
 */
#include "records/OlderRecordString.h"

#include "records/RecordString.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace norvo {

namespace {

// The leading number of a text, as the old number reader took it: blanks skipped, digits read
// up to the first other character, 0 when there are none. Values outside T read as 0.
template <typename T> T leadingNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
        return 0;
    return static_cast<T>(value);
}

} // namespace

bool ReadOlderRecordString(std::string_view text, NoteRecord& record, const StylePaths& styles)
{
    if (text.empty())
        return false;
    NoteRecord r;
    ClearRecord(r);
    const std::string header = GetField1(text, 4);

    r.number = leadingNumber<std::int32_t>(GetField1(text, 1));
    r.fileKey = GetField1(text, 3);
    r.sectionCount = leadingNumber<std::int16_t>(GetField2(header, 1));
    r.modified = StampFromDateText(GetField2(header, 2));
    r.created = StampFromDateText(GetField2(header, 4));
    // Only records of the styles' file take an origin from the style data. Every other record gets
    // its tree string with the style path turned back into an identifier.
    if (r.fileKey == kStylesFileKey) {
        const std::string styleData = GetField2(header, 5);
        if (!styleData.empty())
            r.origin = PutField2(styleData, 2, styleData);
    } else {
        r.treeString = TreeStringWithStyleId(GetField1(text, 6), styles);
    }

    const std::string descriptors = GetField1(text, 5);
    // Each descriptor entry gives one kind and one link flag. The lists follow the number of
    // entries, not the header's section count. For example, "Y 02" gives kind 2 and flag "-1",
    // while "1" gives kind 1 and flag "0".
    const long sections = CountFields2(descriptors);
    std::string kinds, links;
    for (long i = 1; i <= sections; ++i) {
        const std::string entry = GetField2(descriptors, i);
        std::string_view kindText(entry);
        if (kindText.size() > 2)
            kindText = kindText.substr(kindText.size() - 2);
        // The delimiter goes before every entry but the first, so n entries join with n-1
        // delimiters.
        if (i > 1) {
            kinds += kDelim2;
            links += kDelim2;
        }
        kinds += std::to_string(leadingNumber<std::int16_t>(kindText));
        links += !entry.empty() && entry.front() == 'Y' ? "-1" : "0";
    }
    r.sectionKinds = kinds;
    r.sectionLinkFlags = links;
    r.title = GetField1(text, 7);
    r.sectionLabels = GetField1(text, 8);
    r.sectionTexts = GetField1(text, 9);
    record = std::move(r);
    return true;
}

} // namespace norvo
