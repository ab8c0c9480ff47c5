#pragma once
// The hand-off file "norvo_go": a second copy of the program writes its command line there as
// one line, then tells the running copy over the local socket to read it. The file lives in the
// per-user runtime folder, is private to its owner (mode 0600) and is replaced whole: the line
// goes to a fresh temporary file in the same folder that is renamed over the name, so the
// reader never sees half a line, and a link planted under the name is replaced rather than
// followed. The reader refuses anything but a regular file of its own user.

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

class HandOffFile
{
public:
    static constexpr std::string_view kFileName = "norvo_go";
    // More than any command line; a bigger file is not one the program wrote.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    explicit HandOffFile(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

    // Writes the line followed by a line feed; false when it could not be written (the old
    // file, if any, is then left as it was).
    bool write(std::string_view line) const;
    // The first line without its line end; nothing when the file is missing, not a regular
    // file, owned by another user or too large.
    std::optional<std::string> readFirstLine() const;

private:
    std::string m_path;
};

} // namespace norvo
