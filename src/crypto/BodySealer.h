#pragma once
// What the record operations need of note encryption: sealing the list of section texts of a
// note whose flag bit 1 is set, opening it again, and checking the note passcode. The
// encryption code implements it (loading or asking for the note key word as it needs); the
// record operations only decide when to call it.

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// The note a body belongs to. A sealed body is bound to its record number (and the record
// file), so a body copied into another note does not open there.
struct BodyOwner
{
    long recordNumber = 0;
    int sectionCount = 0; // how many texts the opened list must hold
};

class BodySealer
{
public:
    virtual ~BodySealer() = default;

    // `texts` is the level-2 list of escaped section texts; the result is stored as field 21.
    // nullopt when it cannot be sealed (no key word): the note is then not written at all,
    // rather than written in the clear.
    virtual std::optional<std::string> seal(std::string_view texts, const BodyOwner& owner) = 0;
    // The level-2 list of escaped texts of a sealed field 21; nullopt when it does not open
    // (wrong key, damaged, or sealed for another note).
    virtual std::optional<std::string> open(std::string_view sealed, const BodyOwner& owner) = 0;
    // Tells whether a passcode typed by the user is the note key word.
    virtual bool passcodeMatches(const std::string& entry) = 0;
};

} // namespace norvo
