/*
 * Turns parsed CSV rows into notes and writes them as one import batch. ImportCsvRows either reads
 * an existing style record by its number or builds a new style from the plan's labels. It derives
 * a blank note shape from that style, fills each non-empty row's mapped columns into sections, and
 * hands the items to WriteImportBatch, passing the new style only when one was made.
 * CsvStyleLabels and CsvStyleTitle supply a new style's labels and title, and CsvNoteTitle derives
 * each note's title from its first section. Progress runs over twice the row count: building the
 * notes fills the first half and writing fills the second.
 */
#include "imports/CsvImport.h"

#include "dataset/Records.h"
#include "text/LinkWords.h"
#include "text/StoredText.h"
#include "text/Utf8.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace norvo {

namespace {

// Counted in UTF-8 characters, not bytes, since CsvNoteTitle steps with nextUtf8Character.
constexpr std::size_t kTitleLength = 70;
constexpr const char* kNoTitle = "* No Title *";

std::string twoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Stored texts break lines with CR LF, whatever the file used.
std::string storedLineBreaks(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A CR LF pair stays one break and a lone CR or LF becomes CR LF, so "a\rb" and "a\nb"
        // both give "a\r\nb".
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < field.size() && field[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    // Only spaces are trimmed; tabs and line breaks stay.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::vector<std::string> CsvStyleLabels(const CsvTable& table, const std::vector<CsvField>& fields,
                                        bool firstRowNames)
{
    // One label per section number up to the highest mapped one, so sections with no field keep
    // their default, e.g. fields on sections 1 and 3 leave "Field 02:" for section 2.
    int most = 0;
    for (const CsvField& field : fields)
        most = std::max(most, field.section);
    std::vector<std::string> labels;
    for (int k = 1; k <= most; ++k)
        labels.push_back("Field " + twoDigits(k) + ":");
    const std::vector<std::string> empty;
    const std::vector<std::string>& names = table.rows.empty() ? empty : table.rows.front();
    for (const CsvField& field : fields) {
        // Sections below 1 get no label; any other section is at most `most`, so the index below
        // is in range.
        if (field.section < 1)
            continue;
        // A column past the end of the first row, or firstRowNames off, falls back to the numbered
        // name.
        std::string name = firstRowNames && field.column < names.size()
                               ? names[field.column]
                               : "Field " + twoDigits(field.section);
        labels[static_cast<std::size_t>(field.section - 1)] = name + ":";
    }
    return labels;
}

std::string CsvStyleTitle(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Cut at the first dot, so "my.data.csv" gives "my".
    return name.substr(0, name.find('.'));
}

std::string CsvNoteTitle(const std::string& section1)
{
    std::size_t end = 0;
    // Stops after kTitleLength characters or at the end of the text.
    for (std::size_t n = 0; n < kTitleLength && end < section1.size(); ++n)
        end = nextUtf8Character(section1, end);
    std::string title = section1.substr(0, end);
    // Each CR LF becomes one space before trimming, so a multi-line first section gives a one-line
    // title.
    for (std::size_t at = title.find("\r\n"); at != std::string::npos; at = title.find("\r\n", at))
        title.replace(at, 2, " ");
    title = trimmed(title);
    return title.empty() ? kNoTitle : title;
}

ImportOutcome ImportCsvRows(DataSet& dataSet, Records& records, const CsvTable& table,
                            const CsvImportPlan& plan, ImportTarget& target, TreeList& styles,
                            const ImportProgress& progress)
{
    ImportOutcome refused;
    refused.status = ImportOutcome::Status::Failed;

    NoteRecord style;
    ImportNewStyle made;
    int styleIcon = 0;
    if (plan.styleNumber != 0) {
        // The style is read by its number as the key; failing here refuses before anything is
        // written.
        if (!records.ReadRecordByKey(std::to_string(plan.styleNumber), style)) {
            refused.message = "The style chosen for the notes can not be read.";
            return refused;
        }
        // A style's picture number above 10 is shifted down by 10 to give the note icon set at
        // 221.
        if (const int index = styles.findValue(plan.styleNumber); index > 0)
            styleIcon = styles.item(index).pictureNumber;
    } else {
        if (plan.newStyleLabels.empty()) {
            refused.message = "The new style has no sections.";
            return refused;
        }
        ClearRecord(style);
        style.created = plan.now;
        style.title = EscapeDelims(plan.newStyleTitle);
        style.sectionCount = static_cast<std::int16_t>(plan.newStyleLabels.size());
        for (std::size_t i = 0; i < plan.newStyleLabels.size(); ++i) {
            const int s = static_cast<int>(i) + 1;
            style.setSectionKind(s, 0);
            style.setSectionLabel(s, plan.newStyleLabels[i]);
            style.setSectionHasLinks(s, false);
            style.setSectionText(s, "");
        }
        made.record = style;
        made.styles = &styles;
    }
    // At least one section, so texts.front() below is always valid.
    const int sections = std::max<int>(style.sectionCount, 1);

    // The note every row starts from: the style's shape, no texts.
    NoteRecord shape;
    ClearRecord(shape);
    shape.sectionCount = static_cast<std::int16_t>(sections);
    shape.sectionKinds = style.sectionKinds;
    shape.sectionLabels = style.sectionLabels;
    shape.created = plan.now;
    if (styleIcon > 10)
        shape.icon = static_cast<std::int16_t>(styleIcon - 10);

    std::vector<ImportItem> items;
    const std::size_t first = plan.firstRowNames ? 1 : 0;
    items.reserve(table.rows.size());
    std::vector<std::string> texts(static_cast<std::size_t>(sections));
    std::vector<bool> links(static_cast<std::size_t>(sections));
    const std::size_t total = table.rows.size();
    // Checks about every hundredth row: 250 rows give a step of 2, and 50 rows give a step of 1.
    const std::size_t step = std::max<std::size_t>(total / 100, 1);
    for (std::size_t r = first; r < total; ++r) {
        // Building fills only the first half of the bar, r out of total * 2.
        if (progress && r % step == 0 && !progress(r, total * 2)) {
            ImportOutcome outcome;
            outcome.status = ImportOutcome::Status::Cancelled;
            return outcome;
        }
        const std::vector<std::string>& row = table.rows[r];
        if (CsvRowIsEmpty(row))
            continue;
        std::fill(texts.begin(), texts.end(), std::string());
        std::fill(links.begin(), links.end(), false);
        for (const CsvField& field : plan.fields) {
            if (field.column >= row.size() || row[field.column].empty())
                continue;
            // Out-of-range sections are clamped, so a field past the style's last section joins
            // the last one; several fields on one section are joined with a space.
            const std::size_t s =
                static_cast<std::size_t>(std::clamp(field.section, 1, sections) - 1);
            const std::string text = storedLineBreaks(row[field.column]);
            texts[s] = texts[s].empty() ? text : texts[s] + " " + text;
            links[s] = links[s] || HasLinks(text);
        }
        ImportItem item;
        item.record = shape;
        NoteRecord& note = item.record;
        std::string textList, flagList;
        for (int s = 0; s < sections; ++s) {
            if (s) {
                textList += kDelim2;
                flagList += kDelim2;
            }
            textList += EscapeDelims(texts[static_cast<std::size_t>(s)]);
            flagList += links[static_cast<std::size_t>(s)] ? "-1" : "0";
        }
        note.sectionTexts = std::move(textList);
        note.sectionLinkFlags = std::move(flagList);
        note.title = EscapeDelims(CsvNoteTitle(texts.front()));
        items.push_back(std::move(item));
    }
    if (items.empty()) {
        refused.message = "There are no rows with data to import.";
        return refused;
    }
    // Only an existing style becomes the target's note style, and only when no file key is set.
    if (target.fileKey.empty() && plan.styleNumber != 0)
        target.noteStyle = plan.styleNumber;
    const std::size_t built = total;
    ImportProgress writing;
    if (progress)
        writing = [&](std::size_t done, std::size_t all) {
            // Writing fills the second half: with 200 rows, 50 of 100 written reports 200 + 100 =
            // 300 of 400.
            return progress(built + done * total / std::max<std::size_t>(all, 1), total * 2);
        };
    return WriteImportBatch(dataSet, records, std::move(items), target,
                            plan.styleNumber == 0 ? &made : nullptr, writing);
}

} // namespace norvo
