/*
 * Each call of the scripted port appends a Shown record to m_shown and then takes the next answer
 * from the queue for that kind with takeFront, falling back to a fixed answer when that queue is
 * empty. The queues are filled by the answer methods and drained here, so answers are matched to
 * questions of the same kind in the order asked, however other kinds interleave.
 */
#include "support/ScriptedUserPort.h"

#include "platform/PasswordResolver.h"

namespace norvo {

namespace {
// Moves the front element out and pops it; returns false, leaving out untouched, when the queue is
// empty.
template <typename T> bool takeFront(std::deque<T>& queue, T& out)
{
    if (queue.empty())
        return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}
} // namespace

std::vector<std::string> ScriptedUserPort::messages() const
{
    std::vector<std::string> texts;
    for (const Shown& s : m_shown)
        if (s.kind == Kind::Message)
            texts.push_back(s.text);
    return texts;
}

// Forgets what was shown and the beep count, but keeps any scripted answers not yet consumed.
void ScriptedUserPort::clear()
{
    m_shown.clear();
    m_beeps = 0;
}

int ScriptedUserPort::showMessage(const std::string& text, int code, const std::string& title)
{
    m_shown.push_back({Kind::Message, text, code, title});
    int answer = 0;
    // Without a scripted answer, the result comes from dismissAnswerOf for the box code.
    return takeFront(m_messageAnswers, answer) ? answer : dismissAnswerOf(code);
}

std::string ScriptedUserPort::askName(const std::string& caption, const std::string& defaultText)
{
    m_shown.push_back({Kind::Name, caption, 0, defaultText});
    std::string name;
    // An unscripted name stays empty; any name is cut to its first 60 characters.
    takeFront(m_names, name);
    return name.substr(0, 60);
}

bool ScriptedUserPort::resolvePassword(const std::string& caption, std::string& password,
                                       const std::string& label, int /*helpTopic*/, int minLength)
{
    PasswordResolver resolver(password, label, minLength);
    return runPasswordDialog(caption, resolver, &password);
}

bool ScriptedUserPort::verifyPassword(const std::string& caption, const std::string& label,
                                      int /*helpTopic*/, int minLength,
                                      const PasswordMatcher& matches)
{
    PasswordResolver resolver(PasswordResolver::Matcher(matches), label, minLength);
    return runPasswordDialog(caption, resolver, nullptr);
}

bool ScriptedUserPort::runPasswordDialog(const std::string& caption, PasswordResolver& resolver,
                                         std::string* captured)
{
    for (;;) {
        // Recorded on each pass, so every Retry shows up as another Password entry in shown().
        m_shown.push_back({Kind::Password, caption, 0, resolver.labelText()});
        std::string entry;
        // An exhausted script, or an entry for which the resolver would not enable OK, ends the
        // dialog as Cancel.
        if (!takeFront(m_passwords, entry) || !resolver.okEnabled(entry))
            return false; // Cancel: OK could not have been pressed
        switch (resolver.submit(entry)) {
        case PasswordResolver::Outcome::Accepted:
            // The entry is copied back only in capture mode and only for resolvePassword, the sole
            // caller that passes a target.
            if (resolver.captureMode() && captured)
                *captured = entry;
            return true;
        case PasswordResolver::Outcome::Failed:
            return false;
        case PasswordResolver::Outcome::Retry:
            break;
        }
    }
}

int ScriptedUserPort::showGeneralMessage(const std::string& description, const std::string& caption,
                                         int resIcon, bool showDontShowBox)
{
    m_shown.push_back({Kind::GeneralMessage, description, resIcon, caption});
    int bits = 0;
    if (!takeFront(m_generalAnswers, bits))
        return GenMsgAnswer::Cancel;
    // The don't-show-again bit is kept only when the box offered it. A scripted DontShowAgain
    // combined with another answer returns just that other answer when there is no box.
    return showDontShowBox ? bits : (bits & ~GenMsgAnswer::DontShowAgain);
}

std::string ScriptedUserPort::browseForFolder(const std::string& title)
{
    m_shown.push_back({Kind::Folder, title, 0, {}});
    std::string path;
    takeFront(m_folders, path);
    return path;
}

std::string ScriptedUserPort::pickFile(FilePickMode /*mode*/, const std::string& title,
                                       const std::string& /*startDir*/,
                                       const std::string& /*filter*/)
{
    m_shown.push_back({Kind::File, title, 0, {}});
    std::string path;
    takeFront(m_files, path);
    return path;
}

void ScriptedUserPort::beep()
{
    // A beep is both counted and recorded among the shown items.
    m_shown.push_back({Kind::Beep, {}, 0, {}});
    ++m_beeps;
}

} // namespace norvo
