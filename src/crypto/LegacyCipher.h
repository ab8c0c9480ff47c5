#pragma once
// The cipher of earlier versions, kept only so that key words and passwords stored in its form
// can still be read; nothing new is protected with it (see PasswordHash). It is not secure: a
// keyed XOR with plain-text feedback, and its default key is the same everywhere.
//
// Byte i (from 1) of the output is c XOR k(j) XOR f XOR (round(i / 5) mod 255), where c is
// byte i of the input, k(j) the key's bytes taken in turn, and f the previous plain byte
// (kFeedbackStart before the first). Deciphering is the same sum; only the feedback takes the
// result instead of the input. The output is as long as the input.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace norvo {

// The default key of earlier versions. It is the default of the setting that holds the key;
// nothing should use it directly.
inline constexpr std::string_view kLegacyDefaultKey = "tVmRbxHqNe";

class LegacyCipher
{
public:
    static constexpr std::uint8_t kFeedbackStart = 0x5A;

    explicit LegacyCipher(std::string defaultKey = std::string(kLegacyDefaultKey))
        : m_defaultKey(std::move(defaultKey))
    {
    }

    const std::string& defaultKey() const { return m_defaultKey; }
    void setDefaultKey(std::string key) { m_defaultKey = std::move(key); }

    // An empty key leaves the key term out (every k(j) is 0); the position and feedback terms
    // still apply.
    static std::string Encipher(std::string_view text, std::string_view key);
    static std::string Decipher(std::string_view text, std::string_view key);

    std::string EncipherDefault(std::string_view text) const
    {
        return Encipher(text, m_defaultKey);
    }
    std::string DecipherDefault(std::string_view text) const
    {
        return Decipher(text, m_defaultKey);
    }

private:
    std::string m_defaultKey;
};

} // namespace norvo
