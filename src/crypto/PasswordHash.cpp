/*
 * Hashes passwords into libsodium's self-describing Argon2id string, and checks an entered
 * password against a stored value of either that form or the legacy cipher's, choosing the path by
 * isHash.
 */
#include "crypto/PasswordHash.h"

#include "platform/Sodium.h"

#include <sodium.h>

namespace norvo {

namespace {

constexpr std::string_view kPrefix = "$argon2id$";

// Holds a deciphered secret and wipes it when done.
class Secret
{
public:
    explicit Secret(std::string text) : m_text(std::move(text)) {}
    ~Secret() { ::sodium_memzero(m_text.data(), m_text.size()); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace

std::optional<std::string> PasswordHash::hash(std::string_view password)
{
    if (!sodiumReady())
        return std::nullopt;
    // crypto_pwhash_STRBYTES includes the terminating NUL that crypto_pwhash_str writes, so the
    // string is built straight from out.
    char out[crypto_pwhash_STRBYTES];
    if (::crypto_pwhash_str(out, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHash::isHash(std::string_view stored)
{
    // A hash string is shorter than STRBYTES because that count includes the NUL; a longer value
    // with the prefix counts as legacy.
    return stored.starts_with(kPrefix) && stored.size() < crypto_pwhash_STRBYTES;
}

bool PasswordHash::isLegacyForm(std::string_view stored)
{
    return !stored.empty() && !isHash(stored);
}

bool PasswordHash::checkStoredPassword(std::string_view stored, std::string_view entered,
                                       std::string_view legacyKey)
{
    // An empty stored value means no password is set: only an empty entry matches.
    if (stored.empty())
        return entered.empty();
    if (isHash(stored)) {
        if (!sodiumReady())
            return false;
        // crypto_pwhash_str_verify wants a terminated string.
        const std::string terminated(stored);
        return ::crypto_pwhash_str_verify(terminated.c_str(), entered.data(), entered.size()) == 0;
    }
    // The deciphered password is held in a Secret, so it is zeroed when this function returns,
    // whatever the result.
    const Secret plain(LegacyCipher::Decipher(stored, legacyKey));
    return plain.text().size() == entered.size() &&
           ::sodium_memcmp(plain.text().data(), entered.data(), entered.size()) == 0;
}

} // namespace norvo
