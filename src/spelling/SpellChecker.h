#pragma once
// The spell checker: a Hunspell dictionary found on the desktop, a list of words ignored for the
// rest of the session ("Ignore All"), and the person's own words ("Add"), kept one per line in
// UTF-8 in a file of the program directory so that they stay known in later runs.
//
// Words go in and come out as UTF-8. A dictionary written in another encoding (ISO8859-x,
// KOI8-R, ...) gets its words converted both ways; a word that cannot be written in the
// dictionary's encoding cannot be in it, so it counts as misspelt and has no suggestions.

#include "spelling/SpellOptions.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct DictionaryFiles
{
    std::string affPath;
    std::string dicPath;
    std::string language; // the file name without extension, e.g. "en_US"
};

class SpellChecker
{
public:
    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Where the desktop keeps Hunspell dictionaries.
    static std::vector<std::string> standardDictionaryDirs();
    // The desktop's languages in order of preference, from LANGUAGE, LC_ALL, LC_MESSAGES and
    // LANG, as "xx_YY" or "xx" (encoding and modifier dropped; "C" and "POSIX" left out).
    static std::vector<std::string> desktopLanguages();
    // The dictionary to use: the first language of `languages` found in `dirs` (exact name
    // first, then any dictionary of the same language, "de_AT" for "de_DE"), then en_US, then
    // the first .aff/.dic pair by name. None when there is no pair at all.
    static std::optional<DictionaryFiles> findDictionary(const std::vector<std::string>& dirs,
                                                         const std::vector<std::string>& languages);

    // Loads a dictionary; false (and not available) when its files cannot be read or its
    // encoding cannot be converted.
    bool open(const DictionaryFiles& files);
    // Finds and loads the desktop's dictionary.
    bool openDefault();

    // True once a dictionary is loaded: the spell check may be offered.
    bool available() const;
    const std::string& language() const { return m_language; }

    // True when the word is spelt right, was ignored for the session or was added. A word is
    // one token without blanks, in UTF-8. False for every word while no dictionary is loaded.
    bool check(std::string_view word) const;
    // Spellings the dictionary proposes for the word, best first, in UTF-8.
    std::vector<std::string> suggest(std::string_view word) const;

    // "Ignore All": the word counts as right for as long as this checker lives.
    void ignoreAll(std::string_view word);

    // Where the person's own words are kept in a program directory.
    static std::string userWordFileIn(const std::string& appDir);
    // The file of the person's own words; those already in it become known at once. A missing
    // file is an empty list.
    void setUserWordFile(const std::string& path);
    const std::string& userWordFile() const { return m_userWordFile; }
    // "Add": the word counts as right from now on and, with a user word file set, in later runs
    // too. False with `error` set when the file could not be written (the word is still known
    // for this run).
    bool addWord(std::string_view word, std::string* error = nullptr);

    const SpellOptions& options() const { return m_options; }
    void setOptions(const SpellOptions& options) { m_options = options; }

private:
    struct Engine;

    void learn(const std::string& word);

    std::unique_ptr<Engine> m_engine;
    std::string m_language;
    std::set<std::string, std::less<>> m_ignored;
    std::set<std::string, std::less<>> m_userWords;
    std::string m_userWordFile;
    SpellOptions m_options;
};

} // namespace norvo
