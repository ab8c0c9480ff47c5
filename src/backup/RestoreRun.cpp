/*
 * Restores chosen folders of a backup ZIP archive: ReadArchiveManifest reads the manifest so the
 * caller can offer its lines, then RestoreFolders reopens the archive and checks every stored path
 * and every entry before writing anything. Each line's entries are extracted through
 * DestinationOf, makeFolders and extractTo, and restored data sets are entered by EnterDataSet
 * into the in-memory parameter record. That record is written back once at the end, when anything
 * changed.
 */
#include "backup/RestoreRun.h"

#include "platform/FileFcns.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace norvo {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// ZIP_CHECKCONS makes libzip also check the archive's directories against each other. On failure
// the returned handle is empty and `message` names the archive and the libzip error.
Archive openArchive(const std::string& path, std::string& message)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        message = path + ": " + zip_error_strerror(&detail);
        zip_error_fini(&detail);
    }
    return Archive(archive);
}

// Splits on both "/" and "\\" and keeps empty parts so callers can see them: "a//b" gives {"a",
// "", "b"}, "a/" gives {"a", ""}, and "" gives {""}.
std::vector<std::string> components(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The stored path of a manifest line: relative, plain components only.
std::string storedPathFault(const std::string& path)
{
    if (path.empty())
        return "no folder";
    if (path.back() == '/')
        return "a folder path ending in \"/\"";
    for (const std::string& part : components(path))
        if (part.empty())
            return "an empty component";
    return StoredNameFault(path);
}

// Makes the folders of `relative` below `root` one by one, refusing a link on the way.
bool makeFolders(const std::string& root, const std::string& relative, std::string& message)
{
    // Only components before the last "/" are made; the file name is left to extractTo. For
    // "Notes/a/b.db" below root "/home/ann/Work", ".../Notes" and then ".../Notes/a" are checked
    // or made.
    std::string path = root;
    std::size_t start = 0;
    std::size_t slash;
    while ((slash = relative.find('/', start)) != std::string::npos) {
        std::string part = relative.substr(start, slash - start);
        start = slash + 1;
        if (part.empty())
            continue;
        path += "/" + part;
        struct stat info;
        // lstat does not follow links, so a link in the way, even one to a folder, counts as not a
        // folder and stops that folder's restore.
        if (::lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                message = path + ": is not a folder";
                return false;
            }
        } else if (::mkdir(path.c_str(), 0777) != 0) {
            message = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Writes one entry to `target` through a new file beside it, renamed over the old one.
bool extractTo(zip_t* archive, zip_uint64_t index, const std::string& target, mode_t mode,
               std::string& message)
{
    struct stat info;
    // A folder or other special file in the target's place is refused; a regular file or a link
    // there is replaced by the rename below.
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        message = target + ": is not a file";
        return false;
    }
    // The temporary sits in the target's own folder, so the rename stays on one file system and
    // swaps the whole file in at once.
    std::string temporary = target + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        message = target + ": " + std::strerror(errno);
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    bool ok = file != nullptr;
    if (!ok)
        message = target + ": " + zip_strerror(archive);
    char buffer[1 << 16];
    while (ok) {
        zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            message = target + ": " + zip_file_strerror(file);
            ok = false;
        }
        if (got <= 0)
            break;
        // write may take only part of a chunk, so it is repeated on the rest, and retried after a
        // signal interrupted it.
        for (zip_int64_t done = 0; ok && done < got;) {
            ssize_t put = ::write(fd, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                message = target + ": " + std::strerror(errno);
                ok = false;
            } else {
                done += put;
            }
        }
    }
    if (file)
        zip_fclose(file);
    // Mode and data are settled before the rename, so the target name never shows a file without
    // its contents. Any failure removes the temporary and leaves the old target as it was.
    if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        message = target + ": " + std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    // rename() replaces a link in the target's place instead of writing through it.
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        message = target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

std::string trimmed(std::string path)
{
    // A lone "/" is kept: "/home/ann/" becomes "/home/ann", "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool ReadArchiveManifest(const std::string& archivePath, Manifest& manifest, std::string& message)
{
    Archive archive = openArchive(archivePath, message);
    if (!archive)
        return false;
    zip_stat_t info;
    zip_int64_t index = zip_name_locate(archive.get(), std::string(kManifestName).c_str(), 0);
    // A manifest is a few lines per data set; anything huge is not one of ours.
    constexpr zip_uint64_t kMaxManifest = 1 << 20;
    // The manifest must exist, have a known size and be at most 1 MiB (1 << 20 bytes); all three
    // failures give the same message.
    if (index < 0 ||
        zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
        !(info.valid & ZIP_STAT_SIZE) || info.size > kMaxManifest) {
        message = archivePath + ": holds no backup manifest";
        return false;
    }
    std::string text(info.size, '\0');
    zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
    zip_int64_t got = file ? zip_fread(file, text.data(), text.size()) : -1;
    if (file)
        zip_fclose(file);
    // A short read counts as unreadable, like a parse failure.
    if (got != static_cast<zip_int64_t>(text.size()) || !Manifest::parse(text, manifest)) {
        message = archivePath + ": the backup manifest cannot be read";
        return false;
    }
    return true;
}

// Both separators split components, so "a\\..\\b" is caught like "a/../b"; a second character ":",
// as in "C:x", is taken as a drive path.
std::string StoredNameFault(const std::string& name)
{
    if (name.empty())
        return "an empty name";
    if (name.front() == '/' || name.front() == '\\')
        return "an absolute path";
    if (name.size() > 1 && name[1] == ':')
        return "a drive path";
    for (const std::string& part : components(name))
        if (part == ".." || part == ".")
            return "a \"" + part + "\" component";
    return {};
}

// The last "/" splits the stored path: "home/ann/Work/Notes" gives folder "/home/ann/Work" and
// prefix "home/ann/Work/". "SysData" gives the program directory and an empty prefix, so
// "SysData/x" lands at appDir + "/SysData/x".
RestoreDestination DestinationOf(const std::string& appDir, const std::string& storedPath)
{
    std::size_t slash = storedPath.rfind('/');
    if (slash == std::string::npos)
        return {appDir, {}};
    std::string parent = storedPath.substr(0, slash);
    return {"/" + parent, parent + "/"};
}

long EnterDataSet(SystemParmsFile& system, const std::string& storedFolder, const std::string& name,
                  const std::string& kind)
{
    SystemParms& parms = system.parms();
    // Positions are 1-based. Paths are compared with trailing slashes dropped on both sides; the
    // first match wins.
    const std::string wanted = trimmed(ResolveDataSetPath(system.appDir(), kind, storedFolder));
    long n = system.dataSetCount();
    long position = 0;
    for (long i = 1; i <= n && position == 0; ++i)
        if (trimmed(system.dataSet(i).path) == wanted)
            position = i;
    // Only a new data set gets a path and an empty sharing field; a found one keeps both, while
    // name and kind are set again either way.
    if (position == 0) {
        position = n + 1;
        parms.dataSetPaths = PutField1(parms.dataSetPaths, position, storedFolder);
        parms.dataSetSharing = PutField1(parms.dataSetSharing, position, "");
    }
    parms.dataSetNames = PutField1(parms.dataSetNames, position, name);
    parms.dataSetKinds = PutField1(parms.dataSetKinds, position, kind);
    return position;
}

RestoreReport RestoreFolders(const std::string& appDir, const std::string& archivePath,
                             const std::vector<ManifestLine>& lines, SystemParmsFile& system,
                             const RestoreHooks& hooks)
{
    RestoreReport report;
    Archive archive = openArchive(archivePath, report.refusal);
    if (!archive)
        return report;

    // Everything is checked before anything is written.
    for (const ManifestLine& line : lines)
        if (std::string fault = storedPathFault(line.storedPath); !fault.empty()) {
            report.refusal = "The folder \"" + line.storedPath + "\" has " + fault + ".";
            return report;
        }
    struct Entry
    {
        std::string name;
        zip_uint64_t index;
        mode_t mode;
    };
    // Every entry of the archive is checked, not only those of the chosen lines, so one bad entry
    // anywhere refuses the restore.
    std::vector<Entry> entries;
    for (zip_int64_t i = 0, n = zip_get_num_entries(archive.get(), 0); i < n; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* read = zip_get_name(archive.get(), index, 0);
        std::string name = read ? read : "";
        std::string fault = StoredNameFault(name);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        mode_t mode = 0644;
        // Unix attributes are used only for entries made on Unix; their upper 16 bits are the
        // stored st_mode. A type of 0 passes like a regular file. Permissions lose setuid and
        // setgid; other systems, or zero permission bits, give 0644.
        if (fault.empty() &&
            zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            mode_t stored = attributes >> 16;
            mode_t type = stored & S_IFMT;
            if (type == S_IFLNK)
                fault = "a symbolic link";
            else if (type != 0 && type != S_IFREG && type != S_IFDIR)
                fault = "a special file";
            else if ((stored & 0777) != 0)
                mode = stored & 0777 & ~mode_t(S_ISUID | S_ISGID);
        }
        if (!fault.empty()) {
            report.refusal = "The entry \"" + name + "\" of the backup file is " + fault + ".";
            return report;
        }
        // The name is never empty here, since StoredNameFault refuses that. Folder entries are not
        // extracted; makeFolders makes folders as files need them. Owner read and write are always
        // added.
        if (name.back() != '/')
            entries.push_back({name, index, mode | S_IRUSR | S_IWUSR});
    }

    bool changed = false;
    for (const ManifestLine& line : lines) {
        const std::string& stored = line.storedPath;
        RestoreDestination destination = DestinationOf(appDir, stored);
        // No hook or an empty answer skips the line. An answer replaces only the folder, so the
        // prefix still comes off: with answer "/mnt/old/", "home/ann/Work/Notes/x.db" lands at
        // "/mnt/old/Notes/x.db".
        if (!DirExists(destination.folder)) {
            std::string answer = hooks.missingFolder
                                     ? hooks.missingFolder(destination.folder, line.shortName())
                                     : std::string();
            if (answer.empty()) {
                report.skipped.push_back(stored);
                continue;
            }
            destination.folder = trimmed(answer);
        }
        if (hooks.progress)
            hooks.progress("Restoring Folder " + stored);

        std::string failure;
        // Matching on stored + "/" keeps "Notes" from taking "Notes2/...". The first failing entry
        // ends this folder; files already written in it stay.
        for (const Entry& entry : entries) {
            if (!startsWith(entry.name, stored + "/"))
                continue;
            std::string relative = entry.name.substr(destination.prefix.size());
            std::string target = destination.folder + "/" + relative;
            if (!makeFolders(destination.folder, relative, failure) ||
                !extractTo(archive.get(), entry.index, target, entry.mode, failure))
                break;
        }
        if (!failure.empty()) {
            report.failures.push_back("The folder \"" + stored +
                                      "\" could not be restored: " + failure);
            continue;
        }
        report.restored.push_back(stored);
        if (line.isSystemData()) {
            // The restored system data never replaces the installation's own parameter record.
            changed = true;
            continue;
        }
        // Downloads and Scanned Items are folders, not data sets.
        if (line.isExtra())
            continue;
        // A folder restored to the program directory itself is entered as kind "L" with "/" + its
        // name, e.g. "/Notes"; any other as kind "R" with its full new path, e.g.
        // "/home/ann/Work/Notes".
        std::string shortName = stored.substr(stored.rfind('/') + 1);
        if (destination.prefix.empty() && destination.folder == appDir)
            EnterDataSet(system, "/" + shortName, line.dataSetName(), "L");
        else
            EnterDataSet(system, destination.folder + "/" + shortName, line.dataSetName(), "R");
        changed = true;
    }
    // The record is written once, after all lines; a write failure joins the per-folder failures.
    if (changed) {
        if (BinaryRecord::Status written = system.parms().writeFile(system.path()); !written)
            report.failures.push_back(written.message);
    }
    return report;
}

} // namespace norvo
