#pragma once
// The settings file: a plain profile file of [sections] and key=value lines, read and written
// through one object per file. Names match without regard to case; every write goes to disk at
// once and replaces the file atomically, keeping lines it does not understand and comments.

#include "platform/AtomicFile.h"

#include <string>
#include <string_view>
#include <utility>

namespace norvo {

class PrivateIni
{
public:
    PrivateIni() = default;
    // Every write goes through `writer` (tests pass one that fails part-way).
    explicit PrivateIni(AtomicFile::WriteFunction writer) : m_writer(std::move(writer)) {}

    // Property setters: the text is stored trimmed of blanks; ready once both are non-empty.
    void FileName(std::string_view path);
    void SectionName(std::string_view section);
    const std::string& fileName() const { return m_fileName; }
    const std::string& sectionName() const { return m_sectionName; }

    bool ready() const { return m_ready; }
    // 0 at creation; 1 once an operation that needs ready was called while not ready. Never reset.
    int ErrCode() const { return m_errCode; }

    // The value of key in the current section, blanks around it dropped and one pair of
    // enclosing double quotes removed; the default for a missing key, file or section.
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Replaces the key in place, appends it to its section, or adds the section at the end.
    // Does not test ready. Returns false when the file could not be written (callers of the
    // system ignore it; the old file is left whole), and refuses a key, value or section name
    // that could not be read back as written (line breaks, "=" in the key, no section).
    bool IniWrite(std::string_view key, std::string_view value);
    void ClearEntry(std::string_view key);
    void DeleteEntry(std::string_view key);
    // Removes the current section with its keys, empties the section name and clears ready.
    void DeleteSection();

private:
    bool requireReady();
    bool removeKeys(std::string_view key);

    AtomicFile::WriteFunction m_writer;
    std::string m_fileName;
    std::string m_sectionName;
    bool m_ready = false;
    int m_errCode = 0;
};

// Typed values in the settings file.
bool TextToBool(std::string_view text); // true exactly when the text upper-cased is "TRUE"
std::string BoolToText(bool value);     // "True" or "False"

} // namespace norvo
