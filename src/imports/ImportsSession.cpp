/*
 * Runs the CSV, bookmark and page imports against the shown data set. Each one refuses when
 * nothing is loaded or the data set is read-only, and turns a SessionImportTarget into an
 * ImportTarget. The import then runs while a write save scope is held. An existing target file is
 * made the shown one first, so its notes tree receives the items. A new file is built in a local
 * tree and shown afterwards by the key the outcome reports.
 */
#include "imports/ImportsSession.h"

#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "text/StoredText.h"

#include <cstdlib>

namespace norvo {

namespace {

ImportOutcome refused(std::string why)
{
    ImportOutcome outcome;
    outcome.status = ImportOutcome::Status::Failed;
    outcome.message = std::move(why);
    return outcome;
}

template <typename Run>
ImportOutcome intoSession(DataSetSession& session, NotesTree& notes,
                          const SessionImportTarget& where, Run&& run)
{
    if (!session.dataLoaded())
        return refused("No data set is open.");
    if (session.readOnly())
        return refused("The data set is open read-only; nothing was imported.");
    ImportTarget target;
    // Lives only for this call; after a successful import the shown tree is switched to the new
    // file instead.
    TreeList newTree;
    if (where.fileKey.empty()) {
        target.newFileName = where.newFileName;
        target.folderStyle = kStandardFolderStyle;
        target.tree = &newTree;
    } else {
        // The switch is skipped when the file is already shown in the notes view; after switching,
        // the key is checked again, so a switch that did not take refuses the import.
        if (where.fileKey != session.currentFileKey() ||
            session.view() != DataSetSession::kNotesView) {
            const int entry = session.fileList().findData(where.fileKey);
            if (entry <= 0)
                return refused("The target file is not in the file list.");
            notes.SwitchTrees(entry);
            if (session.currentFileKey() != where.fileKey)
                return refused("The target file can not be shown.");
        }
        TreeList& tree = session.noteTree();
        // Folder data not found in the tree falls back to the root, index 0, rather than refusing.
        const int folder = where.folderData.empty() ? 0 : tree.findData(where.folderData);
        target.fileKey = where.fileKey;
        target.tree = &tree;
        target.folder = folder > 0 ? folder : 0;
    }
    ImportOutcome outcome;
    {
        // The scope covers only the import, so a new file is switched to after it ends; when
        // another save holds it, nothing is imported.
        DataSetSession::SaveScope saving(session, DataSetSession::SaveKind::Write);
        if (!saving)
            return refused("Another save is running; try again when it has finished.");
        outcome = run(target);
    }
    if (outcome && where.fileKey.empty()) {
        const int entry = session.fileList().findData(outcome.fileKey);
        if (entry > 0)
            notes.SwitchTrees(entry);
    }
    return outcome;
}

// The key's position in the file key list picks the field at the same position in the note style
// list; an unknown key gives 0. With keys A, B, C and styles 3, 7, 9, key B gives 7.
long defaultNoteStyle(DataSetSession& session, const std::string& fileKey)
{
    const DataSetParms& parms = session.dataSet().parms();
    const long position = FindField1(parms.fileKeys, fileKey);
    return position > 0 ? std::atol(GetField1(parms.fileNoteStyles, position).c_str()) : 0;
}

} // namespace

ImportOutcome ImportCsvIntoSession(DataSetSession& session, NotesTree& notes, const CsvTable& table,
                                   const CsvImportPlan& plan, const SessionImportTarget& where,
                                   const ImportProgress& progress)
{
    return intoSession(session, notes, where, [&](ImportTarget& target) {
        return ImportCsvRows(session.dataSet(), session.records(), table, plan, target,
                             session.styleTree(), progress);
    });
}

ImportOutcome ImportBookmarksIntoSession(DataSetSession& session, NotesTree& notes,
                                         const std::vector<BookmarkEntry>& bookmarks,
                                         const BookmarkImportPlan& plan,
                                         const SessionImportTarget& where,
                                         const ImportProgress& progress)
{
    return intoSession(session, notes, where, [&](ImportTarget& target) {
        return ImportBookmarks(session.dataSet(), session.records(), bookmarks, plan, target,
                               progress);
    });
}

ImportOutcome ImportPagesIntoSession(DataSetSession& session, NotesTree& notes,
                                     const std::vector<ImportedPage>& pages, const std::string& now,
                                     const SessionImportTarget& where,
                                     const ImportProgress& progress)
{
    // Read before intoSession may switch files, so a new file takes the style of the file shown at
    // the call.
    const std::string styleFrom = where.fileKey.empty() ? session.currentFileKey() : where.fileKey;
    const long noteStyle = defaultNoteStyle(session, styleFrom);
    return intoSession(session, notes, where, [&](ImportTarget& target) {
        target.noteStyle = noteStyle;
        return ImportPages(session.dataSet(), session.records(), pages, now, target, progress);
    });
}

} // namespace norvo
