/*
 * Converts the data set parameter record between DataSetParms and bytes, field by field in file
 * order, and moves it to and from disk. readFile reads at most kMaxRecordBytes with
 * BinaryRecord::readPrefix, decodes into a local record, applies upgrade() and only then replaces
 * *this. writeFile encodes the record and hands the bytes to AtomicFile::write. decode and encode
 * must list the same fields in the same order, or a written record would not read back. The file
 * key helpers format and check the keys that become parts of file names.
 */
#include "settings/DataSetParms.h"

#include "platform/AtomicFile.h"
#include "platform/FileFcns.h"

#include <algorithm>
#include <cstdio>

namespace norvo {

namespace {

// Fixed fields (62 bytes) and sixteen texts: nothing beyond this can belong to the record.
constexpr std::size_t kFixedBytes = 4 * 2 + 2 + 2 + 4 + 4 * 3 + 4 + 4 + 4 + 16 + 2 + 2 + 2;
constexpr std::size_t kTextFields = 16;
// 62 + 16 × (2 + 65535) gives 1,048,654 bytes, the longest record the layout can hold, which
// serves as the read limit.
constexpr std::size_t kMaxRecordBytes =
    kFixedBytes + kTextFields * (2 + BinaryRecord::kMaxTextBytes);

} // namespace

std::string fileKeyText(long number)
{
    char text[16];
    // The number is zero-padded to five digits, so 12 gives "00012". A number with six or more
    // digits is not cut, so 123456 gives "123456", which isPlainFileKey rejects.
    std::snprintf(text, sizeof text, "%05ld", number);
    return text;
}

bool isPlainFileKey(std::string_view key)
{
    if (key == "DELTD" || key == "LISTS" || key == "EMAIL")
        return true;
    return key.size() == 5 &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

DataSetParms::Location DataSetParms::locate(std::string_view dataSetFolder)
{
    std::string folder(dataSetFolder);
    // A missing trailing slash is added so that the file names join onto the folder as a path.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    Location where;
    std::string early = folder + std::string(kEarlyFileName);
    if (FileExists(early)) {
        where.path = early;
        where.earlyName = true;
        where.found = true;
        return where;
    }
    where.path = folder + std::string(kFileName);
    where.found = FileExists(where.path);
    return where;
}

BinaryRecord::Status DataSetParms::decode(std::string_view bytes)
{
    DataSetParms p;
    BinaryRecord::Reader r(bytes);
    // Every read runs even after a failure; the reader then fails each later one, so the message
    // names the first field that did not fit. Bytes after field 31 are ignored, because position()
    // is never checked.
    r.raw(p.reserved1, "field 1 (reserved)");
    r.raw(p.reserved2, "field 2 (reserved)");
    r.int16(p.nextFileKey, "field 3 (next file key)");
    r.int16(p.currentFile, "field 4 (current file)");
    r.int32(p.nextRecordNumber, "field 5 (next record number)");
    r.raw(p.reserved6, "field 6 (reserved)");
    r.raw(p.reserved7, "field 7 (reserved)");
    r.raw(p.reserved8, "field 8 (reserved)");
    r.text(p.keyWord, "field 9 (key word)");
    r.text(p.fileKeys, "field 10 (file keys)");
    r.text(p.fileNames, "field 11 (file names)");
    r.text(p.fileBookmarks, "field 12 (file bookmarks)");
    r.text(p.fileNoteStyles, "field 13 (default note styles)");
    r.text(p.reserved14, "field 14 (reserved)");
    r.text(p.reserved15, "field 15 (reserved)");
    r.text(p.sharing, "field 16 (sharing specification)");
    r.text(p.selectionNames, "field 17 (selection names)");
    r.text(p.selectionFileLists, "field 18 (selection file lists)");
    r.text(p.fileFolderStyles, "field 19 (default folder styles)");
    r.raw(p.reserved20, "field 20 (reserved)");
    r.int32(p.nextMessageNumber, "field 21 (next message number)");
    r.text(p.mailFileName, "field 22 (mail file name)");
    r.raw(p.reserved23, "field 23 (reserved)");
    r.text(p.reserved24, "field 24 (reserved)");
    r.text(p.reserved25, "field 25 (reserved)");
    r.text(p.reserved26, "field 26 (reserved)");
    r.text(p.reserved27, "field 27 (reserved)");
    r.raw(p.reserved28, "field 28 (reserved)");
    r.raw(p.reserved29, "field 29 (reserved)");
    r.int16(p.version, "field 30 (record version)");
    r.raw(p.reserved31, "field 31 (reserved)");
    if (r.failed())
        return BinaryRecord::Status::failure(r.error());
    *this = std::move(p);
    return {};
}

BinaryRecord::Status DataSetParms::encode(std::string& out) const
{
    BinaryRecord::Writer w;
    // Field order and widths must match decode exactly; otherwise reading the record back would
    // shift every later field.
    w.raw(reserved1);
    w.raw(reserved2);
    w.int16(nextFileKey);
    w.int16(currentFile);
    w.int32(nextRecordNumber);
    w.raw(reserved6);
    w.raw(reserved7);
    w.raw(reserved8);
    w.text(keyWord, "field 9 (key word)");
    w.text(fileKeys, "field 10 (file keys)");
    w.text(fileNames, "field 11 (file names)");
    w.text(fileBookmarks, "field 12 (file bookmarks)");
    w.text(fileNoteStyles, "field 13 (default note styles)");
    w.text(reserved14, "field 14 (reserved)");
    w.text(reserved15, "field 15 (reserved)");
    w.text(sharing, "field 16 (sharing specification)");
    w.text(selectionNames, "field 17 (selection names)");
    w.text(selectionFileLists, "field 18 (selection file lists)");
    w.text(fileFolderStyles, "field 19 (default folder styles)");
    w.raw(reserved20);
    w.int32(nextMessageNumber);
    w.text(mailFileName, "field 22 (mail file name)");
    w.raw(reserved23);
    w.text(reserved24, "field 24 (reserved)");
    w.text(reserved25, "field 25 (reserved)");
    w.text(reserved26, "field 26 (reserved)");
    w.text(reserved27, "field 27 (reserved)");
    w.raw(reserved28);
    w.raw(reserved29);
    w.int16(version);
    w.raw(reserved31);
    // A refused text stops all later appends, so `out` is left untouched instead of receiving a
    // partial record.
    if (w.failed())
        return BinaryRecord::Status::failure(w.error());
    out = w.bytes();
    return {};
}

DataSetParms::Upgrade DataSetParms::upgrade()
{
    Upgrade result;
    // Each rule is checked on its own. A version 10 record with currentFile 0 and key word "k"
    // comes back with currentFile 1, version 11 and an empty key word, with changed and
    // keyWordDropped both true.
    if (currentFile < 1) {
        currentFile = 1;
        result.changed = true;
    }
    if (version <= 10) {
        version = kVersion;
        result.keyWordDropped = !keyWord.empty();
        keyWord.clear();
        result.changed = true;
    }
    return result;
}

BinaryRecord::Status DataSetParms::readFile(const std::string& path, Upgrade* upgraded)
{
    std::string bytes;
    // The readPrefix status, errno included, is returned unchanged, since its message already
    // names the path.
    if (auto status = BinaryRecord::readPrefix(path, kMaxRecordBytes, bytes); !status)
        return status;
    DataSetParms p;
    if (auto status = p.decode(bytes); !status)
        return BinaryRecord::Status::failure(path + ": " + status.message);
    // upgrade runs on the local copy, and the file is not rewritten here. The caller learns of any
    // change through `upgraded`, which may be null.
    Upgrade result = p.upgrade();
    if (upgraded)
        *upgraded = result;
    *this = std::move(p);
    return {};
}

BinaryRecord::Status DataSetParms::writeFile(const std::string& path) const
{
    std::string bytes;
    if (auto status = encode(bytes); !status)
        return BinaryRecord::Status::failure(path + ": " + status.message);
    // An AtomicFile failure passes on its own message and errno, without the path prefix that
    // encoding failures get.
    auto written = AtomicFile::write(path, bytes, {}, AtomicFile::Links::Refuse);
    if (!written)
        return BinaryRecord::Status::failure(written.message, written.error);
    return {};
}

} // namespace norvo
