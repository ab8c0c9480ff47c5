/*
 * Tests the password dialog logic at two levels. PasswordResolver decides whether OK can be
 * pressed and what each submitted entry leads to. ScriptedUserPort replays queued answers through
 * the same rules, so password, message and verify dialogs can be driven without a screen. A
 * resolver keeps its count of wrong entries and its label between submit calls, so each one serves
 * a single dialog sequence.
 */
#include "platform/PasswordResolver.h"

#include "support/ScriptedUserPort.h"

#include <gtest/gtest.h>

using namespace norvo;
using Outcome = PasswordResolver::Outcome;

TEST(PasswordResolver, OkNeedsMoreThanTheMinimumLengthInCharacters)
{
    // With a minimum of 5, an entry must have more than five characters: "12345" has 5 and fails,
    // "123456" has 6 and passes, and length is counted in characters, not bytes.
    PasswordResolver resolver("", "Key word", 5);
    EXPECT_FALSE(resolver.okEnabled("12345"));
    EXPECT_TRUE(resolver.okEnabled("123456"));
    EXPECT_FALSE(resolver.okEnabled("\xC3\xA9\xC3\xA9\xC3\xA9")); // three characters, six bytes
}

TEST(PasswordResolver, VerifyModeAllowsTwoRetries)
{
    // A stored password puts the resolver into checking entries. After each mismatch the label
    // gains the re-enter line, and the wrong-entry count carries across submit calls.
    PasswordResolver resolver("secret", "Passcode", 0);
    EXPECT_EQ(resolver.submit("wrong"), Outcome::Retry);
    EXPECT_EQ(resolver.labelText(), "Passcode\r\nINCORRECT - RE ENTER");
    EXPECT_EQ(resolver.submit("Secret"), Outcome::Retry); // exact comparison
    EXPECT_EQ(resolver.submit("secret"), Outcome::Accepted);

    PasswordResolver failing("secret", "Passcode", 0);
    // Three wrong entries in a row: the first two return Retry and the third ends the dialog with
    // Failed, so two retries follow the first attempt.
    EXPECT_EQ(failing.submit("a"), Outcome::Retry);
    EXPECT_EQ(failing.submit("b"), Outcome::Retry);
    EXPECT_EQ(failing.submit("c"), Outcome::Failed);
}

TEST(ScriptedUserPort, PasswordDialogFollowsTheDialogRules)
{
    // Answers queued with answerPassword are used one per dialog attempt, in the order they were
    // given.
    ScriptedUserPort port;
    std::string captured;
    port.answerPassword("abcdef");
    // A six-character answer beats the minimum of 5, so the call succeeds and the entry is written
    // into captured.
    EXPECT_TRUE(port.resolvePassword("Key", captured, "Enter", 0, 5));
    EXPECT_EQ(captured, "abcdef");

    std::string stored = "abcdef";
    port.answerPassword("x");
    port.answerPassword("abcdef");
    // stored already holds a password, so answers are checked against it: "x" mismatches and turns
    // the title into the re-enter form, then "abcdef" matches within the retries.
    EXPECT_TRUE(port.resolvePassword("Key", stored, "Enter", 0, 0));
    EXPECT_EQ(port.shown().back().title, "Enter\r\nINCORRECT - RE ENTER");

    port.answerPassword("short"); // OK could not be pressed: the dialog was cancelled
    std::string fresh;
    // "short" has five characters, not more than 5, so OK stays disabled; the call returns false
    // and fresh stays unchanged.
    EXPECT_FALSE(port.resolvePassword("Key", fresh, "Enter", 0, 5));
    EXPECT_EQ(fresh, "");
}

TEST(ScriptedUserPort, UnscriptedQuestionsGetTheClosingAnswer)
{
    ScriptedUserPort port;
    // With nothing scripted, each kind of box gets its closing answer: Ok where OK is the only
    // button, No for yes/no, and Cancel where Cancel exists.
    EXPECT_EQ(port.showMessage("m", MsgCode::OkInformation), Answer::Ok);
    EXPECT_EQ(port.showMessage("m", MsgCode::YesNoInformation), Answer::No);
    EXPECT_EQ(port.showMessage("m", MsgCode::YesNoCancelQuestion), Answer::Cancel);
    EXPECT_EQ(port.showGeneralMessage("d", "c", 0, false), GenMsgAnswer::Cancel);
    // The DontShowAgain bit is dropped from the result because the call passes false as its last
    // argument.
    port.answerGeneralMessage(GenMsgAnswer::Ok | GenMsgAnswer::DontShowAgain);
    EXPECT_EQ(port.showGeneralMessage("d", "c", 0, false), GenMsgAnswer::Ok); // no box to tick
}

TEST(ScriptedUserPort, VerifiesAgainstAMatcherWithTheSameRetries)
{
    ScriptedUserPort port;
    // verifyPassword checks entries with this matcher instead of a stored password, so the caller
    // decides what counts as correct.
    auto matches = [](const std::string& entry) { return entry == "open sesame"; };
    port.answerPassword("nope");
    port.answerPassword("open sesame");
    // "nope" uses one retry, then "open sesame" matches.
    EXPECT_TRUE(port.verifyPassword("Norvo! - Enter Update Password", "Data Set Name: - Work", 0, 0,
                                    matches));
    port.answerPassword("a");
    port.answerPassword("b");
    port.answerPassword("c");
    port.answerPassword("open sesame"); // never reached: the third mismatch ends the dialog
    EXPECT_FALSE(port.verifyPassword("Norvo! - Enter Update Password", "Data Set Name: - Work", 0,
                                     0, matches));
}
