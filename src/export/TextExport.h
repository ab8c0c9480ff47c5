#pragma once
// WriteTextExport: the selected items of a tree as one text file, in one of three forms.
//
// Plain text, for reading: three header lines, then per note a blank line and per section its
// label padded to 14 characters (a longer label gets two blanks) and its data wrapped at word
// boundaries, every further line indented as far as the first.
//
// CSV (RFC 4180): one line per note, every field in double quotes, a double quote inside a
// field doubled; line breaks inside a field become blanks (CR) or go (LF), so a note is one
// line. Labels are left out, written once as a first line (the first note's), or written as
// a field before each data field.
//
// Structured text, for programs: the three header lines, then one line per section:
//   note number in this export, item level, F|N, section number, kind letter (L F B N),
//   label length, data length, label, data[, code]
// not quoted: the lengths (in characters) say where the label and the data end, so the data
// may hold commas and line breaks as they are. The code is on the first section only: for a
// folder 1 when sorted else 2, for a note its icon number or 3 without one.
//
// Lines end with CR LF in CSV and structured text (the data's own line breaks are CR LF) and
// with LF in plain text.

#include "export/ExportNotes.h"

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct TextExportOptions
{
    enum class Form
    {
        Plain,
        Csv,
        Structured
    };
    enum class CsvLabels
    {
        Exclude,
        FirstLine,
        EachField
    };
    Form form = Form::Plain;
    CsvLabels csvLabels = CsvLabels::Exclude;
    std::string description; // "No Description" when empty
    std::string fileName;    // the name of the data set file exported from
    std::string today;       // "yyyy/mm/dd"
    int wrapWidth = 78;      // plain text: the width of a whole line
    bool expand = true;
    bool stylesTree = false;
};

struct TextExportResult
{
    bool nothingSelected = false;
    bool cancelled = false;
    int notesWritten = 0;
    int notesLeftOut = 0;  // could not be read
    int lockedLeftOut = 0; // sealed, without the passcode
};

// The export as text; `work` is the scratch list, cleared when done. A cancelled run returns
// what was made so far.
TextExportResult WriteTextExport(const TreeList& tree, TreeList& work, NoteSource& notes,
                                 const TextExportOptions& options, std::string& out,
                                 const ExportProgress& progress = {});

// Wraps one paragraph-free text into lines of at most `width` characters, breaking after
// blanks where it can and inside a word only when the word alone is wider. The text's own
// line breaks (CR LF or LF) start new lines.
std::vector<std::string> WrapText(std::string_view text, int width);

// The name the export button uses: with ".txt" or ".csv" (any case) as it is, else with
// ".csv" for the CSV form and ".txt" otherwise.
std::string TextExportFileName(std::string_view name, TextExportOptions::Form form);

} // namespace norvo
