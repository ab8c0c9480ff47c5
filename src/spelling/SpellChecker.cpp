/*
 * Puts a Hunspell dictionary behind a UTF-8 interface and adds a session ignore list and a user
 * word list on top of it. findDictionary picks the .aff/.dic pair from the folders and desktop
 * languages; open builds the private Engine, which owns the Hunspell object and, for a dictionary
 * that is not UTF-8, a pair of iconv converters, and then teaches every user word to the new
 * engine. check and suggest convert words into the dictionary encoding and suggestions back out.
 * addWord rewrites the whole user word file from the in-memory set each time, so the file comes
 * out sorted and without duplicates.
 */
#include "spelling/SpellChecker.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <hunspell.hxx>
#include <iconv.h>
#include <map>

namespace norvo {

namespace {

namespace fs = std::filesystem;

// iconv_open returns this value on failure, and it also marks a converter that was never opened.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Hunspell names encodings its own way; iconv wants the usual names.
std::string iconvNameOf(std::string encoding)
{
    // Upper-cases first so the comparisons ignore case. Example: "iso8859-15" becomes
    // "ISO8859-15", matches the prefix and returns "ISO-8859-15".
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (encoding.empty())
        return "ISO-8859-1"; // what Hunspell assumes when the .aff file names none
    if (encoding.rfind("ISO8859-", 0) == 0)
        return "ISO-8859-" + encoding.substr(8);
    if (encoding == "MICROSOFT-CP1251")
        return "CP1251";
    if (encoding == "TIS620-2533")
        return "TIS-620";
    return encoding;
}

bool isUtf8Name(const std::string& iconvName)
{
    return iconvName == "UTF-8" || iconvName == "UTF8";
}

// One pass through iconv; none when a character has no form in the target encoding.
std::optional<std::string> convert(iconv_t converter, std::string_view text)
{
    // Resets the shift state so that nothing from an earlier word carries over into this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // The buffer is sized up front because the single iconv call below never grows it.
    std::string out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    // Any failure yields none rather than a partial word, so the caller treats the word as not
    // convertible.
    if (iconv(converter, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // The flush call writes any closing shift sequence the encoding needs.
    if (iconv(converter, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // Drops the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
}

bool readable(const fs::path& path)
{
    // Only tests that the file opens for reading; its contents are not looked at.
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// "de_DE.UTF-8@euro" -> "de_DE"; empty for the C locale.
std::string languageOfLocale(std::string_view locale)
{
    const std::size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos)
        locale = locale.substr(0, cut);
    if (locale == "C" || locale == "POSIX")
        return {};
    return std::string(locale);
}

// "de" for "de_DE", "de-AT" and "de".
std::string_view baseLanguage(std::string_view name)
{
    const std::size_t cut = name.find_first_of("_-");
    return cut == std::string_view::npos ? name : name.substr(0, cut);
}

} // namespace

// Owns the Hunspell object and the two converters; copying is deleted so that each converter is
// closed exactly once.
struct SpellChecker::Engine
{
    Engine(const DictionaryFiles& files) : hunspell(files.affPath.c_str(), files.dicPath.c_str()) {}
    ~Engine()
    {
        if (toDictionary != kNoConverter)
            iconv_close(toDictionary);
        if (fromDictionary != kNoConverter)
            iconv_close(fromDictionary);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool setEncoding(const std::string& hunspellName)
    {
        const std::string name = iconvNameOf(hunspellName);
        // A UTF-8 dictionary needs no converters: both stay kNoConverter, and toDict and fromDict
        // then pass text through unchanged.
        if (isUtf8Name(name))
            return true;
        // If only one of the two opens, the false result makes open drop the Engine, and its
        // destructor closes the one that did open.
        toDictionary = iconv_open(name.c_str(), "UTF-8");
        fromDictionary = iconv_open("UTF-8", name.c_str());
        return toDictionary != kNoConverter && fromDictionary != kNoConverter;
    }

    std::optional<std::string> toDict(std::string_view utf8) const
    {
        if (toDictionary == kNoConverter)
            return std::string(utf8);
        return convert(toDictionary, utf8);
    }

    std::optional<std::string> fromDict(std::string_view text) const
    {
        if (fromDictionary == kNoConverter)
            return std::string(text);
        return convert(fromDictionary, text);
    }

    // Hunspell's checks keep caches, so they are not const.
    mutable Hunspell hunspell;
    iconv_t toDictionary = kNoConverter;
    iconv_t fromDictionary = kNoConverter;
};

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

std::vector<std::string> SpellChecker::standardDictionaryDirs()
{
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

std::vector<std::string> SpellChecker::desktopLanguages()
{
    std::vector<std::string> languages;
    auto addLanguage = [&languages](std::string_view locale) {
        std::string language = languageOfLocale(locale);
        if (!language.empty() &&
            std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(std::move(language));
    };
    // LANGUAGE is a colon-separated list and goes first. Example: "de_AT:de:en" gives de_AT, de,
    // en, and the LC_ALL, LC_MESSAGES and LANG values follow unless they repeat one already
    // listed.
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            addLanguage(rest.substr(0, colon));
            // The last entry has no colon, so `rest` is emptied and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable))
            addLanguage(value);
    }
    return languages;
}

std::optional<DictionaryFiles>
SpellChecker::findDictionary(const std::vector<std::string>& dirs,
                             const std::vector<std::string>& languages)
{
    // Name -> files; a name in an earlier folder hides the same name in a later one.
    std::map<std::string, DictionaryFiles> found;
    for (const std::string& dir : dirs) {
        std::error_code error;
        // With the error_code overload, a missing or unreadable folder sets `error` instead of
        // throwing and yields no entries.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
            const fs::path& aff = entry.path();
            if (aff.extension() != ".aff")
                continue;
            const fs::path dic = fs::path(aff).replace_extension(".dic");
            const std::string name = aff.stem().string();
            // A pair counts only when both files can be read; if they cannot, a later folder may
            // still supply that name.
            if (found.count(name) || !readable(aff) || !readable(dic))
                continue;
            found.emplace(name, DictionaryFiles{aff.string(), dic.string(), name});
        }
    }
    if (found.empty())
        return std::nullopt;

    std::vector<std::string> wanted = languages;
    wanted.push_back("en_US");
    for (const std::string& language : wanted) {
        if (const auto exact = found.find(language); exact != found.end())
            return exact->second;
        // Example: wanting "de_DE" with only de_AT and de_CH present returns de_AT, the first by
        // name because the map is ordered.
        for (const auto& [name, files] : found) {
            if (baseLanguage(name) == baseLanguage(language))
                return files;
        }
    }
    // Nothing matched, not even en_US: the first name in the map's order wins.
    return found.begin()->second;
}

bool SpellChecker::open(const DictionaryFiles& files)
{
    // The old dictionary is dropped before any check, so a failed open leaves none loaded, even if
    // one was loaded before.
    m_engine.reset();
    m_language.clear();
    if (!readable(files.affPath) || !readable(files.dicPath))
        return false;
    auto engine = std::make_unique<Engine>(files);
    // The encoding comes from the loaded .aff file; if it cannot be converted, the new engine is
    // thrown away.
    if (!engine->setEncoding(engine->hunspell.get_dict_encoding()))
        return false;
    m_engine = std::move(engine);
    m_language = files.language;
    // User words sit outside Hunspell, so every new engine has to learn them again.
    for (const std::string& word : m_userWords)
        learn(word);
    return true;
}

bool SpellChecker::openDefault()
{
    const auto files = findDictionary(standardDictionaryDirs(), desktopLanguages());
    return files && open(*files);
}

bool SpellChecker::available() const
{
    return m_engine != nullptr;
}

bool SpellChecker::check(std::string_view word) const
{
    // The two lists are compared byte for byte before the engine is asked, so their words pass
    // even while no dictionary is loaded.
    if (word.empty() || m_ignored.count(word) || m_userWords.count(word))
        return true;
    if (!m_engine)
        return false;
    const auto converted = m_engine->toDict(word);
    // A word that cannot be written in the dictionary's encoding counts as misspelt.
    return converted && m_engine->hunspell.spell(*converted);
}

std::vector<std::string> SpellChecker::suggest(std::string_view word) const
{
    std::vector<std::string> suggestions;
    if (!m_engine || word.empty())
        return suggestions;
    const auto converted = m_engine->toDict(word);
    if (!converted)
        return suggestions;
    for (const std::string& suggestion : m_engine->hunspell.suggest(*converted)) {
        // A suggestion that cannot be converted back to UTF-8 is dropped; the others keep their
        // order.
        if (auto utf8 = m_engine->fromDict(suggestion))
            suggestions.push_back(std::move(*utf8));
    }
    return suggestions;
}

void SpellChecker::ignoreAll(std::string_view word)
{
    if (!word.empty())
        m_ignored.emplace(word);
}

void SpellChecker::learn(const std::string& word)
{
    // Known to Hunspell too, so that "Norvo" once added also passes as "NORVO".
    if (!m_engine)
        return;
    // A word the dictionary encoding cannot express is not given to Hunspell, but it still passes
    // through m_userWords.
    if (const auto converted = m_engine->toDict(word))
        m_engine->hunspell.add(*converted);
}

std::string SpellChecker::userWordFileIn(const std::string& appDir)
{
    return (fs::path(appDir) / "UserWords.txt").string();
}

void SpellChecker::setUserWordFile(const std::string& path)
{
    m_userWordFile = path;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A CR left by a CR LF line ending is dropped so that the word matches the same word typed
        // in the program.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // m_userWords is not cleared first, so words from an earlier file or an earlier addWord
        // stay known.
        if (line.empty() || m_userWords.count(line))
            continue;
        learn(line);
        m_userWords.insert(line);
    }
}

bool SpellChecker::addWord(std::string_view word, std::string* error)
{
    // An empty or already-known word succeeds without touching the file.
    if (word.empty() || m_userWords.count(word))
        return true;
    if (word.find_first_of("\r\n") != std::string_view::npos) {
        // One word a line in the file: a line break would turn into two words on reading.
        if (error)
            *error = "A word to add may not hold a line break.";
        return false;
    }
    const std::string added(word);
    learn(added);
    m_userWords.insert(added);
    // With no file set, the word is known only while this checker lives.
    if (m_userWordFile.empty())
        return true;
    std::string contents;
    // The whole set is written back in its sorted order on every add, not appended.
    for (const std::string& known : m_userWords)
        contents += known + '\n';
    const AtomicFile::Result written = AtomicFile::write(m_userWordFile, contents);
    // The word stays learnt even when the write fails.
    if (!written && error)
        *error = written.message;
    return written.ok;
}

} // namespace norvo
