#pragma once
// Converting a data set whose record file has an older layout into the current one, in place.
//
// Two older layouts exist. The previous one has the same 24 fields as today's record without
// the date indexes, so its records are copied as they are. The oldest one kept nine fields:
//
//   1 record number (int32)   2 unused (4 bytes)   3 file key (5 characters)
//   4 packed header           5 packed section table
//   6 tree string   7 title   8 section labels   9 section texts
//
// The header packs, little-endian and without gaps, a section count (int16), the modified,
// last-link and created days (int32 day numbers, 0 = none), two style numbers (int16) and a
// third style number as 2 characters of decimal text. The section table holds one 24-byte
// entry per section: seven int16 values (the first the link flag, the seventh the kind) and
// 8 characters; the last 2 bytes are padding.
//
// The conversion never touches the old record file until the new one is complete: it copies
// the data set folder aside first, builds the new file beside the old as "NrvTEMP", and only
// then swaps the files. Throughout, it holds the data set's update lock, so no other copy of
// the program can open the data set for update half-way.

#include "records/NoteRecord.h"
#include "store/RecordStoreRecord.h"

#include <string>
#include <string_view>

namespace norvo {

class DataSet;
class DataSetHooks;
class RecordStore;
class UserPort;

// The oldest record layout as a store descriptor, and the layouts of its packed fields.
inline constexpr std::string_view kOldestNoteDescriptor = "&&$*5$$$$$$";
inline constexpr std::string_view kOldestHeaderLayout = "%&&&%%$*2";
inline constexpr std::string_view kOldestSectionLayout = "%%%%%%%$*8";
inline constexpr std::size_t kOldestSectionEntrySize = 24;

// The current record built from a record of the oldest layout. False, leaving `out` alone,
// when the record is not of that layout or its header cannot be unpacked: converting it
// anyway would lose its dates and sections without a word.
bool ConvertOldestRecord(const StoreRecord& old, NoteRecord& out);

// Copies every plain file directly inside `source` into `target` (made when missing; an
// existing folder is used as it is). False when a plain file has the target's name, when the
// target cannot be made, or after "File in use " + file name when a file cannot be copied.
bool CopyFolder(UserPort& port, const std::string& source, const std::string& target);

// Converts the record file at `basePath` (the data set folder + "/Nrv"), open on `store` with
// the update lock. Its layout is read from the file itself once it is open for the copy, so a
// caller cannot pass a descriptor that disagrees with it. The data set folder is first copied
// to appDir + "/CnvDSet_" + name (or the first free name with "00", "01", ... appended). True
// when converted: `store` is then open for update on the new file and holds the lock. False
// after "Unable to Convert \"name\"": `store` is closed, the old record file is as it was and
// the copy folder stays. `hooks`, when given, shows the busy pointer while it runs.
bool ConvertDataSet(UserPort& port, RecordStore& store, const std::string& basePath,
                    const std::string& name, const std::string& appDir,
                    std::string_view storePassword, DataSetHooks* hooks = nullptr);

// The same for the open data set, as DataSetHooks::convertDataSet needs it.
bool ConvertDataSet(UserPort& port, DataSet& dataSet, const std::string& appDir,
                    std::string_view storePassword, DataSetHooks* hooks = nullptr);

} // namespace norvo
