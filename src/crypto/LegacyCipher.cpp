/*
 * Both directions of the legacy cipher share one loop, since they differ only in which byte feeds
 * forward.
 */
#include "crypto/LegacyCipher.h"

namespace norvo {

namespace {

std::string run(std::string_view text, std::string_view key, bool enciphering)
{
    std::string out(text.size(), '\0');
    std::uint8_t feedback = LegacyCipher::kFeedbackStart;
    std::size_t j = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const std::size_t i = index + 1;
        // i / 5 is never a half, so rounding to nearest is (i + 2) / 5.
        const auto position = static_cast<std::uint8_t>(((i + 2) / 5) % 255);
        const auto k = key.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(key[j]);
        const auto c = static_cast<std::uint8_t>(text[index]);
        const auto result = static_cast<std::uint8_t>(c ^ k ^ feedback ^ position);
        out[index] = static_cast<char>(result);
        // Enciphering feeds the input (plain) byte forward, and deciphering feeds the result
        // (plain) byte forward, so both chains use the same plain text.
        feedback = enciphering ? c : result;
        if (!key.empty())
            j = (j + 1) % key.size();
    }
    return out;
}

} // namespace

std::string LegacyCipher::Encipher(std::string_view text, std::string_view key)
{
    return run(text, key, true);
}

std::string LegacyCipher::Decipher(std::string_view text, std::string_view key)
{
    return run(text, key, false);
}

} // namespace norvo
