#include "settings/WindowPosition.h"

#include <cmath>

namespace norvo {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number at the start of a field, the way the settings file has always been read: leading
// blanks skipped, an optional sign, digits with an optional fraction; 0 when there is none.
// Parsed by hand so that the reader does not depend on the process locale's decimal point.
long long leadingNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    double value = 0.0;
    bool anyDigit = false;
    for (; i < field.size() && isDigit(field[i]); ++i) {
        value = value * 10.0 + (field[i] - '0');
        anyDigit = true;
    }
    if (i < field.size() && field[i] == '.') {
        double scale = 0.1;
        for (++i; i < field.size() && isDigit(field[i]); ++i) {
            value += (field[i] - '0') * scale;
            scale /= 10.0;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    // A window position never comes near these bounds; clamping keeps a corrupt entry from
    // overflowing the conversion below.
    constexpr double kLimit = 1e15;
    if (value > kLimit)
        value = kLimit;
    const long long rounded = std::llround(value);
    return negative ? -rounded : rounded;
}

double usableDpi(double dotsPerInch)
{
    return (dotsPerInch > 0.0 && std::isfinite(dotsPerInch)) ? dotsPerInch : 96.0;
}

} // namespace

WindowPosition WindowPosition::parse(std::string_view value)
{
    long long numbers[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    for (int n = 0; n < 4 && start <= value.size(); ++n) {
        const std::size_t comma = value.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? value.size() : comma;
        numbers[n] = leadingNumber(value.substr(start, end - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return WindowPosition(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::string WindowPosition::format() const
{
    return std::to_string(m_left) + ',' + std::to_string(m_top) + ',' + std::to_string(m_width) +
           ',' + std::to_string(m_height);
}

WindowPosition::Restore WindowPosition::restoreOf(std::string_view value, bool sizeable)
{
    if (value.empty())
        return Restore::Centre;
    const WindowPosition p = parse(value);
    if (p.m_left == 0 || p.m_top == 0)
        return Restore::Centre;
    if (!sizeable)
        return Restore::Move;
    if (p.m_width <= 0 || p.m_height <= 0)
        return Restore::Centre;
    return Restore::MoveAndSize;
}

long long WindowPosition::twipsToPixels(long long twips, double dotsPerInch)
{
    return std::llround(static_cast<double>(twips) * usableDpi(dotsPerInch) / kTwipsPerInch);
}

long long WindowPosition::pixelsToTwips(long long pixels, double dotsPerInch)
{
    return std::llround(static_cast<double>(pixels) * kTwipsPerInch / usableDpi(dotsPerInch));
}

} // namespace norvo
