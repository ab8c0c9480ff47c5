/*
 * Registers "norvo_words", an FTS5 tokenizer that runs unicode61 and, for documents, hands each
 * token to an IndexedWords before passing it on to SQLite. registerTokenizer finds unicode61
 * through the fts5_api pointer and wraps it in a Module that SQLite owns. It also keeps a copy of
 * the base tokenizer so that fold can run unicode61 directly. Each tokenizer instance pairs the
 * Module with one unicode61 instance.
 */
#include "store/IndexedWords.h"

#include <array>
#include <vector>

namespace norvo::recordstore {

namespace {

// The arguments the index's tokenize option gives unicode61 (StoreSchema::textSchema); a word is
// folded with the same ones, or it would not be found among the words.
constexpr std::array<const char*, 2> kFoldArguments = {"remove_diacritics", "2"};

// Asks SQLite for its fts5_api by binding a pointer of type "fts5_api_ptr" to SELECT fts5(?1); if
// the prepare or the bind fails, api stays null.
fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* q = nullptr;
    if (::sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &q, nullptr) == SQLITE_OK &&
        ::sqlite3_bind_pointer(q, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr) ==
            SQLITE_OK)
        (void)::sqlite3_step(q);
    ::sqlite3_finalize(q);
    return api;
}

// What one registration hands every tokenizer it makes.
struct Module
{
    fts5_tokenizer base{};
    void* baseContext = nullptr;
    IndexedWords* words = nullptr; // nothing: a connection whose words are not collected
};

struct Tokenizer
{
    Module* module = nullptr;
    Fts5Tokenizer* base = nullptr;
};

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

struct Relay
{
    IndexedWords* words;
    void* context;
    TokenCallback callback;
};

int relayToken(void* context, int flags, const char* token, int size, int start, int end)
{
    auto* relay = static_cast<Relay*>(context);
    // The word is recorded before SQLite sees it, and SQLite's return code is passed back, so an
    // error or a stop still ends the tokenizing.
    relay->words->add(std::string_view(token, static_cast<std::size_t>(size)));
    return relay->callback(relay->context, flags, token, size, start, end);
}

int createTokenizer(void* context, const char** arguments, int count, Fts5Tokenizer** out)
{
    auto* module = static_cast<Module*>(context);
    auto* tokenizer = new Tokenizer{module, nullptr};
    // On failure the wrapper is freed at once and *out is left alone, so SQLite never gets a
    // half-made tokenizer.
    int rc = module->base.xCreate(module->baseContext, arguments, count, &tokenizer->base);
    if (rc != SQLITE_OK) {
        delete tokenizer;
        return rc;
    }
    *out = reinterpret_cast<Fts5Tokenizer*>(tokenizer);
    return SQLITE_OK;
}

void deleteTokenizer(Fts5Tokenizer* handle)
{
    auto* tokenizer = reinterpret_cast<Tokenizer*>(handle);
    tokenizer->module->base.xDelete(tokenizer->base);
    delete tokenizer;
}

int tokenize(Fts5Tokenizer* handle, void* context, int flags, const char* text, int size,
             TokenCallback callback)
{
    auto* tokenizer = reinterpret_cast<Tokenizer*>(handle);
    IndexedWords* words = tokenizer->module->words;
    // Only documents: queries and deletions name no new word (a deleted note's words were
    // collected when it was written).
    if (!words || (flags & FTS5_TOKENIZE_DOCUMENT) == 0)
        return tokenizer->module->base.xTokenize(tokenizer->base, context, flags, text, size,
                                                 callback);
    // The relay replaces SQLite's context for this one call only, and relayToken unpacks it again.
    Relay relay{words, context, callback};
    return tokenizer->module->base.xTokenize(tokenizer->base, &relay, flags, text, size,
                                             relayToken);
}

void deleteModule(void* module)
{
    delete static_cast<Module*>(module);
}

int registerTokenizer(sqlite3* db, IndexedWords* words, fts5_tokenizer* base, void** baseContext)
{
    fts5_api* api = fts5Of(db);
    if (!api)
        return SQLITE_ERROR;
    auto* module = new Module;
    module->words = words;
    int rc = api->xFindTokenizer(api, "unicode61", &module->baseContext, &module->base);
    if (rc != SQLITE_OK) {
        delete module;
        return rc;
    }
    // RegisterWordTokenizer passes null here and skips the copy.
    if (base) {
        *base = module->base;
        *baseContext = module->baseContext;
    }
    fts5_tokenizer wrapper{createTokenizer, deleteTokenizer, tokenize};
    rc = api->xCreateTokenizer(api, kWordTokenizer, module, &wrapper, deleteModule);
    if (rc != SQLITE_OK)
        delete module; // SQLite takes it over only when the registration succeeds
    return rc;
}

} // namespace

int IndexedWords::registerOn(sqlite3* db)
{
    int rc = registerTokenizer(db, this, &m_base, &m_baseContext);
    // The connection is kept only on success; fold answers nothing while it is null.
    m_db = rc == SQLITE_OK ? db : nullptr;
    return rc;
}

void IndexedWords::clear()
{
    m_seen.clear();
    // The table is emptied together with the set because its entries point at set elements that
    // clear destroys.
    m_recent.fill({});
}

void IndexedWords::add(std::string_view word)
{
    const std::size_t hash = WordHash{}(word);
    Recent& recent = m_recent[hash % kRecentSlots];
    // A hit needs the same hash and the same text. Two words whose hashes meet in one slot (hash %
    // 1024) just take the slot from each other and are still found in the set.
    if (recent.word && recent.hash == hash && *recent.word == word)
        return;
    // The transparent hash lets the set be searched by string_view, so a string is built only for
    // a new word.
    auto found = m_seen.find(word);
    if (found == m_seen.end())
        found = m_seen.emplace(word).first;
    recent = {hash, &*found};
}

std::optional<std::string> IndexedWords::fold(std::string_view word) const
{
    if (!m_db)
        return std::nullopt;
    Fts5Tokenizer* tokenizer = nullptr;
    // A fresh unicode61 instance with the index's own arguments, deleted again below, folds the
    // word as a document word would be folded.
    if (m_base.xCreate(m_baseContext, const_cast<const char**>(kFoldArguments.data()),
                       static_cast<int>(kFoldArguments.size()), &tokenizer) != SQLITE_OK)
        return std::nullopt;
    std::vector<std::string> found;
    auto collect = [](void* context, int, const char* token, int size, int, int) {
        static_cast<std::vector<std::string>*>(context)->emplace_back(
            token, static_cast<std::size_t>(size));
        return SQLITE_OK;
    };
    int rc = m_base.xTokenize(tokenizer, &found, FTS5_TOKENIZE_QUERY | FTS5_TOKENIZE_PREFIX,
                              word.data(), static_cast<int>(word.size()), collect);
    m_base.xDelete(tokenizer);
    // An empty word, or one the tokenizer splits into several tokens, has no single fold.
    if (rc != SQLITE_OK || found.size() != 1)
        return std::nullopt;
    return std::move(found.front());
}

int RegisterWordTokenizer(sqlite3* db)
{
    return registerTokenizer(db, nullptr, nullptr, nullptr);
}

} // namespace norvo::recordstore
