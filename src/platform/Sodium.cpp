#include "platform/Sodium.h"

#include <sodium.h>

namespace norvo {

bool sodiumReady()
{
    // sodium_init() is safe to call more than once, but once is enough; the static makes the
    // first call thread-safe as well.
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

} // namespace norvo
