#pragma once
// A UserPort for tests: answers from a script given in advance and records every text shown,
// so a test can assert the system's messages exactly. An unscripted question gets the answer
// a person closing the box would give (OK for OK alone, No for Yes/No, Cancel otherwise).

#include "platform/UserPort.h"

#include <deque>
#include <string>
#include <vector>

namespace norvo {

class PasswordResolver;

class ScriptedUserPort : public UserPort
{
public:
    enum class Kind
    {
        Message,
        Name,
        Password,
        GeneralMessage,
        Folder,
        File,
        Beep
    };

    struct Shown
    {
        Kind kind;
        std::string text;  // message, name caption, password caption, description, title
        int code = 0;      // message box code; resIcon of the general message box
        std::string title; // message title, password label, general message caption
    };

    // Scripted answers, consumed in order per kind.
    void answerMessage(int answer) { m_messageAnswers.push_back(answer); }
    void answerName(std::string name) { m_names.push_back(std::move(name)); }
    // Each entry is typed into the password dialog in turn; the dialog's own rules (retries,
    // minimum length) decide the outcome. An empty entry stands for Cancel.
    void answerPassword(std::string entry) { m_passwords.push_back(std::move(entry)); }
    void answerGeneralMessage(int bits) { m_generalAnswers.push_back(bits); }
    void answerFolder(std::string path) { m_folders.push_back(std::move(path)); }
    void answerFile(std::string path) { m_files.push_back(std::move(path)); }

    const std::vector<Shown>& shown() const { return m_shown; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> messages() const;
    int beeps() const { return m_beeps; }
    void clear();

    int showMessage(const std::string& text, int code = 0, const std::string& title = {}) override;
    std::string askName(const std::string& caption, const std::string& defaultText) override;
    bool resolvePassword(const std::string& caption, std::string& password,
                         const std::string& label, int helpTopic, int minLength) override;
    bool verifyPassword(const std::string& caption, const std::string& label, int helpTopic,
                        int minLength, const PasswordMatcher& matches) override;
    int showGeneralMessage(const std::string& description, const std::string& caption, int resIcon,
                           bool showDontShowBox) override;
    std::string browseForFolder(const std::string& title) override;
    std::string pickFile(FilePickMode mode, const std::string& title, const std::string& startDir,
                         const std::string& filter) override;
    void beep() override;

private:
    bool runPasswordDialog(const std::string& caption, PasswordResolver& resolver,
                           std::string* captured);

    std::vector<Shown> m_shown;
    std::deque<int> m_messageAnswers;
    std::deque<std::string> m_names;
    std::deque<std::string> m_passwords;
    std::deque<int> m_generalAnswers;
    std::deque<std::string> m_folders;
    std::deque<std::string> m_files;
    int m_beeps = 0;
};

} // namespace norvo
