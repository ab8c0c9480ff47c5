/*
 * Stands in for a person when nrvtool runs core code: each message or refused password request
 * goes through print, which flattens CRLF breaks into one line on the error stream and counts it
 * in m_shown. Boxes answer as if closed without a choice, the general box answers Cancel, and
 * names, folders and files come back empty, which the interface treats as cancelled. Password
 * dialogs print a note and report failure.
 */
#include "ConsolePort.h"

namespace nrvtool {

void ConsolePort::print(const std::string& text)
{
    std::string line = text;
    // Only CRLF pairs are replaced, so "Saved\r\nRetry?" prints as "nrvtool: Saved / Retry?",
    // while a lone "\n" is kept as it is.
    for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;)
        line.replace(at, 2, " / ");
    m_err << "nrvtool: " << line << "\n";
    // Counted for every printed line, including password refusals and general messages, so
    // shownCount() covers them all.
    ++m_shown;
}

int ConsolePort::showMessage(const std::string& text, int code, const std::string& /*title*/)
{
    print(text);
    // Takes the dismiss answer from the code's low four bits: OkCancelQuestion (65569) has low
    // bits 1, so OkCancel gives Cancel; YesNoQuestion (36) has low bits 4, so YesNo gives No; a
    // code of 0 gives Ok.
    return norvo::dismissAnswerOf(code);
}

std::string ConsolePort::askName(const std::string& /*caption*/, const std::string& /*defaultText*/)
{
    return {};
}

bool ConsolePort::resolvePassword(const std::string& caption, std::string& /*password*/,
                                  const std::string& /*label*/, int /*helpTopic*/,
                                  int /*minLength*/)
{
    print("a password was asked for (" + caption + "); nrvtool cannot answer it");
    return false;
}

bool ConsolePort::verifyPassword(const std::string& caption, const std::string& /*label*/,
                                 int /*helpTopic*/, int /*minLength*/,
                                 const PasswordMatcher& /*matches*/)
{
    print("a password was asked for (" + caption + "); nrvtool cannot answer it");
    return false;
}

int ConsolePort::showGeneralMessage(const std::string& description, const std::string& /*caption*/,
                                    int /*resIcon*/, bool /*showDontShowBox*/)
{
    print(description);
    // Plain Cancel without the DontShowAgain bit, so the box stays enabled for its next use.
    return norvo::GenMsgAnswer::Cancel;
}

std::string ConsolePort::browseForFolder(const std::string& /*title*/)
{
    return {};
}

std::string ConsolePort::pickFile(norvo::FilePickMode /*mode*/, const std::string& /*title*/,
                                  const std::string& /*startDir*/, const std::string& /*filter*/)
{
    return {};
}

} // namespace nrvtool
