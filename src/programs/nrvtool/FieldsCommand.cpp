// nrvtool fields: show a delimited value (read from standard input) one field per line, with
// level-2 subfields indented, so stored lists can be inspected from a shell.
#include "FieldsCommand.h"

#include "text/StoredText.h"

#include <iostream>
#include <iterator>

namespace nrvtool {

namespace {
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0xFE)
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) +
                   std::string(1, "0123456789ABCDEF"[c & 0xF]);
        else
            out += static_cast<char>(c);
    }
    return out;
}
} // namespace

int runFields(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty()) {
        err << "usage: nrvtool fields < VALUE\n";
        return 2;
    }
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (long i = 1, n = norvo::CountFields1(text); i <= n; ++i) {
        std::string field = norvo::GetField1(text, i);
        long subfields = norvo::CountFields2(field);
        out << i << ": " << printable(norvo::UnescapeDelims(norvo::GetField2(field, 1))) << "\n";
        for (long k = 2; k <= subfields; ++k)
            out << "  " << i << "." << k << ": "
                << printable(norvo::UnescapeDelims(norvo::GetField2(field, k))) << "\n";
    }
    return 0;
}

} // namespace nrvtool
