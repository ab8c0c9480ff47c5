/*
 * Turns a descriptor string into a list of field specs and uses that list both ways: pack writes a
 * record's values as bytes, and the unpack family reads them back. parse walks the text once,
 * filling m_fields and the 1-based numbers of the indexed fields. The readers share unpackFields,
 * which reports where it stopped, so unpack can check for leftover bytes and unpackLeading can
 * stop early. leadingSize makes the same walk without copying values.
 */
#include "store/RecordDescriptor.h"

#include "store/RecordStoreStatus.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace norvo {

namespace {

// Generous bounds that no real layout comes near; they keep a hostile descriptor (read from a
// damaged file) from asking for absurd widths.
constexpr int kMaxFields = 4096;
constexpr int kMaxWidth = 1 << 20;

// Reads decimal digits at `at` and gives up as soon as the value passes kMaxWidth, so n cannot
// overflow. At least one digit and a value above zero are needed, so "$*0" and "$*" both fail,
// while "X14$" yields 14.
bool readNumber(std::string_view text, size_t& at, int& value)
{
    size_t start = at;
    long long n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        n = n * 10 + (text[at] - '0');
        if (n > kMaxWidth)
            return false;
        ++at;
    }
    value = static_cast<int>(n);
    return at > start && value > 0;
}

void appendLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    // Least significant byte first; a negative value keeps its two's complement low bytes, so -1
    // packed into two bytes is FF FF.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t readLittleEndian(std::string_view bytes, size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

void appendLength(std::string& out, std::uint64_t length)
{
    // Seven bits per byte, low group first, with the top bit set on every byte but the last: 300
    // becomes AC 02, and 0 a single 00.
    do {
        unsigned char byte = length & 0x7F;
        length >>= 7;
        if (length)
            byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (length);
}

bool readLength(std::string_view bytes, size_t& at, std::uint64_t& length)
{
    length = 0;
    // At most ten bytes (shifts 0 to 63) are read; running out of bytes, or a continuation bit on
    // the tenth byte, fails.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size())
            return false;
        auto byte = static_cast<unsigned char>(bytes[at++]);
        length |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

std::string describeField(int n)
{
    return "field " + std::to_string(n);
}

} // namespace

std::optional<RecordDescriptor> RecordDescriptor::parse(std::string_view text)
{
    RecordDescriptor d;
    d.m_text = std::string(text);
    size_t at = 0;
    while (at < text.size()) {
        StoreFieldSpec spec;
        if (text[at] == 'X') {
            ++at;
            if (!readNumber(text, at, spec.indexKeyLength))
                return std::nullopt;
        }
        // An X must be followed by a type letter: "X5" at the very end has no field to mark and
        // fails.
        if (at >= text.size())
            return std::nullopt;
        char c = text[at++];
        if (c == '&') {
            spec.type = StoreFieldType::Int32;
        } else if (c == '%') {
            spec.type = StoreFieldType::Int16;
        } else if (c == '$') {
            spec.type = StoreFieldType::Text;
            // A '*' right after '$' turns the free text into a fixed one, so "$*5" gives a
            // FixedText of width 5.
            if (at < text.size() && text[at] == '*') {
                ++at;
                if (!readNumber(text, at, spec.width))
                    return std::nullopt;
                spec.type = StoreFieldType::FixedText;
            }
        } else {
            return std::nullopt;
        }
        // An index orders by text; an indexed number would sort as bytes, which nobody wants.
        if (spec.indexKeyLength && spec.type != StoreFieldType::Text &&
            spec.type != StoreFieldType::FixedText)
            return std::nullopt;
        d.m_fields.push_back(spec);
        // Numbers count from 1, the field's position after the push: "X14$&" gives a Text and an
        // Int32 field, with indexed fields {1}.
        if (spec.indexKeyLength)
            d.m_indexed.push_back(static_cast<int>(d.m_fields.size()));
        // The bound is checked after the push, so it is the 4097th field that rejects a
        // descriptor.
        if (d.m_fields.size() > static_cast<size_t>(kMaxFields))
            return std::nullopt;
    }
    if (d.m_fields.empty())
        return std::nullopt;
    return d;
}

int RecordDescriptor::indexKeyLength(int fieldNumber) const
{
    // A number outside 1..fieldCount answers 0, the same as a field without an index.
    if (fieldNumber < 1 || fieldNumber > fieldCount())
        return 0;
    return m_fields[fieldNumber - 1].indexKeyLength;
}

StoreStatus RecordDescriptor::pack(const StoreRecord& record, std::string& out,
                                   std::string* why) const
{
    auto fail = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return kStoreBadRecord;
    };
    if (record.fields.size() != m_fields.size())
        return fail("the record has " + std::to_string(record.fields.size()) +
                    " fields, the layout " + std::to_string(m_fields.size()));
    // Bytes are appended field by field, so out holds a whole record only when kStoreOk comes
    // back.
    out.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const StoreFieldSpec& spec = m_fields[i];
        const StoreValue& value = record.fields[i];
        int n = static_cast<int>(i) + 1;
        switch (spec.type) {
        case StoreFieldType::Int32:
        case StoreFieldType::Int16: {
            if (!value.isNumber())
                return fail(describeField(n) + " must be a number");
            bool wide = spec.type == StoreFieldType::Int32;
            std::int64_t lo = wide ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int16_t>::min();
            std::int64_t hi = wide ? std::numeric_limits<std::int32_t>::max()
                                   : std::numeric_limits<std::int16_t>::max();
            // The bounds follow the field's width: an Int16 field refuses 40000, while an Int32
            // field accepts it.
            if (value.number() < lo || value.number() > hi)
                return fail(describeField(n) + " is out of range");
            appendLittleEndian(out, static_cast<std::uint64_t>(value.number()), wide ? 4 : 2);
            break;
        }
        case StoreFieldType::FixedText:
            if (!value.isText())
                return fail(describeField(n) + " must be a text");
            // The width is compared with the text's size in bytes, so a multi-byte character
            // counts once for each of its bytes.
            if (value.text().size() != static_cast<size_t>(spec.width))
                return fail(describeField(n) + " must be exactly " + std::to_string(spec.width) +
                            " characters");
            out += value.text();
            break;
        case StoreFieldType::Text:
            if (!value.isText())
                return fail(describeField(n) + " must be a text");
            // A free text is its LEB128 length and then its bytes: "abc" packs as 03 61 62 63.
            appendLength(out, value.text().size());
            out += value.text();
            break;
        }
    }
    return kStoreOk;
}

