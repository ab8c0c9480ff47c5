// Delimited text files come from anywhere. Whatever the bytes, the table is whole: each row ends
// after the one before it and inside the text, and a table that was read writes back, fully
// quoted, to text that reads to the same rows.
#include "FuzzCheck.h"
#include "imports/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string quoted(const std::vector<std::vector<std::string>>& rows, char delimiter)
{
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += delimiter;
            out += '"';
            for (char c : row[i]) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    norvo::CsvTable table;
    if (!norvo::ReadCsv(bytes, table)) {
        NORVO_FUZZ_CHECK(table.rows.empty());
        return 0;
    }
    NORVO_FUZZ_CHECK(table.delimiter == ',' || table.delimiter == '\t');
    NORVO_FUZZ_CHECK(table.rowEnds.size() == table.rows.size());
    for (std::size_t i = 0; i < table.rowEnds.size(); ++i) {
        NORVO_FUZZ_CHECK(table.rowEnds[i] <= table.textSize);
        NORVO_FUZZ_CHECK(i == 0 || table.rowEnds[i] >= table.rowEnds[i - 1]);
    }
    // Only a first row of two fields or more finds its delimiter again.
    if (table.rows.empty() || table.rows.front().size() < 2)
        return 0;
    norvo::CsvTable again;
    NORVO_FUZZ_CHECK(norvo::ReadCsv(quoted(table.rows, table.delimiter), again));
    NORVO_FUZZ_CHECK(again.rows == table.rows);
    return 0;
}
