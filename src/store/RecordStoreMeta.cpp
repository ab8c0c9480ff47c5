/*
 * Builds, writes, reads and checks the text metadata of a record file. make draws a random store
 * id and salt through libsodium and derives the password verifier from them, and toText writes the
 * magic line followed by key=value lines. parse reads that text back and refuses a newer format or
 * missing or malformed hex fields. passwordMatches hashes the given password with the stored salt
 * and compares the result in constant time against the stored verifier.
 */
#include "store/RecordStoreMeta.h"

#include "platform/Sodium.h"
#include "store/RecordStoreStatus.h"

#include <charconv>
#include <ctime>
#include <sodium.h>

namespace norvo {

namespace {

// The trailing space separates the magic from the version number that toText appends and parse
// reads after it.
constexpr std::string_view kMagic = "NorvoRecordStore ";
constexpr size_t kIdBytes = 16;
constexpr size_t kVerifierBytes = 32;
// Binds the verifier to this one use, so the same password hashed elsewhere cannot match it.
constexpr std::string_view kVerifierContext = "norvo record store open password";

std::string toHex(const unsigned char* bytes, size_t size)
{
    // sodium_bin2hex also writes a terminating NUL, so one extra byte is reserved and popped
    // afterwards; 16 bytes give 32 digits.
    std::string hex(size * 2 + 1, '\0');
    ::sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool fromHex(std::string_view hex, unsigned char* out, size_t size)
{
    size_t used = 0;
    // With the length exact and all `size` bytes decoded, every digit was consumed, so any non-hex
    // character makes this false.
    if (hex.size() != size * 2)
        return false;
    return ::sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &used, nullptr) == 0 &&
           used == size;
}

std::string randomHex(size_t bytes)
{
    // Callers here ask for kIdBytes, 16 bytes, which fits the 64-byte buffer.
    unsigned char buffer[64];
    ::randombytes_buf(buffer, bytes);
    return toHex(buffer, bytes);
}

// Empty when the salt is malformed, so a damaged file can never verify any password.
std::string verifierOf(std::string_view saltHex, std::string_view password)
{
    unsigned char salt[kIdBytes];
    if (!sodiumReady() || !fromHex(saltHex, salt, sizeof salt))
        return {};
    crypto_generichash_state state;
    unsigned char out[kVerifierBytes];
    // The salt serves as the hash key and the output length is fixed at 32 bytes, so the hex
    // verifier is 64 digits.
    if (::crypto_generichash_init(&state, salt, sizeof salt, sizeof out) != 0)
        return {};
    ::crypto_generichash_update(&state,
                                reinterpret_cast<const unsigned char*>(kVerifierContext.data()),
                                kVerifierContext.size());
    ::crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                                password.size());
    ::crypto_generichash_final(&state, out, sizeof out);
    return toHex(out, sizeof out);
}

std::string nowStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Fourteen digits plus the NUL fit in 16 bytes.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

bool isHex(std::string_view text, size_t digits)
{
    unsigned char scratch[64];
    // Decodes into scratch only to test the text; digits/2 bytes must fit the 64-byte buffer.
    return digits / 2 <= sizeof scratch && fromHex(text, scratch, digits / 2);
}

} // namespace

RecordStoreMeta RecordStoreMeta::make(std::string_view descriptor, std::string_view password)
{
    RecordStoreMeta meta;
    // Random ids need libsodium; without it the metadata has no verifier, which VmxCreate refuses.
    if (!sodiumReady())
        return meta;
    meta.descriptor = std::string(descriptor);
    meta.created = nowStamp();
    meta.storeId = randomHex(kIdBytes);
    meta.salt = randomHex(kIdBytes);
    meta.verifier = verifierOf(meta.salt, password);
    return meta;
}

std::string RecordStoreMeta::toText() const
{
    return std::string(kMagic) + std::to_string(formatVersion) + "\n" + "descriptor=" + descriptor +
           "\n" + "created=" + created + "\n" + "store-id=" + storeId + "\n" +
           "password-salt=" + salt + "\n" + "password-verifier=" + verifier + "\n";
}

StoreStatus RecordStoreMeta::parse(std::string_view text, RecordStoreMeta& out)
{
    // Resetting first means a failed parse never leaves values from an earlier call in `out`.
    out = RecordStoreMeta{};
    if (!text.starts_with(kMagic))
        return kStoreDamaged;
    size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos)
        return kStoreDamaged;
    // The version is everything between the magic and the first newline; from_chars must use all
    // of it, so "1 " or "1x" counts as damaged.
    std::string_view version = text.substr(kMagic.size(), lineEnd - kMagic.size());
    auto [end, error] =
        std::from_chars(version.data(), version.data() + version.size(), out.formatVersion);
    if (error != std::errc() || end != version.data() + version.size() || out.formatVersion < 1)
        return kStoreDamaged;
    if (out.formatVersion > kRecordStoreFormat)
        return kStoreNewerFormat;

    bool haveDescriptor = false;
    for (size_t at = lineEnd + 1; at < text.size();) {
        size_t next = text.find('\n', at);
        std::string_view line =
            text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
        // The last line may lack a newline; `at` then jumps to the end and the loop stops.
        at = next == std::string_view::npos ? text.size() : next + 1;
        // Strips the carriage return of a CRLF line so values compare as written.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t eq = line.find('=');
        // Lines without '=' are skipped, just like unknown keys.
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, eq);
        std::string value(line.substr(eq + 1));
        if (key == "descriptor") {
            out.descriptor = value;
            haveDescriptor = true;
        } else if (key == "created") {
            out.created = value;
        } else if (key == "store-id") {
            out.storeId = value;
        } else if (key == "password-salt") {
            out.salt = value;
        } else if (key == "password-verifier") {
            out.verifier = value;
        }
    }
    // Only descriptor must be present among the text fields, and it may be empty; created is not
    // checked at all.
    if (!haveDescriptor || !isHex(out.storeId, kIdBytes * 2) || !isHex(out.salt, kIdBytes * 2) ||
        !isHex(out.verifier, kVerifierBytes * 2))
        return kStoreDamaged;
    return kStoreOk;
}

bool RecordStoreMeta::passwordMatches(std::string_view password) const
{
    std::string expected = verifierOf(salt, password);
    // An empty expected value, from a bad salt or libsodium not ready, never matches; sizes are
    // checked first because sodium_memcmp compares a single length.
    return !expected.empty() && expected.size() == verifier.size() &&
           ::sodium_memcmp(expected.data(), verifier.data(), expected.size()) == 0;
}

} // namespace norvo
