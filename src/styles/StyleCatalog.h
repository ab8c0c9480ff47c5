#pragma once
// Look-ups over the styles of the open data set: which style an id names, which style a new
// note takes, and a style's record with its sections ready for the editor.
//
// Styles are records of the file "00000"; the styles tree lists them (item value = id, the
// root at index 0 stands for the styles "file"). Notes and folders keep the id of the style
// they were made from even after that style is deleted, so every look-up here falls back
// silently to another style rather than failing.

#include "records/NoteRecord.h"
#include "session/DataSetSession.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace norvo {

class Records;
class TreeList;
struct TokenContext;

inline constexpr const char* kStyleFileKey = DataSetSession::kStylesKey;
inline constexpr int kLinkParameterCount = 5;

// True when a record with that id exists and is a style (file key "00000").
bool StyleRecordExists(Records& records, long id);

// The id when a style record with it exists; otherwise the first style of the styles tree (0
// when the tree has none) and `replaced` (when given) is set.
long ValidStyleId(Records& records, const TreeList& styles, const std::string& idText,
                  bool* replaced = nullptr);
// The name of the first style with that id; empty when none.
std::string StyleNameById(const TreeList& styles, long id);
// The id of the first style whose name begins with `prefix`, compared without regard to case;
// 0 when none.
long StyleIdByNamePrefix(const TreeList& styles, const std::string& prefix);

// The default note style for the item `index` of a notes tree: the folder of interest is the
// item itself when it is a folder, else its parent; when that is not the root and subfield 3
// of its data string names an existing style, that style, otherwise the file's default.
long CurrentNoteStyle(Records& records, const TreeList& notes, int index, long fileDefault);

struct LoadedStyle
{
    long id = 0;       // the style actually read (after the fallbacks); 0 when none could be
    NoteRecord record; // the style's record, labels and texts expanded when asked
    std::vector<NoteSection> sections;
    bool found() const { return id != 0; }
};

// LoadStyleRec: the style `id` when its record exists; otherwise the file's default note style
// when that exists; otherwise the first style of the styles tree. With `tokens`, the date, time
// and serial tokens of the labels and texts are expanded (the serial counters taken are in
// `tokens`). Nothing is read when no style exists at all.
LoadedStyle LoadStyleRec(Records& records, const TreeList& styles, long id, long fileDefault,
                         TokenContext* tokens = nullptr);

// The style of a new note or folder as the editor opens it: LoadStyleRec over the session's
// styles with the file's default note style as fallback, tokens expanded with the session's
// serial counters (stored at the next note save, read back on cancel). `now` is
// "YYYYMMDDhhmmss"; `format` formats the date and time tokens (null: the program's formatter).
LoadedStyle
LoadNewNoteStyle(DataSetSession& session, long id, const std::string& now,
                 std::function<std::string(const std::string&, const std::string&)> format = {});

// User value 1, 2 or 3 (options 4 to 6) as the Paste menu inserts it: its date, time and serial
// tokens expanded as in a new note (`now` is "YYYYMMDDhhmmss"); empty when the value is.
std::string ExpandUserValue(DataSetSession& session, int which, const std::string& now);

// Link parameters: a level-2 list of five section numbers (bookmark titles or file names, URLs,
// descriptions, file contents, download URL). An empty, 0 or unreadable entry n means section n;
// every value is limited to the section count.
using LinkParameters = std::array<int, kLinkParameterCount>;
LinkParameters LinkParameterValues(const std::string& stored, int sectionCount);
std::string LinkParametersText(const LinkParameters& values);

} // namespace norvo
