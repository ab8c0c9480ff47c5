/*
 * Writes a NoteRecord as a "V51" record string and reads one back; StringToRecord hands any other
 * first field to ReadOlderRecordString. Writing walks fields 8 to 24 in order. It moves a large or
 * byte-255 body into field 25, and any other text holding byte 255 into the triples of field 26.
 * Reading splits on byte 255 and parses the fixed positions. It then converts the tree string and
 * lays the decoded fields 25 and 26 over what was read. Field 12's style identifier goes out as a
 * path and comes back as an identifier through StylePaths.
 */
#include "records/RecordString.h"

#include "records/BodyCodec.h"
#include "records/OlderRecordString.h"
#include "text/StoredText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

namespace norvo {

namespace {

constexpr int kBodyField = 21;
constexpr int kPackedBodyField = 25;
constexpr int kEncodedFieldsField = 26;

// The text fields of the record by number; nullptr for the number fields.
template <typename Record> auto textField(Record& r, int n) -> decltype(&r.created)
{
    switch (n) {
    case 8:
        return &r.created;
    case 9:
        return &r.modified;
    case 10:
        return &r.lastLink;
    case 11:
        return &r.fileKey;
    case 12:
        return &r.treeString;
    case 13:
        return &r.origin;
    case 14:
        return &r.title;
    case 15:
        return &r.reminder;
    case 16:
        return &r.reserved16;
    case 18:
        return &r.sectionKinds;
    case 19:
        return &r.sectionLinkFlags;
    case 20:
        return &r.sectionLabels;
    case 21:
        return &r.sectionTexts;
    case 22:
        return &r.reserved22;
    case 23:
        return &r.reserved23;
    case 24:
        return &r.reserved24;
    default:
        return nullptr;
    }
}

// There is always at least one field: "" gives one empty view, and n delimiters give n+1 fields.
// The views point into `text`, so it must outlive them.
std::vector<std::string_view> splitFields(std::string_view text, char dlm)
{
    std::vector<std::string_view> fields;
    fields.reserve(26);
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(dlm, begin);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(begin));
            return fields;
        }
        fields.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// A decimal number as a record string writes it; a leading blank (the sign position of the old
// number-to-text conversion) and an empty text (0) are accepted as well.
template <typename T> bool parseNumber(std::string_view text, T& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) {
        out = 0;
        return true;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole trimmed text and fit T. "12x" is refused, and so is 40000 for
    // a 16-bit field.
    if (ec != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

// Unlike parseNumber, an empty text is no identifier here, so an "X" tree string with an empty
// subfield 3 goes out with an empty path.
bool parseStyleId(std::string_view text, long& id)
{
    std::int32_t value = 0;
    if (text.empty() || !parseNumber(text, value))
        return false;
    id = value;
    return true;
}

void appendNumber(std::string& out, std::int64_t value)
{
    // Any int64 fits in 20 characters, sign included, so the buffer cannot overflow and the error
    // code is ignored.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

} // namespace

std::string TreeStringWithStylePath(const std::string& treeString, const StylePaths& styles)
{
    if (GetField2(treeString, 2) != "X")
        return treeString;
    long id = 0;
    std::string path;
    if (parseStyleId(GetField2(treeString, 3), id))
        path = styles.stylePath(id);
    return PutField2(treeString, 3, EscapeDelims(path));
}

std::string TreeStringWithStyleId(const std::string& treeString, const StylePaths& styles)
{
    if (GetField2(treeString, 2) != "X")
        return treeString;
    std::string path = UnescapeDelims(GetField2(treeString, 3));
    // An empty path gives 0 without a lookup.
    long id = path.empty() ? 0 : styles.styleEndingWith(path);
    return PutField2(treeString, 3, std::to_string(id));
}

std::string RecordToString(const NoteRecord& record, const StylePaths& styles)
{
    // For example, a 25000-byte body without byte 255 travels in field 21, while one of 25001
    // bytes is packed.
    const bool packBody = record.sectionTexts.size() >= kPackBodyFrom ||
                          record.sectionTexts.find(kDelim1) != std::string::npos;
    std::string encodedFields; // field 26

    std::string out;
    out.reserve(256 + record.title.size() + record.sectionLabels.size() +
                (packBody ? kPackedBodyNotice.size() : record.sectionTexts.size()));
    // Record field 2 is skipped here, so string fields 3 to 7 hold record fields 3 to 7.
    out += kRecordStringVersion;
    out += kDelim1;
    appendNumber(out, record.number);
    for (std::int64_t n :
         {std::int64_t{record.icon}, std::int64_t{record.flags}, std::int64_t{record.messageNumber},
          std::int64_t{record.reserved6}, std::int64_t{record.reserved7}}) {
        out += kDelim1;
        appendNumber(out, n);
    }
    for (int n = 8; n <= 24; ++n) {
        out += kDelim1;
        if (n == 17) {
            appendNumber(out, record.sectionCount);
            continue;
        }
        const std::string& text = *textField(record, n);
        // The packed check comes first, so a packed body never goes into field 26.
        if (n == kBodyField && packBody) {
            out += kPackedBodyNotice;
        } else if (text.find(kDelim1) != std::string::npos) {
            if (!encodedFields.empty())
                encodedFields += kDelim2;
            encodedFields += std::to_string(n);
            encodedFields += kDelim2;
            encodedFields += std::to_string(text.size());
            encodedFields += kDelim2;
            encodedFields += EncodeSixBit(text);
        } else if (n == 12) {
            out += TreeStringWithStylePath(text, styles);
        } else {
            out += text;
        }
    }
    // Field 25 is written, empty when not packed, whenever field 26 follows, so that field 26
    // stays in position 26.
    if (packBody || !encodedFields.empty()) {
        out += kDelim1;
        if (packBody)
            out += EncodeBody(record.sectionTexts);
    }
    if (!encodedFields.empty()) {
        out += kDelim1;
        out += encodedFields;
    }
    return out;
}

bool StringToRecord(std::string_view text, NoteRecord& record, const StylePaths& styles)
{
    if (text.empty())
        return false;
    std::vector<std::string_view> fields = splitFields(text, kDelim1);
    if (fields[0] != kRecordStringVersion)
        return ReadOlderRecordString(text, record, styles);
    // n counts from 1. Fields beyond the string read as empty, so a shorter string gives 0 or
    // empty for the rest.
    auto field = [&](int n) -> std::string_view {
        return static_cast<size_t>(n) <= fields.size() ? fields[n - 1] : std::string_view();
    };

    NoteRecord r;
    if (!parseNumber(field(2), r.number) || !parseNumber(field(3), r.icon) ||
        !parseNumber(field(4), r.flags) || !parseNumber(field(5), r.messageNumber) ||
        !parseNumber(field(6), r.reserved6) || !parseNumber(field(7), r.reserved7) ||
        !parseNumber(field(17), r.sectionCount))
        return false;
    for (int n = 8; n <= 24; ++n) {
        // When the body is packed, this copies the notice into sectionTexts. DecodeBody below
        // replaces it.
        if (n != 17)
            textField(r, n)->assign(field(n));
    }
    r.treeString = TreeStringWithStyleId(r.treeString, styles);

    // An empty field 25 means the body was not packed, and field 21 stands.
    if (!field(kPackedBodyField).empty() && !DecodeBody(field(kPackedBodyField), r.sectionTexts))
        return false;

    std::string_view encoded = field(kEncodedFieldsField);
    if (!encoded.empty()) {
        std::vector<std::string_view> parts = splitFields(encoded, kDelim2);
        if (parts.size() % 3 != 0)
            return false;
        for (size_t i = 0; i < parts.size(); i += 3) {
            int n = 0;
            std::int32_t length = 0;
            std::string* target = nullptr;
            // A number field, an unknown field number or a negative length refuses the whole
            // string.
            if (!parseNumber(parts[i], n) || !(target = textField(r, n)) ||
                !parseNumber(parts[i + 1], length) || length < 0 ||
                !DecodeSixBit(parts[i + 2], *target))
                return false;
            // The six-bit form rounds up to whole groups of 3 bytes with blank padding.
            size_t wanted = static_cast<size_t>(length);
            // For example, a length of 10 decodes to 12 bytes and is cut back to 10. Decoded text
            // shorter than the length, or more than 2 bytes over it, is refused.
            if (wanted > target->size() || target->size() - wanted > 2)
                return false;
            target->resize(wanted);
        }
    }
    // `record` is only assigned here, so every refusal above leaves it untouched.
    record = std::move(r);
    return true;
}

} // namespace norvo
