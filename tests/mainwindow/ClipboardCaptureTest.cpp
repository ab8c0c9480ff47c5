/*
 * Checks the clipboard history ring and the capture step that decides, for each clipboard change,
 * whether to store the text and whether to pop up. copy builds an offer that has text and a list
 * of formats. The lists kFirefox and kEditor tell a browser copy from an editor copy. In
 * CaptureFlags, the second field is always and the third is fromBrowser, as the popup cases print
 * them.
 */
#include "mainwindow/ClipboardCapture.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Every offer built here has hasText set. Its formats are empty unless given.
ClipboardOffer copy(std::string text, std::vector<std::string> formats = {})
{
    ClipboardOffer offer;
    offer.hasText = true;
    offer.text = std::move(text);
    offer.formats = std::move(formats);
    return offer;
}

const std::vector<std::string> kFirefox = {"text/plain", "text/html", "text/x-moz-url-priv"};
const std::vector<std::string> kEditor = {"text/plain", "application/x-kate-text"};

// The ring has slots 0 to 9. Of twelve adds, t10 and t11 overwrite slots 0 and 1. That leaves
// position at 2, the slot after the last write, while highestUsed stays at 9.
TEST(ClipboardHistory, TheRingWrapsAfterPosition9AndKeepsTheHighestUsed)
{
    ClipboardHistory ring;
    // -1 means nothing has been stored yet.
    EXPECT_EQ(ring.highestUsed(), -1);
    for (int i = 0; i < 12; ++i)
        ring.add("t" + std::to_string(i));
    EXPECT_EQ(ring.at(0), "t10");
    EXPECT_EQ(ring.at(1), "t11");
    EXPECT_EQ(ring.at(2), "t2");
    EXPECT_EQ(ring.at(9), "t9");
    EXPECT_EQ(ring.position(), 2);
    EXPECT_EQ(ring.highestUsed(), 9);
}

TEST(ClipboardCapture, SkipsOwnCopiesSecretsAndCopiesWithoutText)
{
    struct Case
    {
        const char* what;
        ClipboardOffer offer;
    };
    // The four offers each hit one reason to skip: the program's own copy, a secret, no text at
    // all (only an image), and empty text.
    ClipboardOffer own = copy("mine");
    own.ownCopy = true;
    ClipboardOffer secret = copy("hunter2", {"text/plain", "x-kde-passwordManagerHint"});
    secret.secret = true;
    ClipboardOffer picture;
    picture.formats = {"image/png"};
    ClipboardOffer empty = copy("");
    for (const Case& c : {Case{"own copy", own}, Case{"secret", secret}, Case{"no text", picture},
                          Case{"empty text", empty}}) {
        ClipboardCapture capture;
        // always is set, which shows that a skipped copy does not pop up even then.
        const auto outcome = capture.clipboardChanged(c.offer, {true, true, false});
        EXPECT_FALSE(outcome.captured) << c.what;
        EXPECT_FALSE(outcome.popUp) << c.what;
        EXPECT_EQ(capture.history().highestUsed(), -1) << c.what;
    }
}

TEST(ClipboardCapture, TheSameTextFromTheSameOwnerIsCapturedOnceFromAnotherOwnerAgain)
{
    ClipboardCapture capture;
    const CaptureFlags flags{true, false, false};
    EXPECT_TRUE(capture.clipboardChanged(copy("a", kEditor), flags).captured);
    // The same text with the same formats is taken as a repeat and not stored.
    EXPECT_FALSE(capture.clipboardChanged(copy("a", kEditor), flags).captured);
    // The owner is told by the formats, whatever their order.
    EXPECT_FALSE(
        capture.clipboardChanged(copy("a", {"application/x-kate-text", "text/plain"}), flags)
            .captured);
    EXPECT_TRUE(capture.clipboardChanged(copy("a", kFirefox), flags).captured);
    EXPECT_TRUE(capture.clipboardChanged(copy("b", kFirefox), flags).captured);
    // Three captures filled slots 0, 1 and 2, with the editor's "a" in slot 0.
    EXPECT_EQ(capture.history().highestUsed(), 2);
    EXPECT_EQ(capture.history().at(1), "a");
    EXPECT_EQ(capture.history().at(2), "b");
    EXPECT_EQ(capture.captureMode(), 1);
}

TEST(ClipboardCapture, PopsUpAlwaysOrForBrowserCopiesOnly)
{
    struct Case
    {
        CaptureFlags flags;
        const std::vector<std::string>* formats;
        bool popUp;
    };
    const std::vector<std::string> chromium = {"text/plain", "chromium/x-source-url"};
    // With neither popup flag set, nothing pops up. always pops up for any owner. fromBrowser pops
    // up only when the formats carry a Firefox or Chromium type.
    const std::vector<Case> cases = {
        {{true, false, false}, &kFirefox, false}, {{true, true, false}, &kEditor, true},
        {{true, false, true}, &kEditor, false},   {{true, false, true}, &kFirefox, true},
        {{true, false, true}, &chromium, true},
    };
    for (const Case& c : cases) {
        ClipboardCapture capture;
        EXPECT_EQ(capture.clipboardChanged(copy("x", *c.formats), c.flags).popUp, c.popUp)
            << c.flags.always << c.flags.fromBrowser << c.formats->back();
    }
    // A copy seen before is not stored again but still pops up.
    ClipboardCapture capture;
    (void)capture.clipboardChanged(copy("x", kEditor), {true, true, false});
    // The repeat is refused by the same check as above, yet always still makes it pop up.
    const auto again = capture.clipboardChanged(copy("x", kEditor), {true, true, false});
    EXPECT_FALSE(again.captured);
    EXPECT_TRUE(again.popUp);
}

} // namespace
