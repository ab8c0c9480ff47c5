#pragma once
// The made-up texts of the test data generator: random ranges that depend on the seed alone,
// and the words, links, sections, titles and large bodies made from them. Only the generator's
// own files include it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace norvo::testdata {

// Ranges drawn from the engine by rejection, so every value is equally likely and the sequence
// depends on the seed alone, never on the standard library's distributions.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    // 0 to n - 1; 0 for n of 0.
    std::uint64_t below(std::uint64_t n)
    {
        if (n <= 1)
            return 0;
        // 2^64 mod n: the values at the top that would make the low ones more likely.
        const std::uint64_t skew = (std::numeric_limits<std::uint64_t>::max() % n + 1) % n;
        std::uint64_t x = m_engine();
        while (skew != 0 && x >= std::uint64_t{0} - skew)
            x = m_engine();
        return x % n;
    }
    long between(long low, long high)
    {
        return low + static_cast<long>(below(static_cast<std::uint64_t>(high - low) + 1));
    }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& list)
    {
        return list[below(N)];
    }

private:
    std::mt19937_64 m_engine;
};

// Day numbers of the span the notes are created in: 1 January 2010 to the end of 2024.
inline constexpr long kFirstDay = 40179;
inline constexpr long kSpanDays = 5479;
inline constexpr long kLastModifiedDay = 46022; // 31 December 2025
inline constexpr long kLastReminderDay = 46387; // 31 December 2026

std::string twoDigits(long n);
// "YYYYMMDD" of a day number.
std::string dayText(long day);

struct Section
{
    int kind = 1;
    bool hasLink = false;
    std::string label;
    std::string text;
};

class TextMaker
{
public:
    explicit TextMaker(Random& random) : m_random(random) {}

    std::string_view plainWord();
    std::string word();
    static std::string capitalized(std::string text);
    std::string digits(int count);

    std::string webLink();
    std::string mailLink();
    std::string phoneLink() { return "(555) " + digits(3) + "-" + digits(4); }
    std::string anyLink();

    std::string words(long low, long high);
    std::string sentence();

    // Sentences in paragraphs; with `link` one sentence mentions a link.
    std::string paragraphs(long low, long high, bool link);

    std::string lines(long low, long high, long wordsLow, long wordsHigh, bool link);

    Section labelledSection();
    Section section(int kind);

    // Free text of at least `size` bytes: a long transcript or a pasted document.
    std::string largeText(std::size_t size);

    std::string title();
    std::string folderTitle();

private:
    Random& m_random;
};

} // namespace norvo::testdata
