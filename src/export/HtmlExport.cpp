/*
 * Turns the work list into HTML pages by splicing a parsed HtmlPattern. WriteHtmlExport copies the
 * selection, reads and parses the pattern file and expands on request, then hands everything to an
 * HtmlRun. HtmlRun writes one page per shown item, or a single page, through WriteExportFile. Its
 * methods share the ShownItems flags, one PercentMeter and the caller's HtmlExportResult. Each
 * unreadable note raises notesLeftOut, and the sealed ones are subtracted at the end.
 */
#include "export/HtmlExport.h"

#include "export/HtmlPattern.h"
#include "export/HtmlText.h"

#include <array>
#include <fstream>
#include <sstream>

namespace norvo {

namespace {

constexpr auto npos = std::string::npos;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class HtmlRun
{
public:
    HtmlRun(const HtmlPattern& pattern, TreeList& work, NoteSource& notes,
            const HtmlExportOptions& options, const ExportProgress& progress,
            HtmlExportResult& result)
        : m_p(pattern), m_work(work), m_notes(notes), m_options(options), m_shown(ShownItems(work)),
          m_meter(work.count(), progress), m_result(result)
    {
        // An item at position 0 whose record number is 0 is taken as the file's record-less root.
        // It gets no page; severalFiles starts at 1 and writes the index as page 0000.
        m_first = (m_work.count() > 0 && ItemRecordNumber(m_work.item(0), options.stylesTree) == 0)
                      ? 1
                      : 0;
        // The head ends just after the section opening marker and the tail starts at the section
        // closing marker. The section template between them is dropped, and both markers stay in
        // every page.
        m_pageHead = m_p.text.substr(0, m_p.s1 + HtmlPattern::kSectionOpen.size());
        m_pageTail = m_p.text.substr(m_p.s2);
        const std::string empty = m_pageHead + m_pageTail;
        m_pageMarks = {FindNoCase(empty, HtmlPattern::kTreeOpen),
                       FindNoCase(empty, HtmlPattern::kTreeClose),
                       FindNoCase(empty, HtmlPattern::kEntryOpen),
                       FindNoCase(empty, HtmlPattern::kEntryClose)};
    }

    void severalFiles();
    void oneFile();
    bool cancelled() const { return m_cancelled; }

private:
    bool shown(int i) const { return m_shown[static_cast<std::size_t>(i)]; }
    const NoteRecord* read(int i);
    void addEntry(std::string& entries, int i) const;
    void writeNotePage(int i);
    void writeIndexPage(const std::string& entries);
    void appendNoteHtml(std::string& out, int i);
    void write(int position, const std::string& page);
    std::string path(int position) const
    {
        return m_options.outputFolder + "/" +
               PageFileName(m_options.prefix, position, m_options.suffix);
    }

    const HtmlPattern& m_p;
    TreeList& m_work;
    NoteSource& m_notes;
    const HtmlExportOptions& m_options;
    std::vector<bool> m_shown;
    PercentMeter m_meter;
    HtmlExportResult& m_result;
    int m_first = 0;
    bool m_cancelled = false;
    // A note page: the pattern through the section opening marker, the sections, the pattern
    // from the section closing marker; and where the tree and entry markers are in it.
    std::string m_pageHead;
    std::string m_pageTail;
    std::array<std::size_t, 4> m_pageMarks{};
};

const NoteRecord* HtmlRun::read(int i)
{
    const NoteRecord* note =
        m_notes.readNote(ItemRecordNumber(m_work.item(i), m_options.stylesTree));
    if (!note)
        ++m_result.notesLeftOut;
    return note;
}

void HtmlRun::addEntry(std::string& entries, int i) const
{
    if (!entries.empty())
        entries += '\n';
    entries += MakeTreeEntry(m_p.entryTemplate, m_options.prefix, i, m_options.suffix,
                             m_work.item(i).text);
}

void HtmlRun::write(int position, const std::string& page)
{
    // A failed page is not counted and the run goes on with the other pages; only the first
    // failure's text is kept.
    std::string error = WriteExportFile(path(position), page);
    if (error.empty())
        ++m_result.pagesWritten;
    else if (m_result.writeError.empty())
        m_result.writeError = error;
}

void HtmlRun::writeNotePage(int i)
{
    // A cancel marks the run, but this page is still written; the loops over children and items
    // stop on the flag.
    m_meter.step(i + 1);
    if (m_meter.cancelled())
        m_cancelled = true;
    const NoteRecord* note = read(i);
    // A note that cannot be read returns here, before its children are visited, so no page below
    // it is written either.
    if (!note)
        return;
    const std::string sections = NoteSectionsHtml(*note, m_p.sectionTemplate, m_options.stylesTree);
    std::string page;
    page.reserve(m_pageHead.size() + sections.size() + m_pageTail.size());
    page += m_pageHead;
    page += sections;
    page += m_pageTail;
    // The sections are escaped text, so the pattern's own markers are the only ones in a page:
    // their places are known from the page without sections.
    auto at = [&](std::size_t mark) {
        // With a head of 100 characters and 40 characters of sections, a mark found at 120 in the
        // empty page sits at 160, while one at 30 stays at 30.
        return mark == npos || mark < m_pageHead.size() ? mark : mark + sections.size();
    };
    const std::size_t t1 = at(m_pageMarks[0]);
    const std::size_t t2 = at(m_pageMarks[1]);
    // Children come first: a page whose children are all hidden in a closed folder loses its
    // tree block as a page without children does, rather than showing an empty list.
    std::string entries;
    const int end = m_work.subtreeEnd(i);
    // Each shown child gets an entry and its own page, written recursively. j then jumps past the
    // child's subtree, because grandchildren are entries on the child's page, not on this one.
    for (int j = i + 1; j < end && !m_cancelled;) {
        if (!shown(j)) {
            ++j;
            continue;
        }
        addEntry(entries, j);
        writeNotePage(j);
        j = m_work.subtreeEnd(j);
    }
    if (entries.empty()) {
        if (t1 != npos && t2 != npos && t2 >= t1) {
            // The block goes with the line break that ends it, so no blank line is left.
            std::size_t cut = t2 + HtmlPattern::kTreeClose.size();
            if (cut < page.size() && page[cut] == '\r')
                ++cut;
            if (cut < page.size() && page[cut] == '\n')
                ++cut;
            page.erase(t1, cut - t1);
        }
    } else {
        const std::size_t e1 = at(m_pageMarks[2]);
        const std::size_t e2 = at(m_pageMarks[3]);
        // The entries replace the entry template from its opening marker through its closing
        // marker. A page missing either marker keeps the template as it is.
        if (e1 != npos && e2 != npos && e2 >= e1)
            page.replace(e1, e2 + HtmlPattern::kEntryClose.size() - e1, entries);
    }
    write(i, page);
}

void HtmlRun::writeIndexPage(const std::string& entries)
{
    // The pattern without its note block, the tree entries in place of the entry template.
    // Up to two blanks before the template (its line break) and one before the note block are
    // left out so the entries and the rest of the page line up; any other character stays,
    // so the index never loses markup that stood there.
    std::string page;
    const HtmlPattern& p = m_p;
    const std::size_t noteEnd = p.n2 + HtmlPattern::kNoteClose.size();
    if (p.noteFirst) {
        std::size_t upTo = p.e1;
        // The trim never goes below noteEnd, so the slice from noteEnd to upTo stays in order.
        for (int k = 0; k < 2 && upTo > noteEnd && isBlank(p.text[upTo - 1]); ++k)
            --upTo;
        page.append(p.slice(0, p.n1));
        page.append(p.slice(noteEnd, upTo));
        page += entries;
        page.append(p.slice(p.e2, p.text.size()));
    } else {
        std::size_t upTo = p.n1;
        if (upTo > p.e2 && isBlank(p.text[upTo - 1]))
            --upTo;
        page.append(p.slice(0, p.e1));
        page += entries;
        page.append(p.slice(p.e2, upTo));
        page.append(p.slice(noteEnd, p.text.size()));
    }
    write(0, page);
}

void HtmlRun::severalFiles()
{
    std::string entries;
    // Only shown items at this walk's level get entries here. subtreeEnd skips the descendants
    // that writeNotePage has already handled.
    for (int i = m_first; i < m_work.count() && !m_cancelled;) {
        if (!shown(i)) {
            ++i;
            continue;
        }
        addEntry(entries, i);
        writeNotePage(i);
        i = m_work.subtreeEnd(i);
        m_meter.step(i);
    }
    // The index is written only from a record-less root, after the note pages, and never after a
    // cancel. It takes position 0, which no note page uses then, because their positions start at
    // 1.
    if (m_first == 1 && !entries.empty() && !m_cancelled)
        writeIndexPage(entries);
}

void HtmlRun::appendNoteHtml(std::string& out, int i)
{
    const NoteRecord* note = read(i);
    if (!note)
        return;
    const HtmlPattern& p = m_p;
    std::string sections = NoteSectionsHtml(*note, p.sectionTemplate, m_options.stylesTree);
    // Either way, the part from the tree opening marker up to its closing marker is left out, so a
    // note's HTML here never carries the tree block.
    if (p.noteFirst) {
        out.append(p.slice(p.b1, p.s1));
        out += sections;
        out.append(p.slice(p.s2, p.t1));
        out.append(p.slice(p.t2, p.b2));
    } else {
        out.append(p.slice(p.b1, p.t1));
        out.append(p.slice(p.t2, p.s1));
        out += sections;
        out.append(p.slice(p.s2, p.n2));
        out.append(p.slice(p.n2, p.b2));
    }
}

void HtmlRun::oneFile()
{
    const HtmlPattern& p = m_p;
    std::string out(p.slice(0, p.b1));
    const bool firstHasChildren = m_first < m_work.count() && m_work.hasChildren(m_first);
    bool written = false;
    int previousLevel = 0;
    for (int i = m_first; i < m_work.count(); ++i) {
        if (m_meter.cancelled()) {
            m_cancelled = true;
            break;
        }
        if (shown(i)) {
            const TreeItem& item = m_work.item(i);
            // One folder-end block is added per drop in level, whatever the size of the drop:
            // going from level 3 to level 1 appends one block.
            if (written && item.level < previousLevel)
                out += p.folderEnd;
            if (m_work.hasChildren(i)) {
                out += p.folderStart;
                // A folder line is the folder-start block, then the tree block with its entry
                // title replaced by the escaped folder name, padded by one space on each side.
                out.append(p.slice(p.t1, p.e1));
                out += ' ';
                std::string title = HtmlEscape(item.text);
                out += ReplaceFirstNoCase(p.slice(p.e1, p.e2), HtmlPattern::kEntryTitle, title);
                out += ' ';
                out.append(p.slice(p.e2, p.t2));
                if (m_options.folderNotes)
                    appendNoteHtml(out, i);
            } else {
                appendNoteHtml(out, i);
            }
            written = true;
            previousLevel = item.level;
        }
        m_meter.step(i + 1);
    }
    // When the first exported item is a folder, one last folder-end block closes it after all
    // items.
    if (firstHasChildren)
        out += p.folderEnd;
    out.append(p.slice(p.b2, p.text.size()));
    write(0, out);
}

} // namespace

std::string FirstHtmlOutputFile(const HtmlExportOptions& options)
{
    return options.outputFolder + "/" + PageFileName(options.prefix, 0, options.suffix);
}

HtmlExportResult WriteHtmlExport(const TreeList& tree, TreeList& work, NoteSource& notes,
                                 const HtmlExportOptions& options, const ExportProgress& progress)
{
    HtmlExportResult result;
    if (tree.selectedCount() == 0)
        return result;
    if (!CopySelectionToWorkList(tree, work, false))
        return result;

    std::ifstream in(options.patternPath, std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    // A missing or unreadable pattern file fails the stream, and the export is refused before
    // anything is written.
    if (!in || in.bad()) {
        work.clear();
        result.outcome = HtmlExportResult::Outcome::PatternRefused;
        result.message = "Error reading " + options.patternPath;
        return result;
    }
    HtmlPattern pattern;
    std::string refused = HtmlPattern::parse(raw.str(), pattern);
    if (!refused.empty()) {
        work.clear();
        result.outcome = HtmlExportResult::Outcome::PatternRefused;
        result.message = refused;
        return result;
    }
    if (options.expand)
        work.expandAll();

    HtmlRun run(pattern, work, notes, options, progress, result);
    if (options.oneFile)
        run.oneFile();
    else
        run.severalFiles();
    result.outcome =
        run.cancelled() ? HtmlExportResult::Outcome::Cancelled : HtmlExportResult::Outcome::Done;
    result.lockedLeftOut = notes.lockedSkipped();
    // read() counted every note it could not use, sealed ones included, so subtracting the
    // source's locked count leaves only the unreadable ones. For example, 5 counted with 2 sealed
    // gives notesLeftOut 3 and lockedLeftOut 2.
    result.notesLeftOut -= result.lockedLeftOut;
    work.clear();
    return result;
}

} // namespace norvo
