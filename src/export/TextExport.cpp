/*
 * Writes the selected items of a tree into one string as plain text, CSV or structured text.
 * WriteTextExport copies the selection to the work list and writes header lines for the two
 * non-CSV forms. It then walks the work list, and for each shown item with a record number above
 * zero it reads the note and writes its sections in the chosen form. sectionKinds settles each
 * section's kind once per note, and plainLabel or fieldLabel turn that kind and the stored label
 * into the label written. WrapText breaks plain-text data into lines that fit beside the padded
 * label.
 */
#include "export/TextExport.h"

#include "text/StoredText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

namespace {

// The column where plain-text data starts: a label of up to 12 characters is padded to 14, and a
// longer one gets two blanks after it.
constexpr int kLabelWidth = 14;

// The kind letters of the structured form: 1 gives F, 2 gives B, 3 gives N, and any other kind, 0
// included, gives L.
char kindLetter(int kind)
{
    switch (kind) {
    case 1:
        return 'F';
    case 2:
        return 'B';
    case 3:
        return 'N';
    default:
        return 'L';
    }
}

// The kinds of a note's sections; one that cannot be read counts as the one before it.
std::vector<int> sectionKinds(const NoteRecord& note, bool stylesTree)
{
    std::vector<int> kinds;
    int previous = 0;
    for (int k = 1; k <= note.sectionCount; ++k) {
        // A section whose stored kind is empty or holds anything but digits and "-" keeps the kind
        // before it, and the first such section gets 0. Stored kinds "2", "x", "3" give 2, 2, 3.
        int kind = previous;
        if (!stylesTree) {
            std::string text = GetField2(note.sectionKinds, k);
            if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                    return (c >= '0' && c <= '9') || c == '-';
                }))
                kind = std::atoi(text.c_str());
        } else {
            kind = 0;
        }
        kinds.push_back(kind);
        previous = kind;
    }
    return kinds;
}

// The labels for plain text and for the CSV first line. Unlike fieldLabel, a kind-3 label is not
// trimmed, and a bullet is "  ." so that it sits indented in the label column.
std::string plainLabel(const NoteRecord& note, int k, int kind)
{
    switch (kind) {
    case 1:
        return {};
    case 2:
        return "  .";
    default:
        return note.sectionLabel(k);
    }
}

std::string fieldLabel(const NoteRecord& note, int k, int kind)
{
    switch (kind) {
    case 1:
        return {};
    case 2:
        return ".";
    case 3:
        return US_Trim(note.sectionLabel(k));
    default:
        return note.sectionLabel(k);
    }
}

// A field gets a comma in front only when the line already holds something, so no line starts with
// one. CR becomes a blank and LF is dropped, so "a\r\nb" is written "a b" and the record stays on
// one line.
void appendCsvField(std::string& line, std::string_view text)
{
    if (!line.empty())
        line += ',';
    line += '"';
    for (char c : text) {
        if (c == '\r')
            line += ' ';
        else if (c == '\n')
            continue;
        else if (c == '"')
            line += "\"\"";
        else
            line += c;
    }
    line += '"';
}

std::string spaces(std::size_t n)
{
    return std::string(n, ' ');
}

} // namespace

std::vector<std::string> WrapText(std::string_view text, int width)
{
    // A width below 1 is taken as 1, so each line takes at least one character and the loop always
    // ends.
    width = std::max(width, 1);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find('\n', begin);
        // Each LF ends a paragraph, and a CR just before it is dropped. Text that ends in LF gives
        // one more, empty, paragraph and so one empty line; empty text gives one empty line.
        std::string_view paragraph =
            text.substr(begin, end == std::string_view::npos ? end : end - begin);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // Wrap one paragraph: take as many characters as fit; break after the last blank among
        // them, or inside the word when there is none.
        do {
            std::size_t at = 0, count = 0, lastBlank = std::string_view::npos;
            // Counts characters, not bytes: nextUtf8Character steps over a whole UTF-8 sequence,
            // so width is measured in characters.
            while (at < paragraph.size() && count < static_cast<std::size_t>(width)) {
                if (paragraph[at] == ' ')
                    lastBlank = at;
                at = nextUtf8Character(paragraph, at);
                ++count;
            }
            // When the cut falls inside a word and a blank was seen, the line breaks just after
            // that blank. For "hello world" at width 8, at stops on 'r' and lastBlank is 5, so the
            // line is "hello" and "world" goes to the next line.
            if (at < paragraph.size() && paragraph[at] != ' ' &&
                lastBlank != std::string_view::npos)
                at = lastBlank + 1;
            std::string_view line = paragraph.substr(0, at);
            while (!line.empty() && line.back() == ' ')
                line.remove_suffix(1);
            lines.emplace_back(line);
            // Blanks at a soft break are swallowed, as a text box does.
            paragraph.remove_prefix(at);
            while (!paragraph.empty() && paragraph.front() == ' ')
                paragraph.remove_prefix(1);
        } while (!paragraph.empty());
        if (end == std::string_view::npos)
            return lines;
        begin = end + 1;
    }
}

std::string TextExportFileName(std::string_view name, TextExportOptions::Form form)
{
    // Compares only the last four bytes in lower case, so "Notes.CSV" is kept as it is; a name
    // shorter than four bytes can never match.
    std::string lowered(name.size() >= 4 ? name.substr(name.size() - 4) : name);
    for (char& c : lowered)
        c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    if (lowered == ".txt" || lowered == ".csv")
        return std::string(name);
    return std::string(name) + (form == TextExportOptions::Form::Csv ? ".csv" : ".txt");
}

