/*
 * Exercises the tip-of-the-day reader. It reads the English section of SysData/NrvTips under the
 * given directory, shows the tip numbered by parms.nextTip and advances that number, wrapping to 1
 * once it passes max. The reader holds on to the caller's SystemParms, so next() changes
 * parms.nextTip in place, and finish() saves the record through SystemParmsFile.
 */
#include "mainwindow/TipOfTheDay.h"

#include "settings/SystemParmsFile.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// The [Other] section and tip 4, past max=3, are there to be skipped: only [English] entries 1 to
// max count.
const char* kTips = "[Other]\nmax=9\n1=wrong section\n"
                    "[English]\nmax=3\n1=First tip.\n2=Second tip.\n3=Third tip.\n4=Beyond max.\n";

struct Step
{
    std::int16_t stored;
    const char* shown;
    std::int16_t storedAfter;
};

TEST(TipOfTheDay, ShowsTheStoredNumberAndWrapsToOne)
{
    test::TempDir dir;
    dir.write("SysData/NrvTips", kTips);
    // A stored 4 exceeds max 3, and 0 or a negative number is out of range as well, so each of
    // them shows tip 1 and stores 2.
    const Step steps[] = {
        {1, "First tip.", 2},  {3, "Third tip.", 4}, {4, "First tip.", 2}, // past max: from 1
        {0, "First tip.", 2},                                              // a fresh record
        {-7, "First tip.", 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        SystemParms parms;
        parms.nextTip = step.stored;
        TipOfTheDay tips(dir.path().string(), parms);
        EXPECT_EQ(tips.max(), 3);
        EXPECT_EQ(tips.next(), step.shown);
        EXPECT_EQ(parms.nextTip, step.storedAfter);
    }

    // "Next Tip" goes round the same way.
    SystemParms parms;
    parms.nextTip = 2;
    TipOfTheDay tips(dir.path().string(), parms);
    EXPECT_EQ(tips.next(), "Second tip.");
    EXPECT_EQ(tips.next(), "Third tip.");
    EXPECT_EQ(tips.next(), "First tip.");
}

TEST(TipOfTheDay, MissingFileOrTipGivesTheMissingText)
{
    const struct
    {
        const char* contents; // nullptr: no file
        long max;
        const char* shown;
    } cases[] = {
        {nullptr, 0, "Tips data file missing or corrupt."},
        // No "max" counts as 0 tips, so any stored number starts again at 1.
        {"[English]\n1=Only a tip, no max.\n", 0, "Only a tip, no max."},
        {"[English]\nmax=2\n1=One.\n", 2, "Tips data file missing or corrupt."},
    };
    // The third case has max=2 but no tip 2, so the stored number 2 finds nothing and the missing
    // text is shown.
    for (const auto& c : cases) {
        test::TempDir dir;
        if (c.contents)
            dir.write("SysData/NrvTips", c.contents);
        SystemParms parms;
        parms.nextTip = 2;
        TipOfTheDay tips(dir.path().string(), parms);
        EXPECT_EQ(tips.max(), c.max);
        EXPECT_EQ(tips.next(), c.shown);
    }
}

TEST(TipOfTheDay, FinishStoresTheFlagAndTheNumber)
{
    test::TempDir dir;
    dir.write("SysData/NrvTips", kTips);
    SystemParmsFile file(dir.path().string());
    file.parms().nextTip = 2;
    ScriptedUserPort port;
    TipOfTheDay tips(file.appDir(), file.parms());
    EXPECT_EQ(tips.next(), "Second tip.");
    // finish(false, ...) clears showTips and writes it to disk together with the advanced nextTip.
    // The reread confirms 0 and 3 and that no message reached the port.
    ASSERT_TRUE(TipOfTheDay::finish(false, file, port));

    SystemParmsFile reread(dir.path().string());
    ASSERT_TRUE(reread.ReadSystemParms(port));
    EXPECT_EQ(reread.parms().showTips, 0);
    EXPECT_EQ(reread.parms().nextTip, 3);
    EXPECT_TRUE(port.messages().empty());
}

} // namespace
