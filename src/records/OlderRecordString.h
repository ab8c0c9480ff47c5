#pragma once
// The record string of the versions before "V51", as older interchange files carry it. A
// level-1 list:
//
//   1  record number          4  header, a level-2 list: 1 section count, 2 modified date text,
//   2  unused                    3 unused, 4 created date text, 5 style data
//   3  file key               5  one level-2 entry per section: "Y..." when the section holds a
//   6  tree string                 link, the kind in its last two characters
//   7  title   8 labels   9 texts
//
// The tree string carries a style path in subfield 3 when subfield 2 is "X", as the current
// string does. Dates go through StampFromDateText (DayNumber.h); a field that cannot be read
// stays empty (numbers read as 0) instead of refusing the whole record.

#include "records/NoteRecord.h"
#include "records/StylePaths.h"

#include <string_view>

namespace norvo {

// Fills `record` as a new record (ClearRecord) from an older record string. False only for an
// empty string.
bool ReadOlderRecordString(std::string_view text, NoteRecord& record, const StylePaths& styles);

} // namespace norvo
