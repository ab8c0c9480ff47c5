#pragma once
// Delimited text as RFC 4180 reads it: fields separated by a comma or a tab, a field in double
// quotes may hold the delimiter, line breaks (kept as they are) and doubled quotes (one quote
// each); rows end at CR LF or LF outside quotes. The delimiter is found once, on the first line:
// the character after a quoted first field, else its first comma or tab. A UTF-8 byte order mark
// is skipped; text that is not valid UTF-8 is read as Windows-1252.
//
// The older line reader removed every double quote from a quoted field and joined lines until one
// ended with a quote, which swallowed the rows after a quoted last field; this one keeps quotes
// that are data and never looks past the closing quote of a field.
//
// The file comes from outside: a stray quote inside an unquoted field is kept as text, text after
// a closing quote runs on to the delimiter, and a quote left open runs to the end of the file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct CsvTable
{
    char delimiter = ',';
    std::vector<std::vector<std::string>> rows;
    // Where each row ends in `text`, for progress by bytes done.
    std::vector<std::size_t> rowEnds;
    // The whole input as UTF-8, without its byte order mark.
    std::size_t textSize = 0;
};

// The delimiter of a first line: 0 when it has neither comma nor tab (outside a leading quoted
// field), which means the file is not delimited text.
char FindCsvDelimiter(std::string_view firstLine);

// Reads all of `bytes`. False when the first line has no delimiter (`out` then holds nothing).
bool ReadCsv(std::string_view bytes, CsvTable& out);

// Whether every field of the row is empty (such a row makes no note).
bool CsvRowIsEmpty(const std::vector<std::string>& row);

} // namespace norvo
