// The profile-file format as read and written here:
//
//   [Section]        a header; the name is the text between "[" and the first "]", trimmed
//   Key = value      a key line; the key is the text before the first "=", trimmed
//   ; note  # note   comments
//
// Section and key names match with ASCII case folding, so bytes outside ASCII (UTF-8 names or
// stray Windows-1252 bytes) compare exactly. A section may appear more than once; its keys are
// then read from every occurrence in file order, so that what a read sees is what a delete
// removes. Lines of any other form, blank lines and comments are carried through every rewrite
// byte for byte, as are a UTF-8 byte-order mark and the file's line-ending style. The file is
// read whole on every call; it is small, and another program (the backup utility) may have
// changed it since the last one.

#include "settings/PrivateIni.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norvo {

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(kBlanks);
    return text.substr(begin, end - begin + 1);
}

char foldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

struct Line
{
    std::string text; // without its line break
    std::string eol;  // "\n", "\r\n", or empty on a last line without a break
};

enum class LineKind
{
    Blank,
    Comment,
    Section,
    Key,
    Other
};

struct LineInfo
{
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    size_t valueOffset = 0; // key lines: where the value starts (after "=" and its blanks)
};

LineInfo classify(std::string_view line)
{
    std::string_view t = trim(line);
    if (t.empty())
        return {LineKind::Blank, {}, 0};
    if (t.front() == ';' || t.front() == '#')
        return {LineKind::Comment, {}, 0};
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos)
            return {LineKind::Other, {}, 0};
        return {LineKind::Section, trim(t.substr(1, close - 1)), 0};
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {LineKind::Other, {}, 0};
    std::string_view key = trim(line.substr(0, eq));
    if (key.empty())
        return {LineKind::Other, {}, 0};
    size_t valueOffset = line.find_first_not_of(" \t", eq + 1);
    return {LineKind::Key, key, valueOffset == std::string_view::npos ? line.size() : valueOffset};
}

struct Document
{
    std::string bom;
    std::vector<Line> lines;
    std::string newline = "\n"; // style for lines we add: the file's own, LF for a new file
};

enum class ReadStatus
{
    Ok,
    Missing,
    Failed
};

