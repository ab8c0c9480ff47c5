#include "store/StoreSchema.h"

namespace norvo {

std::string StoreSchema::indexColumn(int fieldNumber)
{
    return "ix" + std::to_string(fieldNumber);
}

std::string StoreSchema::recordsSchema(const RecordDescriptor& descriptor)
{
    // No NOT NULL on the record columns, deliberately: with a constraint that may abort, an
    // INSERT OR REPLACE opens a statement savepoint, and FTS5 answers every savepoint by
    // flushing its pending words to disk. That turned each put of a bulk into a tiny index
    // segment plus merges, several times slower. The store binds every column itself.
    std::string sql =
        "CREATE TABLE store_meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "CREATE TABLE records(key INTEGER PRIMARY KEY, data BLOB";
    for (int field : descriptor.indexedFields())
        sql += ", " + indexColumn(field) + " BLOB";
    sql += ");";
    for (int field : descriptor.indexedFields()) {
        std::string column = indexColumn(field);
        sql += "CREATE INDEX records_" + column + " ON records(" + column + ", key);";
    }
    sql += "CREATE TABLE named_texts(name TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, "
           "value BLOB NOT NULL) WITHOUT ROWID;";
    return sql;
}

std::string StoreSchema::textSchema(bool withTextTable)
{
    std::string sql =
        "CREATE TABLE text_meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
    // Contentless: the words are indexed but the texts are not stored a second time; the
    // records are the only copy. remove_diacritics 2 lets "cafe" find "café". The tokenizer is
    // unicode61 that also lists the words it meets in index_words (see IndexedWords.h).
    if (withTextTable)
        sql += "CREATE VIRTUAL TABLE note_text USING fts5(title, body, content='', "
               "tokenize='norvo_words remove_diacritics 2');"
               "CREATE TABLE index_words(word TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"
               // The leading fields of each indexed record, through its title: what a list of
               // hits shows. Read from the records, a common word's hits cost a copy of every
               // note's whole text; these rows are a tenth of that and lie close together. No
               // NOT NULL, for the reason given at the records table.
               "CREATE TABLE text_heads(id INTEGER PRIMARY KEY, head BLOB);";
    return sql;
}

std::string StoreSchema::putRecordSql(const RecordDescriptor& descriptor)
{
    std::string columns = "key, data";
    std::string values = "?1, ?2";
    int slot = 3;
    for (int field : descriptor.indexedFields()) {
        columns += ", " + indexColumn(field);
        values += ", ?" + std::to_string(slot++);
    }
    return "INSERT OR REPLACE INTO records(" + columns + ") VALUES(" + values + ")";
}

} // namespace norvo
