#pragma once
// The order in which the names a person reads are sorted: the children of sorted folders, the
// styles, files imported from a folder. It is the desktop locale's collation ("Ångström" before
// "Zürich" in an English or German desktop), which only the windows can ask for; they install it
// once at start, as they install the locale's date formats. Until then, and in programs without
// windows, names compare without regard to ASCII case and other bytes by value, which keeps
// command-line output and tests independent of the machine's locale.
//
// Process-wide, as the locale it stands for is.

#include <functional>
#include <string_view>

namespace norvo {

// Negative, zero or positive as `a` sorts before, with or after `b` (UTF-8 texts).
using NameCollation = std::function<int(std::string_view a, std::string_view b)>;

// Installs the collation; an empty one restores the built-in order.
void SetNameCollation(NameCollation collation);

// A byte with ASCII capitals made small, the case folding of the built-in order and of the
// tree's case-blind look-ups.
inline unsigned char FoldAsciiCase(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Whether `a` sorts before `b`.
bool NameLess(std::string_view a, std::string_view b);

} // namespace norvo
