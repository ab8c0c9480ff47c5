#pragma once
// The record string: the text form of a record in interchange files and on the tree clipboard.
// A level-1 list (fields separated by byte 255):
//
//   1        "V51"
//   2        record field 1 (number), decimal
//   3 - 7    record fields 3 - 7 (icon, flags, message number, reserved), decimal
//   8 - 16   record fields 8 - 16 as they are, except field 12 below
//   17       record field 17 (section count), decimal
//   18 - 24  record fields 18 - 24 as they are, except field 21 below
//   25       only when the body is packed: record field 21 in the form of BodyCodec
//   26       only when needed: record text fields holding byte 255, see below
//
// Record field 2 is not carried. Field 12: when a folder's tree string has "X" as subfield 2,
// subfield 3 (its default style identifier) travels as the escaped full path of that style, empty
// when no style has that identifier, and comes back as the identifier of the first style whose
// path ends with it (0 when none).
//
// Field 21 travels as it is while it is shorter than kPackBodyFrom bytes and holds no byte 255;
// otherwise string field 21 holds kPackedBodyNotice and string field 25 the packed body. Every
// body travels whole, whatever its size: a sealed body may hold byte 255, which would split the
// list, so it is packed as well.
//
// Field 26 keeps the string a list of 26 fields at most whatever the record holds: a text field
// that contains byte 255 (the origin of a record in Deleted Items is itself a level-1 list) is
// left empty in its own position and carried here instead, as a level-2 list of triples: the
// field number, its length in bytes, and its bytes in the six-bit form of BodyCodec
// (EncodeSixBit, whose blank padding the length undoes).
//
// A string whose field 1 is not "V51" is an older record string (OlderRecordString).

#include "records/NoteRecord.h"
#include "records/StylePaths.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo {

inline constexpr std::string_view kRecordStringVersion = "V51";
inline constexpr std::size_t kPackBodyFrom = 25001;
inline constexpr std::string_view kPackedBodyNotice =
    "This Note has compressed data - "
    "It can not be displayed with this version of Norvo! or the Norvo! Viewer";

std::string RecordToString(const NoteRecord& record, const StylePaths& styles);

// Fills `record` from a record string. False, with `record` untouched, for a damaged string:
// a number that is not one or does not fit its field, a packed body or field 26 that does not
// decode. An empty string is no record either.
bool StringToRecord(std::string_view text, NoteRecord& record, const StylePaths& styles);

// Field 12 on its way out and back in (also used by the older record string).
std::string TreeStringWithStylePath(const std::string& treeString, const StylePaths& styles);
std::string TreeStringWithStyleId(const std::string& treeString, const StylePaths& styles);

} // namespace norvo
