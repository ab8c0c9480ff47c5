#pragma once
// libsodium must be initialised once before any of its functions runs; every caller asks here.

namespace norvo {

// Initialises libsodium on the first call (thread-safe); false when it cannot be used.
[[nodiscard]] bool sodiumReady();

} // namespace norvo
