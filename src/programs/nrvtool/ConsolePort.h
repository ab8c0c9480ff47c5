#pragma once
// The user port of nrvtool: nobody sits at a script. Every message is written to the error
// stream as it is shown, as one line; every question gets the answer of a box closed without a
// choice, names, passwords and pickers are refused.

#include "platform/UserPort.h"

#include <ostream>

namespace nrvtool {

class ConsolePort : public norvo::UserPort
{
public:
    explicit ConsolePort(std::ostream& err) : m_err(err) {}

    // How many messages were written since the port was made.
    int shownCount() const { return m_shown; }

    int showMessage(const std::string& text, int code = 0, const std::string& title = {}) override;
    std::string askName(const std::string& caption, const std::string& defaultText) override;
    bool resolvePassword(const std::string& caption, std::string& password,
                         const std::string& label, int helpTopic, int minLength) override;
    bool verifyPassword(const std::string& caption, const std::string& label, int helpTopic,
                        int minLength, const PasswordMatcher& matches) override;
    int showGeneralMessage(const std::string& description, const std::string& caption, int resIcon,
                           bool showDontShowBox) override;
    std::string browseForFolder(const std::string& title) override;
    std::string pickFile(norvo::FilePickMode mode, const std::string& title,
                         const std::string& startDir, const std::string& filter) override;
    void beep() override {}

private:
    void print(const std::string& text);

    std::ostream& m_err;
    int m_shown = 0;
};

} // namespace nrvtool