ReadStatus readWhole(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

Document parse(std::string_view bytes)
{
    Document doc;
    if (bytes.starts_with(kBom)) {
        doc.bom = kBom;
        bytes.remove_prefix(kBom.size());
    }
    bool styleSet = false;
    while (!bytes.empty()) {
        size_t nl = bytes.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.text = bytes;
            bytes = {};
        } else {
            size_t end = (nl > 0 && bytes[nl - 1] == '\r') ? nl - 1 : nl;
            line.text = bytes.substr(0, end);
            line.eol = bytes.substr(end, nl + 1 - end);
            bytes.remove_prefix(nl + 1);
            if (!styleSet) {
                doc.newline = line.eol;
                styleSet = true;
            }
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string serialize(const Document& doc)
{
    size_t size = doc.bom.size();
    for (const Line& line : doc.lines)
        size += line.text.size() + line.eol.size();
    std::string out;
    out.reserve(size);
    out += doc.bom;
    for (const Line& line : doc.lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// Inserts a line before index `at`, giving the line before it a break if it was the last line
// of a file without a final break.
void insertLine(Document& doc, size_t at, std::string text)
{
    if (at > 0 && doc.lines[at - 1].eol.empty())
        doc.lines[at - 1].eol = doc.newline;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                     Line{std::move(text), doc.newline});
}

// [header, end) index ranges of every occurrence of the section, in file order.
std::vector<std::pair<size_t, size_t>> findSections(const Document& doc, std::string_view name)
{
    std::vector<std::pair<size_t, size_t>> found;
    bool inside = false;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        LineInfo info = classify(doc.lines[i].text);
        if (info.kind != LineKind::Section)
            continue;
        if (inside)
            found.back().second = i;
        inside = sameName(info.name, name);
        if (inside)
            found.emplace_back(i, doc.lines.size());
    }
    return found;
}

std::string_view valueOf(std::string_view line, const LineInfo& info)
{
    std::string_view value = trim(line.substr(info.valueOffset));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

void PrivateIni::FileName(std::string_view path)
{
    m_fileName = trim(path);
    m_ready = !m_fileName.empty() && !m_sectionName.empty();
}

void PrivateIni::SectionName(std::string_view section)
{
    m_sectionName = trim(section);
    m_ready = !m_fileName.empty() && !m_sectionName.empty();
}

bool PrivateIni::requireReady()
{
    if (!m_ready)
        m_errCode = 1;
    return m_ready;
}

std::string PrivateIni::GetString(std::string_view key, std::string_view defaultValue)
{
    if (!requireReady())
        return {};
    std::string bytes;
    if (readWhole(m_fileName, bytes) != ReadStatus::Ok)
        return std::string(defaultValue);
    Document doc = parse(bytes);
    std::string_view wanted = trim(key);
    for (auto [begin, end] : findSections(doc, m_sectionName)) {
        for (size_t i = begin + 1; i < end; ++i) {
            LineInfo info = classify(doc.lines[i].text);
            if (info.kind == LineKind::Key && sameName(info.name, wanted))
                return std::string(valueOf(doc.lines[i].text, info));
        }
    }
    return std::string(defaultValue);
}

bool PrivateIni::IniWrite(std::string_view key, std::string_view value)
{
    std::string_view name = trim(key);
    if (m_fileName.empty() || m_sectionName.empty() || name.empty())
        return false;
    // Anything that would read back as another line, another key or no key at all.
    if (hasLineBreak(name) || hasLineBreak(value) || hasLineBreak(m_sectionName) ||
        name.find('=') != std::string_view::npos || name.front() == '[' || name.front() == ';' ||
        name.front() == '#' || m_sectionName.find(']') != std::string::npos)
        return false;

    std::string bytes;
    ReadStatus status = readWhole(m_fileName, bytes);
    if (status == ReadStatus::Failed) // never replace a file we could not read
        return false;
    Document doc = parse(bytes);

    auto sections = findSections(doc, m_sectionName);
    bool replaced = false;
    for (auto [begin, end] : sections) {
        for (size_t i = begin + 1; i < end && !replaced; ++i) {
            Line& line = doc.lines[i];
            LineInfo info = classify(line.text);
            if (info.kind == LineKind::Key && sameName(info.name, name)) {
                line.text = line.text.substr(0, info.valueOffset) + std::string(value);
                replaced = true;
            }
        }
        if (replaced)
            break;
    }
    if (!replaced) {
        std::string keyLine = std::string(name) + "=" + std::string(value);
        if (!sections.empty()) {
            // After the section's last key line, so that blank lines and comments that lead
            // into the next section stay where they are.
            auto [begin, end] = sections.front();
            size_t at = begin + 1;
            for (size_t i = begin + 1; i < end; ++i) {
                if (classify(doc.lines[i].text).kind == LineKind::Key)
                    at = i + 1;
            }
            insertLine(doc, at, std::move(keyLine));
        } else {
            if (!doc.lines.empty() && classify(doc.lines.back().text).kind != LineKind::Blank)
                insertLine(doc, doc.lines.size(), std::string());
            insertLine(doc, doc.lines.size(), "[" + m_sectionName + "]");
            insertLine(doc, doc.lines.size(), std::move(keyLine));
        }
    }

    std::string updated = serialize(doc);
    if (status == ReadStatus::Ok && updated == bytes)
        return true;
    return static_cast<bool>(AtomicFile::write(m_fileName, updated, m_writer));
}

bool PrivateIni::removeKeys(std::string_view key)
{
    std::string bytes;
    if (readWhole(m_fileName, bytes) != ReadStatus::Ok)
        return false;
    Document doc = parse(bytes);
    std::string_view name = trim(key);
    auto sections = findSections(doc, m_sectionName);
    bool removed = false;
    // Back to front, so that removing a line leaves the earlier ranges valid.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        for (size_t i = it->second; i-- > it->first + 1;) {
            LineInfo info = classify(doc.lines[i].text);
            if (info.kind == LineKind::Key && sameName(info.name, name)) {
                doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    if (!removed)
        return true;
    return static_cast<bool>(AtomicFile::write(m_fileName, serialize(doc), m_writer));
}

void PrivateIni::ClearEntry(std::string_view key)
{
    if (requireReady())
        (void)removeKeys(key);
}

void PrivateIni::DeleteEntry(std::string_view key)
{
    if (requireReady())
        (void)removeKeys(key);
}

void PrivateIni::DeleteSection()
{
    if (!requireReady())
        return;
    std::string bytes;
    if (readWhole(m_fileName, bytes) == ReadStatus::Ok) {
        Document doc = parse(bytes);
        auto sections = findSections(doc, m_sectionName);
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(it->first),
                            doc.lines.begin() + static_cast<std::ptrdiff_t>(it->second));
        }
        if (!sections.empty())
            (void)AtomicFile::write(m_fileName, serialize(doc), m_writer);
    }
    m_sectionName.clear();
    m_ready = false;
}

bool TextToBool(std::string_view text)
{
    return sameName(text, "TRUE");
}

std::string BoolToText(bool value)
{
    return value ? "True" : "False";
}

} // namespace norvo