TextExportResult WriteTextExport(const TreeList& tree, TreeList& work, NoteSource& notes,
                                 const TextExportOptions& options, std::string& out,
                                 const ExportProgress& progress)
{
    using Form = TextExportOptions::Form;
    TextExportResult result;
    // With nothing selected, the function returns at once: no header is written and the work list
    // is not cleared.
    if (!CopySelectionToWorkList(tree, work, options.expand)) {
        result.nothingSelected = true;
        return result;
    }
    const char* eol = options.form == Form::Plain ? "\n" : "\r\n";
    if (options.form != Form::Csv) {
        out += "Norvo! File Exported on " + options.today + eol;
        out += "Description=" +
               (options.description.empty() ? std::string("No Description") : options.description) +
               eol;
        out += "FileName=" + options.fileName + eol;
    }

    const std::vector<bool> shown = ShownItems(work);
    PercentMeter meter(work.count(), progress);
    bool labelLineWritten = false;
    int sequence = 0;
    for (int i = 0; i < work.count(); ++i) {
        if (meter.cancelled()) {
            result.cancelled = true;
            break;
        }
        const TreeItem& item = work.item(i);
        const long number = ItemRecordNumber(item, options.stylesTree);
        // Items that are not shown or have no record number are skipped and do not advance the
        // sequence number.
        if (shown[static_cast<std::size_t>(i)] && number > 0) {
            ++sequence;
            // A styles tree never has folders; elsewhere an item is a folder when field 2 of its
            // data is "X".
            const bool folder = !options.stylesTree && GetField2(item.data, 2) == "X";
            const NoteRecord* note = notes.readNote(number);
            // Every note that readNote cannot return is counted here. The locked ones are moved to
            // their own count after the loop.
            if (!note) {
                ++result.notesLeftOut;
            } else {
                ++result.notesWritten;
                const std::vector<int> kinds = sectionKinds(*note, options.stylesTree);
                std::string csvLine;
                // The label line comes from the first note written, whatever sections later notes
                // have.
                if (options.form == Form::Csv &&
                    options.csvLabels == TextExportOptions::CsvLabels::FirstLine &&
                    !labelLineWritten) {
                    std::string labels;
                    for (int k = 1; k <= note->sectionCount; ++k)
                        appendCsvField(labels, plainLabel(*note, k, kinds[k - 1]));
                    out += labels + eol;
                    labelLineWritten = true;
                }
                if (options.form == Form::Plain)
                    out += eol;
                for (int k = 1; k <= note->sectionCount; ++k) {
                    const int kind = kinds[static_cast<std::size_t>(k - 1)];
                    const std::string data = note->sectionText(k);
                    if (options.form == Form::Csv) {
                        if (options.csvLabels == TextExportOptions::CsvLabels::EachField)
                            appendCsvField(csvLine, fieldLabel(*note, k, kind));
                        appendCsvField(csvLine, data);
                    } else if (options.form == Form::Structured) {
                        const std::string label = fieldLabel(*note, k, kind);
                        // Example: note 3 at level 1, section 1 of kind 0 with label "Name" and
                        // data "Ann", and no icon, gives "3,1,N,1,L,4,3,Name,Ann,3".
                        out += std::to_string(sequence) + ',' + std::to_string(item.level) + ',' +
                               (folder ? 'F' : 'N') + ',' + std::to_string(k) + ',' +
                               kindLetter(kind) + ',' + std::to_string(utf8CharacterCount(label)) +
                               ',' + std::to_string(utf8CharacterCount(data)) + ',' + label + ',' +
                               data;
                        if (k == 1) {
                            int code =
                                folder ? (item.sorted ? 1 : 2) : (note->icon > 0 ? note->icon : 3);
                            out += ',' + std::to_string(code);
                        }
                        out += eol;
                    } else {
                        std::string label = plainLabel(*note, k, kind);
                        std::size_t width = utf8CharacterCount(label);
                        // A kind-1 section has no label and no padding, so its data starts at the
                        // left margin. A bullet's "  ." (3 characters) is padded to 14.
                        if (kind != 1)
                            width = width > kLabelWidth - 2 ? width + 2 : kLabelWidth;
                        label += spaces(width - utf8CharacterCount(label));
                        // The data gets what is left of wrapWidth beside the label, but never less
                        // than 10 characters, so a very long label can push lines past wrapWidth.
                        // With 78 and a 14-wide label, the data wraps at 64.
                        const int room = std::max(options.wrapWidth - static_cast<int>(width), 10);
                        const std::vector<std::string> lines = WrapText(data, room);
                        // The first line follows the label, and every further line is indented by
                        // the same width.
                        for (std::size_t l = 0; l < lines.size(); ++l)
                            out += (l == 0 ? label : spaces(width)) + lines[l] + eol;
                    }
                }
                if (options.form == Form::Csv)
                    out += csvLine + eol;
            }
        }
        meter.step(i + 1);
    }
    result.lockedLeftOut = notes.lockedSkipped();
    // lockedSkipped is taken out of notesLeftOut, so notesLeftOut counts only the other notes that
    // were left out.
    result.notesLeftOut -= result.lockedLeftOut;
    work.clear();
    return result;
}

} // namespace norvo
