#pragma once
// Data set read and update passwords are stored as Argon2id hash strings (libsodium's
// "$argon2id$v=19$m=...,t=...,p=...$salt$hash", plain ASCII, so they hold neither of the list
// delimiters 254 and 255 and sit safely inside the sharing specification's level-2 list).
//
// Data sets written by earlier versions hold the password enciphered with the legacy cipher
// under its default key. Such a value is still accepted when checking, and isLegacyForm() tells
// the caller to store a hash in its place on the next change.

#include "crypto/LegacyCipher.h"

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

class PasswordHash
{
public:
    // The Argon2id hash string of `password` under interactive limits and a fresh salt;
    // nothing when the library cannot run (out of memory).
    static std::optional<std::string> hash(std::string_view password);

    // True when `stored` is a hash string this class makes.
    static bool isHash(std::string_view stored);
    // True when `stored` is a password of the old form: not empty and not a hash string.
    static bool isLegacyForm(std::string_view stored);

    // Whether `entered` is the password stored as `stored`, in either form. An empty stored
    // value means "no password", which only the empty entry matches.
    static bool checkStoredPassword(std::string_view stored, std::string_view entered,
                                    std::string_view legacyKey = kLegacyDefaultKey);
};

} // namespace norvo
