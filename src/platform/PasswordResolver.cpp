/*
 * Decides each OK press of the password dialog. An empty matcher means capture mode; otherwise the
 * matcher judges the entry and counts mismatches toward failure.
 */
#include "platform/PasswordResolver.h"

#include "text/Utf8.h"

#include <utility>

namespace norvo {

PasswordResolver::PasswordResolver(std::string expected, std::string label, int minLength)
    : m_label(std::move(label)), m_labelText(m_label), m_minLength(minLength)
{
    // An empty expected password leaves m_matcher empty, which is what captureMode tests.
    if (!expected.empty())
        m_matcher = [expected = std::move(expected)](const std::string& entry) {
            return entry == expected;
        };
}

PasswordResolver::PasswordResolver(Matcher matcher, std::string label, int minLength)
    : m_matcher(std::move(matcher)), m_label(std::move(label)), m_labelText(m_label),
      m_minLength(minLength)
{
}

bool PasswordResolver::okEnabled(const std::string& entry) const
{
    // Length in characters, not bytes.
    return static_cast<long long>(utf8CharacterCount(entry)) > m_minLength;
}

PasswordResolver::Outcome PasswordResolver::submit(const std::string& entry)
{
    if (captureMode() || m_matcher(entry))
        return Outcome::Accepted;
    ++m_mismatches;
    // With kMaxMismatches at 3, the first and second mismatches return Retry, and the third
    // returns Failed without changing the label.
    if (m_mismatches >= kMaxMismatches)
        return Outcome::Failed;
    m_labelText = m_label + "\r\nINCORRECT - RE ENTER";
    return Outcome::Retry;
}

} // namespace norvo
