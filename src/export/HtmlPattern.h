#pragma once
// An HTML export pattern: an ordinary HTML file with marker comments and placeholders that say
// where a note's sections and the links to an item's children go.
//
//   <!--NorvoFolderStart--> ... <!--/NorvoFolderStart-->  optional; cut out of the pattern and
//   <!--NorvoFolderEnd--> ... <!--/NorvoFolderEnd-->      written around folders in one-file mode
//   <!--NorvoNote--> ... <!--/NorvoNote-->                the note block, holding
//     <!--NorvoSection-->  ...[[NoteLabel]]...[[NoteData]]...  <!--/NorvoSection-->
//   <!--NorvoTree--> ... <!--/NorvoTree-->                the tree block, holding
//     <!--NorvoTreeEntry--> ...[[TreeEntryTitle]]... <!--/NorvoTreeEntry-->
//   <!--NorvoBody--> ... <!--/NorvoBody-->                optional: what one-file mode repeats
//
// Every marker is the first occurrence of its text, found without regard to case. Positions
// here are 0-based byte offsets into `text`, the pattern after the folder blocks are cut out.

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo {

struct HtmlPattern
{
    static constexpr std::string_view kNoteOpen = "<!--NorvoNote-->";
    static constexpr std::string_view kNoteClose = "<!--/NorvoNote-->";
    static constexpr std::string_view kSectionOpen = "<!--NorvoSection-->";
    static constexpr std::string_view kSectionClose = "<!--/NorvoSection-->";
    static constexpr std::string_view kTreeOpen = "<!--NorvoTree-->";
    static constexpr std::string_view kTreeClose = "<!--/NorvoTree-->";
    static constexpr std::string_view kEntryOpen = "<!--NorvoTreeEntry-->";
    static constexpr std::string_view kEntryClose = "<!--/NorvoTreeEntry-->";
    static constexpr std::string_view kBodyOpen = "<!--NorvoBody-->";
    static constexpr std::string_view kBodyClose = "<!--/NorvoBody-->";
    static constexpr std::string_view kEntryTitle = "[[TreeEntryTitle]]";

    std::string text;
    std::string folderStart;
    std::string folderEnd;
    std::size_t n1 = 0, n2 = 0; // the note markers
    std::size_t s1 = 0, s2 = 0; // the section markers
    std::size_t t1 = 0, t2 = 0; // the tree markers
    std::size_t e1 = 0, e2 = 0; // the tree entry markers
    std::size_t b1 = 0, b2 = 0; // the body: where it starts, and just past its end
    bool noteFirst = true;
    std::string sectionTemplate; // strictly between the section markers
    std::string entryTemplate;   // strictly between the tree entry markers

    // Reads `raw` into `out`: the empty text when the pattern can be used, otherwise the
    // message that says which of its entries is wrong.
    static std::string parse(std::string_view raw, HtmlPattern& out);

    // text[from, to), empty when the range is empty or reversed.
    std::string_view slice(std::size_t from, std::size_t to) const;
};

} // namespace norvo
