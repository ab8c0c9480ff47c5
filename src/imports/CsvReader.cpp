#include "imports/CsvReader.h"

#include "text/TextEncoding.h"

#include <algorithm>

namespace norvo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

char FindCsvDelimiter(std::string_view firstLine)
{
    std::size_t at = 0;
    if (!firstLine.empty() && firstLine.front() == '"') {
        // Past the quoted first field (doubled quotes are data); the character after it is the
        // delimiter when it is one.
        at = 1;
        while (at < firstLine.size()) {
            if (firstLine[at] == '"') {
                if (at + 1 < firstLine.size() && firstLine[at + 1] == '"') {
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            ++at;
        }
        if (at < firstLine.size() && (firstLine[at] == ',' || firstLine[at] == '\t'))
            return firstLine[at];
    }
    for (; at < firstLine.size(); ++at) {
        const char c = firstLine[at];
        if (c == ',' || c == '\t')
            return c;
        if (c == '\n' || c == '\r')
            break;
    }
    return 0;
}

bool ReadCsv(std::string_view bytes, CsvTable& out)
{
    out = CsvTable{};
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    const std::string text = OutsideTextToUtf8(bytes);
    const std::size_t firstEnd = std::min(text.find('\n'), text.size());
    // The first line may be a quoted field holding a line break: look at the whole text then.
    const char delimiter = FindCsvDelimiter(!text.empty() && text.front() == '"'
                                                ? std::string_view(text)
                                                : std::string_view(text).substr(0, firstEnd));
    if (delimiter == 0)
        return false;
    out.delimiter = delimiter;
    out.textSize = text.size();

    std::vector<std::string> row;
    std::string field;
    bool quoted = false;    // inside a quoted field
    bool fieldOpen = false; // the field has begun: a quote now is data
    bool rowOpen = false;   // the row has begun: the end of the text ends it
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        fieldOpen = false;
    };
    auto endRow = [&](std::size_t end) {
        endField();
        out.rows.push_back(std::move(row));
        out.rowEnds.push_back(end);
        row.clear();
        rowOpen = false;
    };
    while (i < n) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        if (c == '"' && !fieldOpen) {
            quoted = true;
            fieldOpen = true;
            rowOpen = true;
            ++i;
            continue;
        }
        if (c == delimiter) {
            endField();
            rowOpen = true; // the next field exists even when the row ends here
            ++i;
            continue;
        }
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            endRow(i + 2);
            i += 2;
            continue;
        }
        if (c == '\n') {
            endRow(i + 1);
            ++i;
            continue;
        }
        field += c;
        fieldOpen = true;
        rowOpen = true;
        ++i;
    }
    if (rowOpen)
        endRow(n);
    return true;
}

bool CsvRowIsEmpty(const std::vector<std::string>& row)
{
    return std::all_of(row.begin(), row.end(), [](const std::string& f) { return f.empty(); });
}

} // namespace norvo
