/*
 * Builds the single command line from the argument vector and reads the switches back out of it.
 * Each switch test pads the line with a blank at both ends and lowercases a copy, so a switch
 * matches at the line's start or end and in any case. DroppedFileList splits such a line into
 * paths.
 */
#include "mainwindow/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace norvo {

namespace {

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Only the text is lowered, so the prefix must already be in lower case, as kRunSwitch is.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// The line as the switches are searched in: a blank before and after it.
std::string padded(const std::string& line)
{
    return " " + line + " ";
}

// The leading blank stops a match inside a word; fromArguments drops the blank to test the start
// of an argument.
constexpr std::string_view kRunSwitch = " \\run=";

} // namespace

CommandLine CommandLine::fromArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument.find_first_of("\r\n") != std::string::npos)
            continue;
        std::string part;
        const bool quoted = argument.find('"') != std::string::npos;
        // For "\RUN=/tmp/a b" the first five characters are kept and the rest is quoted, which
        // gives \RUN="/tmp/a b".
        if (!quoted && startsWithNoCase(argument, kRunSwitch.substr(1)))
            part = argument.substr(0, kRunSwitch.size() - 1) + '"' +
                   argument.substr(kRunSwitch.size() - 1) + '"';
        else if (!quoted && argument.find(' ') != std::string::npos)
            part = '"' + argument + '"';
        else
            part = argument;
        if (!line.empty())
            line += ' ';
        line += part;
    }
    return CommandLine(std::move(line));
}

bool CommandLine::startMinimised() const
{
    return lowered(padded(m_line)).find(" \\min ") != std::string::npos;
}

std::optional<std::string> CommandLine::runPath() const
{
    const std::string line = padded(m_line);
    // The search runs on a lowered copy of the same length, so the positions fit the original line
    // and the path keeps its case.
    const std::size_t at = lowered(line).find(kRunSwitch);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t open = at + kRunSwitch.size();
    if (open >= line.size() || line[open] != '"')
        return std::nullopt;
    const std::size_t close = line.find('"', open + 1);
    // A close equal to open + 1 means \run="" with an empty path.
    if (close == std::string::npos || close == open + 1)
        return std::nullopt;
    return line.substr(open + 1, close - open - 1);
}

bool CommandLine::namesFiles() const
{
    // Leading blanks are not part of what was typed after the program's name.
    const std::size_t first = m_line.find_first_not_of(' ');
    return first != std::string::npos && m_line[first] != '\\';
}

std::vector<std::string> DroppedFileList(std::string_view line)
{
    std::vector<std::string> paths;
    std::string current;
    bool inQuotes = false;
    // A quote only toggles the state and is dropped, so a "b c" d gives a, b c and d, and the text
    // after an unmatched quote stays one path with its blanks.
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            if (!current.empty())
                paths.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        paths.push_back(std::move(current));
    return paths;
}

} // namespace norvo