StoreStatus RecordDescriptor::unpack(std::string_view bytes, StoreRecord& out,
                                     bool allowTrailing) const
{
    std::size_t at = 0;
    if (StoreStatus status = unpackFields(bytes, m_fields.size(), out, at); status != kStoreOk)
        return status;
    // Leftover bytes fail the same way a short record does: the fields are cleared and
    // kStoreBadRecord is returned.
    if (!allowTrailing && at != bytes.size()) {
        out.fields.clear();
        return kStoreBadRecord;
    }
    return kStoreOk;
}

StoreStatus RecordDescriptor::unpackLeading(std::string_view bytes, int count,
                                            StoreRecord& out) const
{
    // count is clamped to 0..fieldCount, so -3 reads nothing, and 100 on a 24-field layout reads
    // all 24.
    const std::size_t wanted =
        std::min(m_fields.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::size_t at = 0;
    if (StoreStatus status = unpackFields(bytes, wanted, out, at); status != kStoreOk)
        return status;
    // unpackFields only resizes out, so without this the fields after those read would keep values
    // from an earlier record.
    for (std::size_t i = wanted; i < out.fields.size(); ++i)
        out.fields[i].setText({});
    return kStoreOk;
}

std::optional<std::size_t> RecordDescriptor::leadingSize(std::string_view bytes, int count) const
{
    const std::size_t wanted =
        std::min(m_fields.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::size_t at = 0;
    for (std::size_t i = 0; i < wanted; ++i) {
        const StoreFieldSpec& spec = m_fields[i];
        std::uint64_t length = 0;
        switch (spec.type) {
        case StoreFieldType::Int32:
            length = 4;
            break;
        case StoreFieldType::Int16:
            length = 2;
            break;
        case StoreFieldType::FixedText:
            length = static_cast<std::uint64_t>(spec.width);
            break;
        case StoreFieldType::Text:
            if (!readLength(bytes, at, length))
                return std::nullopt;
            break;
        }
        // Comparing with the bytes left, rather than adding to `at`, keeps a huge decoded length
        // from wrapping. With layout "&$" and a 3-byte text, two fields take 4 + 1 + 3 = 8 bytes.
        if (length > bytes.size() - at)
            return std::nullopt;
        at += length;
    }
    return at;
}

StoreStatus RecordDescriptor::unpackFields(std::string_view bytes, std::size_t count,
                                           StoreRecord& out, std::size_t& at) const
{
    // Values are set in place (see StoreValue::setText) so a walk over thousands of records
    // reuses the caller's buffers instead of allocating every text anew.
    out.fields.resize(m_fields.size());
    // A half-read record is worse than none: on any failure the caller gets an empty one.
    auto fail = [&out] {
        out.fields.clear();
        return kStoreBadRecord;
    };
    at = 0;
    for (size_t i = 0; i < count; ++i) {
        const StoreFieldSpec& spec = m_fields[i];
        StoreValue& value = out.fields[i];
        switch (spec.type) {
        case StoreFieldType::Int32:
            if (bytes.size() - at < 4)
                return fail();
            // Going through uint32 to int32 brings a set top bit back as a negative value: FF FF
            // FF FF reads as -1.
            value.setNumber(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(readLittleEndian(bytes, at, 4))));
            at += 4;
            break;
        case StoreFieldType::Int16:
            if (bytes.size() - at < 2)
                return fail();
            value.setNumber(static_cast<std::int16_t>(
                static_cast<std::uint16_t>(readLittleEndian(bytes, at, 2))));
            at += 2;
            break;
        case StoreFieldType::FixedText:
            if (bytes.size() - at < static_cast<size_t>(spec.width))
                return fail();
            value.setText(bytes.substr(at, spec.width));
            at += spec.width;
            break;
        case StoreFieldType::Text: {
            std::uint64_t length = 0;
            // A length larger than what remains, even one near 2^64, fails without moving past the
            // end.
            if (!readLength(bytes, at, length) || length > bytes.size() - at)
                return fail();
            value.setText(bytes.substr(at, length));
            at += length;
            break;
        }
        }
    }
    return kStoreOk;
}

} // namespace norvo
