#pragma once
// The record operations on the open data set: reading notes and styles into their buffers,
// writing the editor's note and style, deleting, moving and copying records, and the checks
// that a record exists. Failures of the record file are shown as
// "Data Base Error " + the store's text + "  " + a tag naming the operation.
//
// Separate buffers keep one kind of reading from overwriting another: the note in the editor,
// the style in the editor, the record being imported or copied, the record of the search
// results and the record being printed or exported.
//
// Every write does nothing while the data set is open read-only.

#include "records/NoteRecord.h"
#include "store/RecordStoreStatus.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class BodySealer;
class DataSet;
class UserPort;

// Per section of the editor: its kind and whether its text holds a link.
struct SectionTableEntry
{
    int kind = 0;
    bool hasLinks = false;

    bool operator==(const SectionTableEntry& other) const = default;
};

class Records
{
public:
    // Whether a section text (unescaped) holds a web, mail or phone link.
    using LinkTest = std::function<bool(std::string_view text)>;
    // The present moment as "YYYYMMDDhhmmss".
    using Clock = std::function<std::string()>;

    // Without a link test every link flag is "0"; without a sealer sealed notes can neither be
    // written nor read for output; without a clock the machine's local time is used.
    Records(DataSet& dataSet, UserPort& port, LinkTest hasLinks = {}, BodySealer* sealer = nullptr,
            Clock now = {});

    NoteRecord& noteBuffer() { return m_note; }
    NoteRecord& styleBuffer() { return m_style; }
    NoteRecord& importBuffer() { return m_import; }
    NoteRecord& searchBuffer() { return m_search; }
    NoteRecord& outputBuffer() { return m_output; }
    // The editor's section table; grows to section count + 5 when a record needs more.
    std::vector<SectionTableEntry>& sectionTable() { return m_sectionTable; }

    // Shows the error when `status` is above `threshold`.
    void ReportRecordError(StoreStatus status, int threshold, const std::string& tag);

    // Into the note buffer, filling the section table. A deleted note shows
    // "Selected Note has been deleted or moved"; false on any failure.
    bool ReadNote(long number);
    // Into the style buffer; with fillSectionTable, as the style editor reads it.
    bool ReadStyle(long styleId, bool fillSectionTable = false);

    // Writes the note buffer with the editor's sections. A new note starts from ClearRecord;
    // otherwise, unless headerOnly, the modified date is stamped. headerOnly leaves fields 18 to
    // 21 as they are. A sealed note's texts go through the sealer. True when written.
    bool UpdateNote(bool headerOnly, const std::vector<NoteSection>& sections, bool isNewNote);
    // Writes the style buffer: as UpdateNote without sealing and without the modified date; a
    // new style has no created date either. The title is the style tree item's text.
    bool UpdateStyle(std::string_view styleItemText, const std::vector<NoteSection>& sections,
                     bool isNewStyle);

    // Deletes the record of a tree item (its data string or its key); a record that is already
    // gone is no error. The path of its stored e-mail message is added to `messageFiles`: the
    // caller removes them (RemoveMessageFiles) once the deletion is committed, so a deletion
    // that is taken back keeps them. Errors are returned, not shown.
    StoreStatus DeleteNote(const std::string& itemData, std::vector<std::string>& messageFiles);
    static void RemoveMessageFiles(const std::vector<std::string>& messageFiles);
    void DeleteStyle(long styleId);

    // Stores the import buffer as a new record of the file `fileKey` under a new record number.
    // With numberOnly the tree string becomes that number (a note), otherwise the number replaces
    // its subfield 1 (a folder keeps its kind and style). The tree string, or nullopt when
    // nothing was written.
    std::optional<std::string> NewClipRec(bool numberOnly, const std::string& fileKey);
    // Deletes the record whose key is field 2 of a level-1 list.
    void DeleteClipRec(std::string_view list);
    // Writes the search buffer under `key`.
    bool SaveSearchRec(const std::string& key);
    // Moves the record to another file; into Deleted Items ("DELTD") it remembers in its origin
    // where it came from: the file key and the data string of its parent folder.
    bool MoveNoteToFile(const std::string& key, const std::string& targetKey,
                        const std::string& parentFolderData);

    // Into the output buffer; a sealed note asks for the passcode once per run and is opened
    // (field 21 then holds the plain list of texts). False when it cannot be used.
    bool ReadNoteForOutput(long number);
    bool outputUnlocked() const { return m_outputUnlocked; }
    void resetOutputUnlock() { m_outputUnlocked = false; }

    // Into the import buffer or the given buffer; no message.
    bool ReadRecordByKey(const std::string& key);
    bool ReadRecordByKey(const std::string& key, NoteRecord& into);
    // True when a record with a key AT OR AFTER `key` exists (an index walk's question); false
    // for key 0. To ask whether one particular record exists, use RecordExistsExactly.
    bool RecordExists(const std::string& key);
    bool RecordExistsExactly(const std::string& key);
    // Writes a record under its number, without message; kStoreReadOnly (nothing written) on
    // a read-only data set.
    StoreStatus WriteRecord(const NoteRecord& record);
    // After a note that was stored plain has been sealed: no copy of its plain texts may stay
    // behind in the record file's free space, its text index or its logs. A scrub that is done
    // clears the mark of markScrubDue().
    void ScrubStore();
    // Marks a scrub as due, on the disk, before a plain note is sealed: a crash between the
    // sealed save and its scrub leaves the mark, and the next open for update finishes the
    // scrub (DataSet::OpenNoteFile). False when the mark could not be written.
    [[nodiscard]] bool markScrubDue();

private:
    StoreStatus read(const std::string& key, NoteRecord& into);
    StoreStatus write(const NoteRecord& record);
    bool readOnly() const;
    void fillSectionTable(const NoteRecord& record);
    void ensureSectionTable(int count);
    // Fields 17 to 21 from the editor's sections; the texts as a level-2 list in `texts`.
    void buildBody(NoteRecord& record, const std::vector<NoteSection>& sections,
                   std::string& texts);

    DataSet& m_dataSet;
    UserPort& m_port;
    LinkTest m_hasLinks;
    BodySealer* m_sealer;
    Clock m_now;
    NoteRecord m_note;
    NoteRecord m_style;
    NoteRecord m_import;
    NoteRecord m_search;
    NoteRecord m_output;
    std::vector<SectionTableEntry> m_sectionTable;
    bool m_outputUnlocked = false;
};

} // namespace norvo
