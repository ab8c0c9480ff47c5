/*
 * Reads and writes the backup manifest text. parse splits raw text into the heading and
 * label/stored-path lines, and text() joins them back with CR LF. ManifestLine's accessors take
 * fields out of a label, and ManifestHeading formats the first line from a broken-down time. parse
 * builds into a local Manifest and replaces the caller's only when there is a heading.
 */
#include "backup/BackupManifest.h"

#include <cstdio>

namespace norvo {

namespace {

// Returns the n-th tab-separated field, counted from 1, or empty when the label has fewer fields.
// Example: "\Work\tWork notes" with n 2 finds the tab at 5, starts at 6 and, finding no further
// tab, returns "Work notes"; with n 3 the second search fails and it returns "".
std::string tabField(const std::string& label, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        std::size_t tab = label.find('\t', start);
        if (tab == std::string::npos)
            return {};
        start = tab + 1;
    }
    std::size_t end = label.find('\t', start);
    return label.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::string ManifestLine::itemText() const
{
    // A label starting with "\" is a folder line and is shown unchanged.
    if (label.rfind('\\', 0) == 0)
        return label;
    // "^Extra^Downloads Folder": the third "^"-separated field.
    std::size_t first = label.find('^');
    // If no first "^" was found, npos is carried through so the next test returns the label.
    std::size_t second = first == std::string::npos ? first : label.find('^', first + 1);
    if (second == std::string::npos)
        return label;
    // "^Extra^Downloads Folder": first is 0 and second is 6, so third is "Downloads Folder"; a
    // later "^" would end the field there.
    std::string third = label.substr(second + 1);
    std::size_t next = third.find('^');
    return next == std::string::npos ? third : third.substr(0, next);
}

std::string ManifestLine::shortName() const
{
    return tabField(label, 1);
}

std::string ManifestLine::dataSetName() const
{
    return tabField(label, 2);
}

std::string Manifest::text() const
{
    std::string out = heading + "\r\n";
    for (const ManifestLine& line : lines)
        out += line.text() + "\r\n";
    return out;
}

bool Manifest::parse(std::string_view text, Manifest& manifest)
{
    Manifest read;
    bool first = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line with no LF is taken whole, and the text becomes empty to end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first line is the heading even when it is empty, so "\n" parses to an empty heading
        // and returns true; only empty text returns false.
        if (first) {
            read.heading = std::string(line);
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        ManifestLine entry;
        // A line without "||" becomes a label with an empty stored path.
        std::size_t bars = line.find("||");
        entry.label = std::string(line.substr(0, bars));
        if (bars != std::string_view::npos)
            entry.storedPath = std::string(line.substr(bars + 2));
        read.lines.push_back(std::move(entry));
    }
    if (first)
        return false;
    manifest = std::move(read);
    return true;
}

std::string ManifestHeading(const std::tm& when)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hour 0 becomes 12 AM, 12 becomes 12 PM, and 13 becomes 1 PM.
    int hour = when.tm_hour % 12;
    if (hour == 0)
        hour = 12;
    char text[64];
    // The modulo keeps non-negative day and month values inside the name tables.
    std::snprintf(text, sizeof text, "%s %s %02d, %04d @ %02d:%02d %s", kDays[when.tm_wday % 7],
                  kMonths[when.tm_mon % 12], when.tm_mday, when.tm_year + 1900, hour, when.tm_min,
                  when.tm_hour < 12 ? "AM" : "PM");
    return std::string("Norvo! Backup started: ") + text;
}

} // namespace norvo
