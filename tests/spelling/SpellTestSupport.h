/*
 * The dictionary pair is looked for at one fixed system path, and the tests run only when both the
 * .aff and the .dic exist there.
 */
#pragma once
// The desktop's en_US dictionary for spelling tests; tests skip when it is not installed.

#include "spelling/SpellChecker.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace norvo::test {

inline DictionaryFiles enUsDictionary()
{
    return {"/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", "en_US"};
}

inline bool haveEnUs()
{
    const DictionaryFiles files = enUsDictionary();
    return std::filesystem::exists(files.affPath) && std::filesystem::exists(files.dicPath);
}

} // namespace norvo::test

// The do-while makes the two statements act as one. GTEST_SKIP and ASSERT_TRUE return from the
// calling function, so the macro fits only where a void return is allowed, such as a test body or
// SetUp.
#define NORVO_OPEN_EN_US(checker)                                                                  \
    do {                                                                                           \
        if (!::norvo::test::haveEnUs())                                                            \
            GTEST_SKIP() << "the en_US Hunspell dictionary is not installed";                      \
        ASSERT_TRUE((checker).open(::norvo::test::enUsDictionary()));                              \
    } while (false)
