#pragma once
// Where a tool window was last left, as stored under its name in the "Windows" section of the
// settings file: "left,top,width,height" in twips (1/1440 inch), plain decimal. Twips keep the
// stored value independent of the screen's resolution; the window layer converts them with the
// screen's real dots per inch.
//
// Restoring follows one rule: an empty value centres the window; a sizeable window needs all
// four numbers non-zero to be moved and sized, a fixed-size window needs only left and top
// non-zero to be moved; otherwise it is centred. A stored width or height below zero cannot come
// from a real window, so it centres as well rather than producing an inside-out window.

#include <string>
#include <string_view>

namespace norvo {

class WindowPosition
{
public:
    enum class Restore
    {
        Centre,
        Move,
        MoveAndSize
    };

    WindowPosition() = default;
    WindowPosition(long long left, long long top, long long width, long long height)
        : m_left(left), m_top(top), m_width(width), m_height(height)
    {
    }

    // Reads the four numbers in order; a missing field or one that does not start with a number
    // reads as 0. A fractional field is rounded to the nearest twip.
    static WindowPosition parse(std::string_view value);
    // "left,top,width,height", each as a plain decimal integer.
    std::string format() const;

    // What to do with the stored value `value` (as read from the settings file) for a window.
    static Restore restoreOf(std::string_view value, bool sizeable);

    long long left() const { return m_left; }
    long long top() const { return m_top; }
    long long width() const { return m_width; }
    long long height() const { return m_height; }

    // Twips and pixels at a given resolution (dots per inch; 96 is taken for a resolution that
    // is not positive). Both round to the nearest whole unit.
    static long long twipsToPixels(long long twips, double dotsPerInch);
    static long long pixelsToTwips(long long pixels, double dotsPerInch);

    static constexpr double kTwipsPerInch = 1440.0;

    bool operator==(const WindowPosition&) const = default;

private:
    long long m_left = 0;
    long long m_top = 0;
    long long m_width = 0;
    long long m_height = 0;
};

} // namespace norvo
