/*
 * Reads, upgrades and writes the binary system parameter record: thirteen 16-bit integers and one
 * 32-bit integer, then six texts, in one fixed order that decode and encode share. readFile reads
 * no more than kMaxRecordBytes and decodes into a temporary. It applies upgrade to that temporary
 * and only then replaces *this, so a failed read leaves the object unchanged. writeFile encodes
 * first and writes only when every field encoded, then replaces the file through AtomicFile.
 */
#include "settings/SystemParms.h"

#include "platform/AtomicFile.h"

namespace norvo {

namespace {

// Six texts of at most 65,535 bytes plus the fixed fields: nothing beyond this can belong to
// the record.
constexpr std::size_t kMaxRecordBytes = 13 * 2 + 4 + 6 * (2 + BinaryRecord::kMaxTextBytes);

} // namespace

std::string SystemParms::pathIn(std::string_view appDir)
{
    std::string path(appDir);
    // A trailing slash on appDir is kept rather than doubled: "/opt/app" and "/opt/app/" give the
    // same path.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + std::string(kFolderName) + "/" + std::string(kFileName);
}

BinaryRecord::Status SystemParms::decode(std::string_view bytes)
{
    // Fields go into a temporary so that a short or malformed record never half-overwrites *this.
    SystemParms p;
    BinaryRecord::Reader r(bytes);
    r.int16(p.version, "field 1 (record version)");
    r.int16(p.showTips, "field 2 (tip of the day)");
    r.int16(p.browser, "field 3 (browser)");
    r.int16(p.windowTop, "field 4 (window top)");
    r.int16(p.windowHeight, "field 5 (window height)");
    r.int16(p.windowWidth, "field 6 (window width)");
    r.int16(p.windowLeft, "field 7 (window left)");
    r.int16(p.listBarShown, "field 8 (list bar shown)");
    r.int16(p.listBarWidth, "field 9 (list bar width)");
    r.int16(p.treeWidth, "field 10 (tree width)");
    r.int16(p.nextTip, "field 11 (next tip)");
    r.int16(p.mailLinks, "field 12 (mail links)");
    // Field 13 is the only 32-bit field; it accounts for the 4 in kMaxRecordBytes.
    r.int32(p.systemKey, "field 13 (system key)");
    r.int16(p.currentDataSet, "field 14 (current data set)");
    r.text(p.browserPaths, "field 15 (browser paths)");
    r.text(p.dataSetPaths, "field 16 (data set paths)");
    r.text(p.dataSetNames, "field 17 (data set names)");
    r.text(p.dataSetKinds, "field 18 (data set kinds)");
    r.text(p.dataSetSharing, "field 19 (sharing specifications)");
    r.text(p.options, "field 20 (options)");
    // Failure is checked once, after all twenty fields, and r.error() supplies the message.
    if (r.failed())
        return BinaryRecord::Status::failure(r.error());
    *this = std::move(p);
    return {};
}

BinaryRecord::Status SystemParms::encode(std::string& out) const
{
    BinaryRecord::Writer w;
    w.int16(version);
    w.int16(showTips);
    w.int16(browser);
    w.int16(windowTop);
    w.int16(windowHeight);
    w.int16(windowWidth);
    w.int16(windowLeft);
    w.int16(listBarShown);
    w.int16(listBarWidth);
    w.int16(treeWidth);
    w.int16(nextTip);
    w.int16(mailLinks);
    w.int32(systemKey);
    w.int16(currentDataSet);
    // Only the texts carry labels, so a failure names the text field concerned.
    w.text(browserPaths, "field 15 (browser paths)");
    w.text(dataSetPaths, "field 16 (data set paths)");
    w.text(dataSetNames, "field 17 (data set names)");
    w.text(dataSetKinds, "field 18 (data set kinds)");
    w.text(dataSetSharing, "field 19 (sharing specifications)");
    w.text(options, "field 20 (options)");
    if (w.failed())
        return BinaryRecord::Status::failure(w.error());
    // out is assigned only on success, so a failed encode leaves the caller's buffer untouched.
    out = w.bytes();
    return {};
}

bool SystemParms::upgrade()
{
    // A copy taken before the changes lets the return value report whether anything changed.
    const SystemParms before = *this;
    if (version == 1) {
        version = 2;
        listBarShown = -1;
        listBarWidth = 1450;
        treeWidth = 2800;
    }
    // These repairs apply to every version. For example, listBarShown 1 becomes -1 and a treeWidth
    // of 0 becomes 2800.
    if (listBarShown != 0 && listBarShown != -1)
        listBarShown = -1;
    if (listBarWidth == 0)
        listBarWidth = 1450;
    if (treeWidth == 0)
        treeWidth = 2800;
    return !(before == *this);
}

BinaryRecord::Status SystemParms::readFile(const std::string& path)
{
    std::string bytes;
    // With texts of 65,535 bytes, the cap is 26 + 4 + 6 × 65,537 = 393,252 bytes.
    if (auto status = BinaryRecord::readPrefix(path, kMaxRecordBytes, bytes); !status)
        return status;
    SystemParms p;
    if (auto status = p.decode(bytes); !status)
        return BinaryRecord::Status::failure(path + ": " + status.message);
    // The result of upgrade is ignored here; upgraded values reach the file only through a later
    // writeFile.
    p.upgrade();
    *this = std::move(p);
    return {};
}

BinaryRecord::Status SystemParms::writeFile(const std::string& path) const
{
    std::string bytes;
    if (auto status = encode(bytes); !status)
        return BinaryRecord::Status::failure(path + ": " + status.message);
    auto written = AtomicFile::write(path, bytes, {}, AtomicFile::Links::Refuse);
    if (!written)
        return BinaryRecord::Status::failure(written.message, written.error);
    return {};
}

} // namespace norvo
