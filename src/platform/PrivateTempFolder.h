#pragma once
// A folder of this process that only its user can enter, for files handed to other programs
// for a moment (a note dragged out as a file). The shared temporary folder is no place for a
// note's words: other users could read them there, or plant a link under the name the note is
// written to. The folder is made on first use below $XDG_RUNTIME_DIR (else the temporary
// folder) with mode 0700; files in it are created exclusively, never through a link, with mode
// 0600; everything in it goes when the object does.

#include <string>
#include <string_view>

namespace norvo {

class PrivateTempFolder
{
public:
    struct [[nodiscard]] WriteResult
    {
        std::string path; // the file written; empty on failure
        int error = 0;    // errno of the failing step
        explicit operator bool() const { return !path.empty(); }
    };

    // `base` empty: $XDG_RUNTIME_DIR when it is a folder, else the temporary folder.
    explicit PrivateTempFolder(std::string base = {});
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // The folder, made on first use; empty when it could not be made.
    const std::string& path();

    // Writes `bytes` as the file `name` of the folder, replacing a file of that name. `name`
    // must be one plain name: no "/", not "." or "..", not empty (EINVAL otherwise).
    WriteResult writeFile(std::string_view name, std::string_view bytes);
    // Removes the file `name` (a link of that name is removed, never followed).
    void removeFile(std::string_view name);
    // Removes the folder and everything in it; the next use makes a new one.
    void clear();

private:
    std::string m_base;
    std::string m_path;
};

} // namespace norvo
