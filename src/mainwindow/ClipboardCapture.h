#pragma once
// Automatic capture of copied text for the quick link window: the ring of the last ten texts
// and the rules that decide, each time the clipboard changes, whether the text is captured and
// whether the quick link window is to pop up.
//
// The clipboard's owner. The desktop here names no window that made a copy, so the owner is
// told from what the copy itself says: whether this program made it (its own copies are never
// captured; that includes the quick link window's) and the source hints among its formats. The
// formats a copy offers besides plain text are characteristic of the program that made it (a
// browser adds its page address, an office suite its own formats), so two copies offering the
// same formats count as coming from the same owner, and the same text copied again from the
// same owner is not captured twice. A copy that a password manager marks secret is never read.

#include "mainwindow/TrayMenu.h"

#include <array>
#include <string>
#include <vector>

namespace norvo {

class ClipboardHistory
{
public:
    static constexpr int kSize = 10;

    // Stores the text at the current position, then moves on (after 9 back to 0).
    void add(std::string text);
    const std::string& at(int position) const { return m_texts.at(position); }
    // Where the next text goes.
    int position() const { return m_position; }
    // The highest position used so far; -1 before the first text.
    int highestUsed() const { return m_highest; }

private:
    std::array<std::string, kSize> m_texts;
    int m_position = 0;
    int m_highest = -1;
};

// What a clipboard change offers, as read from the clipboard.
struct ClipboardOffer
{
    // This program owns the clipboard (one of its own windows copied).
    bool ownCopy = false;
    // The copy carries the password managers' mark "x-kde-passwordManagerHint" = "secret".
    bool secret = false;
    bool hasText = false;
    std::string text;
    // The formats offered besides text, which stand for the owner (see above).
    std::vector<std::string> formats;
};

// The owner's identity made from the offered formats, and whether it is a web browser.
std::string ClipboardOwnerOf(const std::vector<std::string>& formats);
bool IsBrowserCopy(const std::vector<std::string>& formats);

class ClipboardCapture
{
public:
    struct Outcome
    {
        bool captured = false;
        // The quick link window is to open in capture mode 1 for this copy.
        bool popUp = false;
    };

    // The clipboard changed while auto capture is on and a data set is open.
    Outcome clipboardChanged(const ClipboardOffer& offer, const CaptureFlags& flags);

    const ClipboardHistory& history() const { return m_history; }
    // The mode handed to the quick link window (1: a clipboard capture).
    int captureMode() const { return m_captureMode; }

private:
    ClipboardHistory m_history;
    std::string m_lastOwner;
    std::string m_lastText;
    bool m_seenAny = false;
    int m_captureMode = 0;
};

} // namespace norvo
