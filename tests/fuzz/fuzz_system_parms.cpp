// The system parameter record (SysData/NrvParms.Sys). A record that decodes encodes to bytes
// that decode to the same record.
#include "FuzzCheck.h"
#include "settings/SystemParms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    norvo::SystemParms parms;
    if (!parms.decode(bytes).ok)
        return 0;
    std::string written;
    if (!parms.encode(written).ok)
        return 0; // a text too long for its length field is refused, not written
    norvo::SystemParms again;
    NORVO_FUZZ_CHECK(again.decode(written).ok);
    NORVO_FUZZ_CHECK(again == parms);
    return 0;
}
