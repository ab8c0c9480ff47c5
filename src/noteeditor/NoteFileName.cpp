#include "noteeditor/NoteFileName.h"

namespace norvo {

std::string NoteFileName(std::string_view title)
{
    std::string name(title);
    for (char& c : name) {
        if (std::string_view("\\/*:?<>|\"").find(c) != std::string_view::npos ||
            static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    // A file name holds at most 255 bytes; a long title is cut at a character's start so the
    // name stays valid UTF-8.
    if (name.size() > kMaxNoteFileStem) {
        std::size_t cut = kMaxNoteFileStem;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.find_first_not_of('.') == std::string::npos)
        return {};
    return name + ".txt";
}

} // namespace norvo
