#pragma once
// Where the exporters get their notes and their items. They never touch the shown tree: the
// selected items are copied, each with its descendants, into a scratch tree list (the work
// list), expanded on request, and only the items that list shows are exported.
//
// A note is read through a NoteSource: in the program the data set's record operations, which
// ask once per run for the passcode of sealed notes; in nrvtool the record file read as it is,
// where sealed notes are always left out. Either way a sealed note whose passcode was not given
// is left out and counted, so the run can say how many were.

#include "records/NoteRecord.h"
#include "trees/TreeList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvo {

class Records;
class RecordStore;

class NoteSource
{
public:
    virtual ~NoteSource() = default;

    // The note with its section texts open, valid until the next call; nullptr when it cannot
    // be used (missing, damaged, or sealed without the passcode).
    virtual const NoteRecord* readNote(long number) = 0;
    // How many sealed notes were left out because the passcode was refused or not known.
    virtual int lockedSkipped() const = 0;
};

// Over the open data set's record operations. The passcode is asked at most once per source:
// after a refusal the remaining sealed notes are left out without asking again.
class RecordsNoteSource : public NoteSource
{
public:
    explicit RecordsNoteSource(Records& records) : m_records(records) {}
    const NoteRecord* readNote(long number) override;
    int lockedSkipped() const override { return m_locked; }

private:
    Records& m_records;
    NoteRecord m_peek;
    bool m_refused = false;
    int m_locked = 0;
};

// Over a record file opened read-only by the caller; sealed notes are never opened.
class StoreNoteSource : public NoteSource
{
public:
    explicit StoreNoteSource(RecordStore& store) : m_store(store) {}
    const NoteRecord* readNote(long number) override;
    int lockedSkipped() const override { return m_locked; }

private:
    RecordStore& m_store;
    NoteRecord m_note;
    int m_locked = 0;
};

// What a run reports while it goes: the percent done, called whenever its twentieth changes
// (the place to redraw a meter and let the window breathe), and the cancel flag, asked after
// every item.
struct ExportProgress
{
    std::function<void(int percent)> progress;
    std::function<bool()> cancelled;
};

// The percent meter of both exporters: after position i of C items the percentage is
// round(i / C * 100), reported when round(percentage / 5) changes.
class PercentMeter
{
public:
    PercentMeter(int count, const ExportProgress& progress) : m_count(count), m_p(progress) {}
    void step(int position);
    bool cancelled() const { return m_p.cancelled && m_p.cancelled(); }

private:
    int m_count;
    const ExportProgress& m_p;
    long m_lastFifth = -1;
};

// Clears `work`, copies the selected items of `tree` into it at the top level and, with
// `expand`, expands every item. False when nothing is selected.
bool CopySelectionToWorkList(const TreeList& tree, TreeList& work, bool expand);
// Per item of the work list: whether it is shown (every ancestor expanded).
std::vector<bool> ShownItems(const TreeList& work);
// The record number of an item: subfield 1 of its data string, or in the styles tree the
// item's value (its style id).
long ItemRecordNumber(const TreeItem& item, bool stylesTree);

// Writes a whole export file: to a temporary file beside it, then renamed over it, so an
// existing file is replaced whole or not at all. The empty text on success, else what failed.
std::string WriteExportFile(const std::string& path, std::string_view contents);

} // namespace norvo
