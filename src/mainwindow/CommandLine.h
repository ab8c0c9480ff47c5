#pragma once
// The main program's command line. The program has always worked on one line of text, with
// switches found anywhere in it once a blank has been added before and after the whole line,
// compared without regard to case:
//
//   " \min "           start minimised (hidden when running from the tray)
//   " \run=" + "path"  open that path with the desktop's opener after start-up; the path is
//                      the text between the double quote right after "=" and the next one
//   anything else      a line that does not begin with "\" names files to open
//
// On Linux the program receives an argument vector instead; fromArguments() turns it into that
// one line (see there). The same line is what a second copy hands over to the running one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class CommandLine
{
public:
    CommandLine() = default;
    explicit CommandLine(std::string line) : m_line(std::move(line)) {}

    // The arguments after the program name, joined with blanks. An argument holding a blank is
    // put in double quotes so that a path with blanks stays one path; one that already holds a
    // double quote is taken as the user wrote it. Because a shell strips the quotes of
    // \run="a b", an argument "\run=" + path without a quote gets its quotes back. Empty
    // arguments, and arguments with a line break (the line is handed over as one line of a
    // file), are left out.
    static CommandLine fromArguments(const std::vector<std::string>& arguments);

    const std::string& text() const { return m_line; }
    bool empty() const { return m_line.empty(); }

    // " \min " anywhere.
    bool startMinimised() const;
    // The path of " \run=" + quoted path; nothing when the switch is missing, the quote after
    // "=" is missing, the closing quote is missing (the path's end is unknown, so nothing is
    // opened rather than a guess) or the path is empty.
    std::optional<std::string> runPath() const;
    // Not blank and not beginning with "\" (leading blanks ignored): the line names files to
    // open, and is what a second copy hands over.
    bool namesFiles() const;

private:
    std::string m_line;
};

// The dropped or handed-over file list made from one line. Without a double quote the line is
// split at blanks, each part one path. With double quotes, text inside a pair of quotes keeps
// its blanks and the quotes themselves are removed, so a single quoted path with blanks is one
// path and several quoted paths stay apart. Empty parts (runs of blanks) are dropped.
std::vector<std::string> DroppedFileList(std::string_view line);

} // namespace norvo
