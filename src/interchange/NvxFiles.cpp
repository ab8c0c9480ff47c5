/*
 * Free functions behind the two interchange windows. Each takes what a window holds (a folder, a
 * typed name or a path) and returns a path, a flag or text to show. When it refuses, it tells the
 * user through the UserPort, so the window need only test for empty or false. The start folder is
 * kept per mode under kNvxSection, and each settings call names that section before it reads or
 * writes.
 */
#include "interchange/NvxFiles.h"

#include "platform/AppTitle.h"
#include "platform/FileFcns.h"
#include "platform/UserPort.h"
#include "settings/PrivateIni.h"
#include "setup/FileQuestions.h"

#include <filesystem>
#include <system_error>

namespace norvo {

namespace {

const char* dirKey(NvxMode mode)
{
    return mode == NvxMode::Make ? "LastExportDir" : "LastImportDir";
}

std::string joinPath(std::string dir, const std::string& name)
{
    // Trailing slashes are dropped, so "/data//" and "a.nvx" give "/data/a.nvx". Stopping at one
    // character keeps a lone "/" from being emptied.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir + "/" + name;
}

std::string lastPart(const std::string& path)
{
    // Files made on Windows name themselves with backslashes.
    const std::size_t cut = path.find_last_of("/\\");
    // A path with no separator comes back whole. "C:\x\a.nvx" gives "a.nvx".
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string NvxStartDir(PrivateIni& settings, NvxMode mode, const std::string& dataSetPath)
{
    settings.SectionName(kNvxSection);
    return settings.GetString(dirKey(mode), dataSetPath);
}

void StoreNvxDir(PrivateIni& settings, NvxMode mode, const std::string& dir)
{
    settings.SectionName(kNvxSection);
    (void)settings.IniWrite(dirKey(mode), dir);
}

NvxShownHeader ShowNvxHeader(const std::string& path)
{
    NvxShownHeader shown;
    InterchangeHeader header;
    // An unreadable header leaves valid false and the count and date empty; only the description
    // says why.
    if (!ReadInterchangeHeaderFile(path, header)) {
        shown.description = kNoInformation;
        return shown;
    }
    shown.valid = true;
    shown.description = header.description;
    shown.itemCount = header.itemCount + " Items";
    shown.dateMade = "Last Modified on: " + header.dateMade;
    return shown;
}

std::string NvxMakePath(UserPort& port, const std::string& dir, const std::string& name)
{
    if (!ValidateFileName(port, name))
        return {};
    std::string path = joinPath(dir, name);
    // This is checked on the name as typed, before the extension is added: beside a folder "old",
    // the name "old" is refused even though "old.nvx" could be written.
    if (DirExists(path)) {
        port.beep();
        port.showMessage(name + " Is a Folder Name", MsgCode::OkExclamation, kProgramTitle);
        return {};
    }
    // The existence test and the overwrite question concern the name InterchangeFileName gives,
    // which is the file that will really be written.
    path = joinPath(dir, InterchangeFileName(name));
    if (FileExists(path)) {
        port.beep();
        if (port.showMessage(lastPart(path) + " Exists -- Do you wish to overwrite?",
                             MsgCode::OkCancelQuestion, kProgramTitle) != Answer::Ok)
            return {};
    }
    return path;
}

std::string NvxImportPath(UserPort& port, const std::string& dir, const std::string& name)
{
    if (!ValidateFileName(port, name))
        return {};
    const std::string path = joinPath(dir, name);
    if (DirExists(path)) {
        port.beep();
        port.showMessage(name + " Is a Folder Name", MsgCode::OkExclamation, kProgramTitle);
        return {};
    }
    std::error_code error;
    // The error_code form does not throw. A path that cannot be examined, or one that is not a
    // plain file, is reported as not existing, without the beep.
    if (!std::filesystem::is_regular_file(path, error)) {
        port.showMessage(name + " Does Not Exist", MsgCode::OkExclamation, kProgramTitle);
        return {};
    }
    return path;
}

bool WriteNvxFile(UserPort& port, const std::string& path, const std::string& description,
                  InterchangeFile& file)
{
    // The name and description are overwritten in the caller's file before writing, so they stay
    // changed even when the write fails.
    file.header.fileName = lastPart(path);
    file.header.description = description;
    const InterchangeResult written = WriteInterchangeFile(path, file);
    if (!written) {
        port.showMessage(path + " is not a valid file name\r\n" + written.message,
                         MsgCode::OkExclamation, kProgramTitle);
        return false;
    }
    port.showMessage(file.header.itemCount + " Items Exported to Interchange File",
                     MsgCode::OkInformation, kProgramTitle);
    return true;
}

bool ReadNvxImportInfo(UserPort& port, const std::string& path, NvxImportInfo& out)
{
    if (!FileExists(path)) {
        port.showMessage("Unable to find file " + path, MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    NvxImportInfo info;
    const InterchangeResult read = ReadInterchangeHeaderFile(path, info.header);
    // A header that reads but has no import mode is refused like an unreadable one. The read's
    // message is added only when the read itself failed.
    if (!read || info.header.importMode.empty()) {
        // A file that is not one shows as itself: the name it has on this disk.
        const std::string name = read ? lastPart(info.header.fileName) : lastPart(path);
        port.showMessage(name + " is not a vaild Norvo! Interchange File\r\n" +
                             (read ? std::string() : read.message),
                         MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    info.shownName = lastPart(info.header.fileName);
    info.itemCount = info.header.itemCount + " Items";
    info.dateMade = "Last Modified on: " + info.header.dateMade;
    info.description = info.header.description.empty() ? kNoDescription : info.header.description;
    // The version is only recorded here; the window opens either way and turns its buttons off
    // when this is false.
    info.canImport = CanImportVersion(info.header.version);
    // `out` is changed only on success.
    out = std::move(info);
    return true;
}

} // namespace norvo
