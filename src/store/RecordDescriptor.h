#pragma once
// The record descriptor: the text that names a record file's layout, read left to right.
//   "&"    a 32-bit integer          "%"   a 16-bit integer
//   "$"    a text of any length      "$*n" a text of exactly n bytes
//   "Xn"   marks the NEXT field as indexed, with keys of its first n bytes (text fields only)
// The same descriptor drives the packed form of a record (see pack()): fields one after the
// other, integers little-endian in two's complement, a fixed text as its bytes, a free text as
// its length (unsigned LEB128) followed by its bytes. A layout of fixed-size fields therefore
// packs to the plain binary struct older files kept inside text fields, which is what lets
// VmxDecode read them.

#include "store/RecordStoreRecord.h"
#include "store/RecordStoreStatus.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// The note file's layout, and the one before it (same 24 fields, no indexes).
inline constexpr std::string_view kNoteDescriptor = "&%%&&&&X14$X14$$$*5$$$X12$$%$$$$$$$";
inline constexpr std::string_view kPreviousNoteDescriptor = "&%%&&&&$$$$*5$$$$$%$$$$$$$";

enum class StoreFieldType
{
    Int32,
    Int16,
    Text,
    FixedText
};

struct StoreFieldSpec
{
    StoreFieldType type = StoreFieldType::Text;
    int width = 0;          // bytes of a FixedText field
    int indexKeyLength = 0; // 0 when the field is not indexed
};

class RecordDescriptor
{
public:
    // nullopt when the text does not follow the grammar above.
    static std::optional<RecordDescriptor> parse(std::string_view text);

    const std::string& text() const { return m_text; }
    const std::vector<StoreFieldSpec>& fields() const { return m_fields; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    // Field numbers (from 1) of the indexed fields, in field order.
    const std::vector<int>& indexedFields() const { return m_indexed; }
    // The key length of the index on field n; 0 when field n is not indexed.
    int indexKeyLength(int fieldNumber) const;

    // Packs a record of this layout. kStoreBadRecord (with the reason in `why`) when the field
    // count, a type, an integer's range or a fixed text's width does not fit.
    StoreStatus pack(const StoreRecord& record, std::string& out, std::string* why = nullptr) const;
    // The inverse of pack. With allowTrailing false the bytes must be used up exactly (stored
    // records); with true, bytes after the last field are ignored (padded entries of old files).
    StoreStatus unpack(std::string_view bytes, StoreRecord& out, bool allowTrailing = false) const;
    // Only the first `count` fields (the rest of `out` left empty); what follows them is not
    // looked at.
    StoreStatus unpackLeading(std::string_view bytes, int count, StoreRecord& out) const;
    // How many bytes the first `count` fields take at the start of a packed record; nothing
    // when the bytes end before them.
    std::optional<std::size_t> leadingSize(std::string_view bytes, int count) const;

private:
    // Reads fields [0, count) from `bytes`, leaving `at` after the last one read.
    StoreStatus unpackFields(std::string_view bytes, std::size_t count, StoreRecord& out,
                             std::size_t& at) const;

    std::string m_text;
    std::vector<StoreFieldSpec> m_fields;
    std::vector<int> m_indexed;
};

} // namespace norvo
