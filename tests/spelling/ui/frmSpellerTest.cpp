/*
 * Drives the frmSpeller dialog through ModalDriver, which acts on the window while ask runs it
 * modally. Each button's answer is checked, along with how the dialog reads and writes the two
 * spelling options in the settings file. One dialog is reused for every question. The settings
 * test checks that the options reach the checker at once and that the caller's ini section is
 * given back.
 */
#include "spelling/ui/frmSpeller.h"

#include "settings/PrivateIni.h"
#include "spelling/SpellChecker.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using test::child;
using test::ModalDriver;

SpellQuestion question()
{
    // A misspelt word, three suggestions, and its line with the word starting at byte 2.
    return {"wrod", {"word", "rod", "wood"}, {"a wrod here", 2}};
}

TEST(frmSpeller, EachButtonGivesItsAnswer)
{
    struct Case
    {
        const char* button;
        SpellAction action;
        const char* replacement;
        std::function<void(QWidget*)> before; // what the person does before the click
    };
    const Case cases[] = {
        {"cmdChange", SpellAction::Change, "rod",
         [](QWidget* d) { child<QListWidget>(d, "lstSuggestions")->setCurrentRow(1); }},
        {"cmdChangeAll", SpellAction::ChangeAll, "world",
         [](QWidget* d) {
             auto* box = child<QLineEdit>(d, "txtChangeTo");
             // Selecting everything first makes the typed text replace the offered word instead of
             // being added to it.
             box->selectAll();
             QTest::keyClicks(box, "world");
         }},
        {"cmdIgnore", SpellAction::Ignore, "", {}},
        {"cmdIgnoreAll", SpellAction::IgnoreAll, "", {}},
        {"cmdAdd", SpellAction::Add, "", {}},
        {"cmdCancel", SpellAction::Cancel, "", {}},
    };
    SpellChecker checker;
    frmSpeller dialog(checker, nullptr);
    for (const Case& c : cases) {
        // The driver's function runs on the dialog once it is shown. A failing ASSERT there
        // returns only from this lambda.
        ModalDriver driver([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Spell Check");
            auto* context = child<QTextEdit>(d, "txtContext");
            auto* changeTo = child<QLineEdit>(d, "txtChangeTo");
            auto* button = child<QPushButton>(d, c.button);
            ASSERT_TRUE(context && changeTo && button);
            EXPECT_EQ(context->toPlainText(), "a wrod here");
            // The first suggestion is already in the change-to box before the person does
            // anything.
            EXPECT_EQ(changeTo->text(), "word"); // the best spelling is offered
            if (c.before)
                c.before(d);
            button->click();
        });
        const SpellAnswer answer = dialog.ask(question());
        // acted confirms the driver's function ran on the dialog, so the answer came from the
        // click.
        EXPECT_TRUE(driver.acted()) << c.button;
        EXPECT_EQ(answer.action, c.action) << c.button;
        EXPECT_EQ(answer.replacement, c.replacement) << c.button;
    }

    // Escape closes the window, which cancels.
    ModalDriver escape([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.ask(question()).action, SpellAction::Cancel);
}

TEST(frmSpeller, KeepsTheTwoOptionsInTheSettingsFile)
{
    test::TempDir dir;
    // The Speller value sits under Windows while the ini points at Other, so the dialog has to
    // switch sections and then switch back.
    const std::string file = dir.write("Norvo.ini", "[Windows]\nSpeller=0,1\n[Other]\nKey=1\n");
    PrivateIni ini;
    ini.FileName(file);
    ini.SectionName("Other");
    SpellChecker checker;
    {
        frmSpeller dialog(checker, &ini);
        auto* digits = dialog.findChild<QCheckBox*>("chkIgnoreDigits");
        auto* caps = dialog.findChild<QCheckBox*>("chkIgnoreCaps");
        ASSERT_TRUE(digits && caps);
        EXPECT_FALSE(digits->isChecked());
        EXPECT_TRUE(caps->isChecked());
        EXPECT_EQ(checker.options(), (SpellOptions{false, true}));
        // Ticking the ignore-digits box updates the checker at once. When the dialog closes, 1,1
        // is written to the file.
        digits->click();
        EXPECT_EQ(checker.options(), (SpellOptions{true, true})); // for the next word
    }
    EXPECT_EQ(ini.sectionName(), "Other"); // the caller's section is given back
    ini.SectionName("Windows");
    EXPECT_EQ(ini.GetString("Speller"), "1,1");

    // An empty value leaves the checker's own settings.
    ini.IniWrite("Speller", "");
    SpellChecker fresh;
    fresh.setOptions({false, false});
    frmSpeller dialog(fresh, &ini);
    EXPECT_EQ(fresh.options(), (SpellOptions{false, false}));
}

} // namespace
} // namespace norvo
