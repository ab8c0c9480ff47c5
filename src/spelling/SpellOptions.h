#pragma once
// The two settings of the spell checker that a person can change in the spelling window and that
// are kept between runs, in the settings file as "n,m" (section "Windows", key "Speller"):
//   n  1 = words holding a digit ("A4", "mp3", "2nd") are not checked, 0 = they are;
//   m  1 = words written wholly in capitals ("NASA", "HTML") are not checked, 0 = they are.
// Codes, part numbers and acronyms are what a dictionary knows least; these are the two cases
// people most often want left alone or want checked after all.

#include <string>
#include <string_view>

namespace norvo {

struct SpellOptions
{
    bool ignoreWordsWithDigits = true;
    bool ignoreAllCaps = false;

    // The stored value read over `defaults`: an empty or malformed value keeps the defaults.
    static SpellOptions fromSetting(std::string_view value, const SpellOptions& defaults);
    static SpellOptions fromSetting(std::string_view value);
    std::string toSetting() const;

    bool operator==(const SpellOptions&) const = default;
};

} // namespace norvo
