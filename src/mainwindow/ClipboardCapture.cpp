/*
 * Keeps the ring of captured texts and decides what to do each time the clipboard changes. The
 * owner string made from the offer's non-text formats, and the text itself, are compared with
 * those of the last capture. The pop-up is decided from the flags, separately from the capture.
 */
#include "mainwindow/ClipboardCapture.h"

#include <algorithm>

namespace norvo {

// Once the ring is full the oldest text is overwritten: after 12 adds the position is 2 and the
// highest used stays 9.
void ClipboardHistory::add(std::string text)
{
    m_texts[static_cast<std::size_t>(m_position)] = std::move(text);
    m_highest = std::max(m_highest, m_position);
    m_position = (m_position + 1) % kSize;
}

std::string ClipboardOwnerOf(const std::vector<std::string>& formats)
{
    std::vector<std::string> sorted;
    for (const std::string& format : formats)
        // Text formats are offered by everyone and say nothing about the owner.
        if (format.rfind("text/plain", 0) != 0 && format != "UTF8_STRING" && format != "STRING" &&
            format != "TEXT" && format != "COMPOUND_TEXT")
            sorted.push_back(format);
    // Sorting makes the owner independent of the order in which the formats are offered; with no
    // other formats the owner is empty.
    std::sort(sorted.begin(), sorted.end());
    std::string owner;
    for (const std::string& format : sorted)
        owner += format + '\n';
    return owner;
}

bool IsBrowserCopy(const std::vector<std::string>& formats)
{
    // Firefox names the page a copy came from in text/x-moz-url-priv; Chromium-based browsers
    // add their own chromium/ formats.
    return std::any_of(formats.begin(), formats.end(), [](const std::string& format) {
        return format == "text/x-moz-url-priv" || format.rfind("chromium/", 0) == 0;
    });
}

ClipboardCapture::Outcome ClipboardCapture::clipboardChanged(const ClipboardOffer& offer,
                                                             const CaptureFlags& flags)
{
    Outcome outcome;
    // In this case nothing is captured or popped up, and the capture mode stays as it was.
    if (offer.ownCopy || offer.secret || !offer.hasText)
        return outcome;
    m_captureMode = 1;
    const std::string owner = ClipboardOwnerOf(offer.formats);
    if (!m_seenAny || owner != m_lastOwner || offer.text != m_lastText) {
        // An empty text that differs from the last is neither captured nor remembered, and the
        // method returns with no pop-up.
        if (offer.text.empty())
            return outcome;
        m_seenAny = true;
        m_lastOwner = owner;
        m_lastText = offer.text;
        m_history.add(offer.text);
        outcome.captured = true;
    }
    // The pop-up is also set when the copy repeats the last one and so was not captured.
    outcome.popUp = flags.always || (flags.fromBrowser && IsBrowserCopy(offer.formats));
    return outcome;
}

} // namespace norvo
