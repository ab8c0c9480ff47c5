#pragma once
// What every fuzz target shares: a failed round trip is a finding, reported like a crash.

#include <cstdio>
#include <cstdlib>

#define NORVO_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "round trip broken: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
