#pragma once
// The SQL layout of a record file. Two SQLite databases:
//
//   .isd  store_meta(name, value)       format, descriptor, store-id, generation
//         records(key INTEGER PRIMARY KEY, data BLOB, ix<n> BLOB ...)
//               one ix<n> column per indexed field n (its first N bytes), each with an SQL
//               index on (ix<n>, key): index order is the value, ties broken by record number
//         named_texts(name TEXT COLLATE NOCASE PRIMARY KEY, value BLOB)
//   .isf  text_meta(name, value)        format, store-id, generation
//         note_text  FTS5 (title, body), contentless, only for the note layout
//
// The .isf is attached to the .isd connection under the name "fts". It holds nothing that
// cannot be rebuilt from the records, which is why it lives in its own file: a damaged or
// missing text index costs a rebuild, never a note.

#include "store/RecordDescriptor.h"

#include <string>

namespace norvo {

class StoreSchema
{
public:
    static constexpr const char* kTextAlias = "fts";
    static constexpr int kPageSize = 16384;

    // "ix8" for field 8.
    static std::string indexColumn(int fieldNumber);

    // Everything the .isd needs, for a fresh database (without the store_meta rows).
    static std::string recordsSchema(const RecordDescriptor& descriptor);
    // Everything the .isf needs; the full-text table only when withTextTable.
    static std::string textSchema(bool withTextTable);

    // INSERT OR REPLACE of a record: ?1 key, ?2 packed data, ?3... the index columns in the
    // order of RecordDescriptor::indexedFields().
    static std::string putRecordSql(const RecordDescriptor& descriptor);
};

} // namespace norvo
