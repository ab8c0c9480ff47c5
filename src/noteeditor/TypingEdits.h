#pragma once
// The editing keys of a section's text box as plain text operations, so that they behave the
// same in every box. Positions are byte offsets into UTF-8 text; every result keeps whole
// characters.

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

struct TextEdit
{
    std::string text;
    std::size_t caret = 0;
};

// Ctrl+Backspace: deletes from just after the previous blank (or from the start) to the caret.
TextEdit DeleteWordLeft(std::string_view text, std::size_t caret);
// Ctrl+Delete: deletes from the caret up to the next blank (the blank stays).
TextEdit DeleteWordRight(std::string_view text, std::size_t caret);

// Shift+F3: step 0 upper case, 1 lower case, 2 proper case (first letter of each word upper).
// Only ASCII letters change case.
std::string ChangeCase(std::string_view text, int step);
// The word at (or just before) the caret: [start, end). Empty range when there is none.
struct Range
{
    std::size_t start = 0;
    std::size_t end = 0;
};
Range WordAt(std::string_view text, std::size_t caret);

// Word expansion on key release: the short forms a user defined and the characters that end a
// word. The lists belong to the expansion feature; the editor only asks.
class WordExpansion
{
public:
    virtual ~WordExpansion() = default;
    virtual bool enabled() const = 0;
    virtual bool isDelimiter(char c) const = 0;
    // The expansion of a short form (compared as the feature defines), if there is one.
    virtual std::optional<std::string> expansionFor(std::string_view word) const = 0;
};

// Just after `typed` (a delimiter, or '\n' for Enter) was inserted before `caret`: when the
// word before it (from at most the last 11 characters) has an expansion, the word and the typed
// character become the expansion followed by the typed character, with a leading capital when
// the word began with one; the caret goes after the typed character.
std::optional<TextEdit> ExpandWordBeforeCaret(std::string_view text, std::size_t caret, char typed,
                                              const WordExpansion& expansion);

} // namespace norvo
