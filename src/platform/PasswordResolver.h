#pragma once
// The rules of the password dialog, apart from its drawing: OK is enabled only while the entry
// is longer than the minimum length; capture mode takes the entry; verify mode compares it
// exactly and allows two retries, the third mismatch failing the dialog.

#include <functional>
#include <string>

namespace norvo {

class PasswordResolver
{
public:
    enum class Outcome
    {
        Accepted,
        Retry,
        Failed
    };

    // Tells whether an entry is the password; used where only a hash of it is stored.
    using Matcher = std::function<bool(const std::string& entry)>;

    // Capture mode when `expected` is empty, else verify mode comparing exactly.
    PasswordResolver(std::string expected, std::string label, int minLength);
    // Verify mode with a matcher.
    PasswordResolver(Matcher matcher, std::string label, int minLength);

    bool captureMode() const { return !m_matcher; }
    bool okEnabled(const std::string& entry) const;
    // What the label shows now: the given label, or after a mismatch the label followed by
    // CR LF and "INCORRECT - RE ENTER".
    const std::string& labelText() const { return m_labelText; }
    int mismatches() const { return m_mismatches; }

    // Called when OK is pressed with `entry`.
    Outcome submit(const std::string& entry);

    static constexpr int kMaxMismatches = 3;

private:
    Matcher m_matcher;
    std::string m_label;
    std::string m_labelText;
    int m_minLength;
    int m_mismatches = 0;
};

} // namespace norvo
