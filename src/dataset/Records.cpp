/*
 * Reads and writes note, style, clip and search records of the data set's record store, each
 * through its own buffer: m_note for the shown note, m_style, m_import for moves, deletes and new
 * clip records, m_output for output, and m_search. Section bodies are built as delimited lists,
 * with the texts sealed by the BodySealer when the record carries the sealed flag. The section
 * table mirrors each section's kind and link flag. Store errors above a per-call threshold are
 * shown to the user, and each method that writes to the store first returns early on a read-only
 * data set.
 */
#include "dataset/Records.h"

#include "crypto/BodySealer.h"
#include "crypto/NoteSealer.h"
#include "dataset/DataSet.h"
#include "platform/UserPort.h"
#include "store/RecordStore.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

namespace norvo {

namespace {

// The number a key stands for, read as the old number reader did: blanks skipped, the leading
// digits taken, 0 when there are none.
std::int64_t keyNumber(std::string_view key)
{
    // std::from_chars accepts no leading blanks, so they are skipped here; " 42x" gives 42, and
    // "x" leaves the value at 0.
    while (!key.empty() && key.front() == ' ')
        key.remove_prefix(1);
    std::int64_t value = 0;
    std::from_chars(key.data(), key.data() + key.size(), value);
    return value;
}

} // namespace

Records::Records(DataSet& dataSet, UserPort& port, LinkTest hasLinks, BodySealer* sealer, Clock now)
    : m_dataSet(dataSet), m_port(port), m_hasLinks(std::move(hasLinks)), m_sealer(sealer),
      m_now(now ? std::move(now) : Clock(&NowStamp))
{
}

void Records::ReportRecordError(StoreStatus status, int threshold, const std::string& tag)
{
    // Only a status whose code is above the threshold is shown; the rest pass silently.
    if (static_cast<int>(status) > threshold)
        m_port.showMessage("Data Base Error " + RecordStore::VmxReturnCode(status) + "  " + tag,
                           MsgCode::OkStop, kProgramTitle);
}

bool Records::readOnly() const
{
    return m_dataSet.IsReadOnly();
}

StoreStatus Records::read(const std::string& key, NoteRecord& into)
{
    // Copies of the key and two empty position strings are passed to VmxGet; `into` is overwritten
    // only on success.
    std::string found = key, position1, position2;
    StoreRecord record;
    StoreStatus status =
        m_dataSet.store().VmxGet(0, RecordStore::kGetEqual, found, position1, position2, record);
    if (status == kStoreOk)
        into = NoteRecord::fromStoreRecord(record);
    return status;
}

StoreStatus Records::write(const NoteRecord& record)
{
    return m_dataSet.store().VmxPut(record.key(), record.toStoreRecord());
}

void Records::ensureSectionTable(int count)
{
    // The table grows with five spare slots and never shrinks: 8 sections on a table of 3 make it
    // 13.
    if (count > static_cast<int>(m_sectionTable.size()))
        m_sectionTable.resize(static_cast<size_t>(count) + 5);
}

void Records::fillSectionTable(const NoteRecord& record)
{
    ensureSectionTable(record.sectionCount);
    // Section numbers are 1-based, table slots 0-based.
    for (int i = 1; i <= record.sectionCount; ++i)
        m_sectionTable[i - 1] = {record.sectionKind(i), record.sectionHasLinks(i)};
}

bool Records::ReadNote(long number)
{
    // The record key is the decimal note number.
    StoreStatus status = read(std::to_string(number), m_note);
    if (status == kStoreNotFound) {
        m_port.showMessage("Selected Note has been deleted or moved", MsgCode::OkInformation,
                           kProgramTitle);
        return false;
    }
    if (status != kStoreOk) {
        ReportRecordError(status, 0, "ReadNote- " + std::to_string(number));
        return false;
    }
    fillSectionTable(m_note);
    return true;
}

bool Records::ReadStyle(long styleId, bool fillTable)
{
    StoreStatus status = read(std::to_string(styleId), m_style);
    if (status == kStoreNotFound) {
        m_port.showMessage("Selected Style has been deleted or moved", MsgCode::OkInformation,
                           kProgramTitle);
        return false;
    }
    if (status != kStoreOk) {
        ReportRecordError(status, 0, "ReadStyle- " + std::to_string(styleId));
        return false;
    }
    if (fillTable)
        fillSectionTable(m_style);
    return true;
}

void Records::buildBody(NoteRecord& record, const std::vector<NoteSection>& sections,
                        std::string& texts)
{
    ensureSectionTable(static_cast<int>(sections.size()));
    std::string kinds, links, labels;
    texts.clear();
    for (size_t i = 0; i < sections.size(); ++i) {
        const NoteSection& section = sections[i];
        // Without a link test, every section counts as having no links.
        bool hasLinks = m_hasLinks && m_hasLinks(section.text);
        m_sectionTable[i] = {section.kind, hasLinks};
        // Delimiters go only between entries: kinds 1 and 3 give "1", kDelim2, "3".
        if (i) {
            kinds += kDelim2;
            links += kDelim2;
            labels += kDelim2;
            texts += kDelim2;
        }
        kinds += std::to_string(section.kind);
        // A section with links is stored as "-1", one without as "0".
        links += hasLinks ? "-1" : "0";
        labels += EscapeDelims(section.label);
        // The texts are returned separately, so the caller can seal them before they reach the
        // record.
        texts += EscapeDelims(section.text);
    }
    record.sectionKinds = std::move(kinds);
    record.sectionLinkFlags = std::move(links);
    record.sectionLabels = std::move(labels);
}

bool Records::UpdateNote(bool headerOnly, const std::vector<NoteSection>& sections, bool isNewNote)
{
    if (readOnly())
        return false;
    // The section count is stored as a 16-bit number, so more than INT16_MAX sections are refused
    // as a bad record.
    if (sections.size() > static_cast<size_t>(INT16_MAX)) {
        ReportRecordError(kStoreBadRecord, 0, "UpdateNote");
        return false;
    }
    // Built on a copy: a note whose texts cannot be sealed must not reach the buffer or the
    // file half done.
    NoteRecord record = m_note;
    if (isNewNote)
        ClearRecord(record);
    else if (!headerOnly)
        record.modified = m_now();
    record.sectionCount = static_cast<std::int16_t>(sections.size());
    if (!headerOnly) {
        std::string texts;
        buildBody(record, sections, texts);
        if (record.isSealed()) {
            // Sealed with the note number and section count. Without a sealer, or when sealing
            // fails, false is returned with the buffer and the store unchanged.
            std::optional<std::string> sealed =
                m_sealer ? m_sealer->seal(texts, {record.number, record.sectionCount})
                         : std::optional<std::string>();
            if (!sealed)
                return false;
            record.sectionTexts = std::move(*sealed);
        } else {
            record.sectionTexts = std::move(texts);
        }
    }
    // The buffer takes the new record before the write, so after a failed write it holds what was
    // not stored.
    m_note = std::move(record);
    StoreStatus status = write(m_note);
    ReportRecordError(status, 0, "UpdateNote");
    return status == kStoreOk;
}

bool Records::UpdateStyle(std::string_view styleItemText, const std::vector<NoteSection>& sections,
                          bool isNewStyle)
{
    if (readOnly())
        return false;
    if (sections.size() > static_cast<size_t>(INT16_MAX)) {
        ReportRecordError(kStoreBadRecord, 0, "UpdateStyle");
        return false;
    }
    // A new style starts cleared and without a created stamp.
    if (isNewStyle) {
        ClearRecord(m_style);
        m_style.created.clear();
    }
    m_style.sectionCount = static_cast<std::int16_t>(sections.size());
    std::string texts;
    // Style bodies are never sealed.
    buildBody(m_style, sections, texts);
    m_style.sectionTexts = std::move(texts);
    m_style.title = EscapeDelims(styleItemText);
    StoreStatus status = write(m_style);
    ReportRecordError(status, 0, "UpdateStyle");
    return status == kStoreOk;
}

StoreStatus Records::DeleteNote(const std::string& itemData, std::vector<std::string>& messageFiles)
{
    if (readOnly())
        return kStoreReadOnly;
    const std::string key = GetField2(itemData, 1);
    // Key number 0 names no record, so there is nothing to delete.
    if (keyNumber(key) == 0)
        return kStoreOk;
    // Read into m_import first to learn its message number.
    StoreStatus status = read(key, m_import);
    if (status == kStoreNotFound)
        return kStoreOk; // deleted already, perhaps by another program sharing the data set
    if (status != kStoreOk)
        return status;
    status = m_dataSet.store().VmxDelete(key);
    if (status == kStoreNotFound)
        return kStoreOk;
    // The message file path is only collected here; RemoveMessageFiles removes a list of them.
    if (status == kStoreOk && m_import.messageNumber > 0)
        messageFiles.push_back(m_dataSet.path() + "/EMSGS/M" +
                               std::to_string(m_import.messageNumber) + ".ems");
    return status;
}

void Records::RemoveMessageFiles(const std::vector<std::string>& messageFiles)
{
    for (const std::string& file : messageFiles) {
        std::error_code ignored; // one left behind is only space, never a lost note
        std::filesystem::remove(file, ignored);
    }
}

void Records::DeleteStyle(long styleId)
{
    if (readOnly())
        return;
    const std::string key = std::to_string(styleId);
    // With threshold 1, a status whose code is 1 or below is not shown.
    ReportRecordError(m_dataSet.store().VmxDelete(key), 1, "DeleteStyle- " + key);
    (void)m_dataSet.store().VmxFlush();
}

std::optional<std::string> Records::NewClipRec(bool numberOnly, const std::string& fileKey)
{
    if (readOnly())
        return std::nullopt;
    // Without a stored number nothing is written; the fatal message has told the user.
    const std::optional<long> number = m_dataSet.NextRecordNumber();
    if (!number)
        return std::nullopt;
    m_import.fileKey = fileKey;
    m_import.number = static_cast<std::int32_t>(*number);
    const std::string text = std::to_string(m_import.number);
    // m_import serves as the template: numberOnly makes the tree string just the number, otherwise
    // field 1 of the previous tree string becomes the number.
    m_import.treeString = numberOnly ? text : PutField2(m_import.treeString, 1, text);
    StoreStatus status = write(m_import);
    ReportRecordError(status, 0, "NewClipRec");
    if (status != kStoreOk)
        return std::nullopt;
    // The new tree string is returned for the caller's tree item.
    return m_import.treeString;
}

void Records::DeleteClipRec(std::string_view list)
{
    if (readOnly())
        return;
    // Field 2 of the list is the record key.
    ReportRecordError(m_dataSet.store().VmxDelete(GetField1(list, 2)), 1, "DeleteClipRec");
}

bool Records::SaveSearchRec(const std::string& key)
{
    if (readOnly())
        return false;
    StoreStatus status = m_dataSet.store().VmxPut(key, m_search.toStoreRecord());
    ReportRecordError(status, 0, "SaveSearchRec");
    return status == kStoreOk;
}

bool Records::MoveNoteToFile(const std::string& key, const std::string& targetKey,
                             const std::string& parentFolderData)
{
    if (readOnly())
        return false;
    StoreStatus status = read(key, m_import);
    // A missing record returns false without a message; MoveItemsToFile then ends its transaction
    // without reporting again.
    if (status == kStoreNotFound)
        return false;
    if (status != kStoreOk) {
        ReportRecordError(status, 0, "MoveNoteToFile- " + key);
        return false;
    }
    // For the deleted-items file, origin keeps the old file key in field 2 and the old parent
    // folder's data in field 3.
    if (targetKey == kDeletedItemsFileKey) {
        m_import.origin = PutField1(m_import.origin, 2, m_import.fileKey);
        m_import.origin = PutField1(m_import.origin, 3, parentFolderData);
    }
    m_import.fileKey = targetKey;
    status = write(m_import);
    ReportRecordError(status, 0, "MoveNoteToFile- " + key);
    return status == kStoreOk;
}

bool Records::ReadNoteForOutput(long number)
{
    StoreStatus status = read(std::to_string(number), m_output);
    if (status != kStoreOk) {
        ReportRecordError(status, 1, "ReadNoteForOutput- " + std::to_string(number));
        return false;
    }
    if (!m_output.isSealed())
        return true;
    if (!m_sealer)
        return false;
    // The passcode is asked once per Records object; after one match, every later sealed note
    // opens without asking.
    if (!m_outputUnlocked) {
        BodySealer* sealer = m_sealer;
        m_outputUnlocked = m_port.verifyPassword(
            " Norvo! - A Note is locked", kNotePasscodeLabel, 0, 0,
            [sealer](const std::string& entry) { return sealer->passcodeMatches(entry); });
        if (!m_outputUnlocked)
            return false;
    }
    std::optional<std::string> texts =
        m_sealer->open(m_output.sectionTexts, {m_output.number, m_output.sectionCount});
    // A body that does not open returns false with no message from here.
    if (!texts)
        return false;
    m_output.sectionTexts = std::move(*texts);
    return true;
}

bool Records::ReadRecordByKey(const std::string& key)
{
    return ReadRecordByKey(key, m_import);
}

bool Records::ReadRecordByKey(const std::string& key, NoteRecord& into)
{
    return read(key, into) == kStoreOk;
}

bool Records::RecordExists(const std::string& key)
{
    if (keyNumber(key) == 0)
        return false;
    std::string found = key, position1, position2;
    StoreRecord record;
    // Unlike RecordExistsExactly, this uses the kGetAtOrAfter lookup rather than an exact read.
    return m_dataSet.store().VmxGet(0, RecordStore::kGetAtOrAfter, found, position1, position2,
                                    record) == kStoreOk;
}

bool Records::RecordExistsExactly(const std::string& key)
{
    if (keyNumber(key) == 0)
        return false;
    NoteRecord ignored;
    return read(key, ignored) == kStoreOk;
}

StoreStatus Records::WriteRecord(const NoteRecord& record)
{
    if (readOnly())
        return kStoreReadOnly;
    return write(record);
}

void Records::ScrubStore()
{
    if (readOnly())
        return;
    const StoreStatus scrubbed = m_dataSet.store().VmxScrub();
    ReportRecordError(scrubbed, 0, "ScrubStore");
    // The scrub-due mark is cleared only after a successful scrub, so a failed scrub stays due.
    if (scrubbed == kStoreOk)
        ReportRecordError(m_dataSet.store().VmxWriteNote(DataSet::kScrubDueName, ""), 0,
                          "ScrubStore");
}

bool Records::markScrubDue()
{
    if (readOnly())
        return false;
    // Written before a sealed body is saved by NoteEncryption::EncryptNote, and cleared by
    // ScrubStore.
    const StoreStatus status = m_dataSet.store().VmxWriteNote(DataSet::kScrubDueName, "1");
    ReportRecordError(status, 0, "MarkScrubDue");
    return status == kStoreOk;
}

} // namespace norvo
