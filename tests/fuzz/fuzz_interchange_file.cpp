// Interchange files come from other installations and from anyone who mails one. A file that
// parses writes back to bytes that parse to the same header and items.
#include "FuzzCheck.h"
#include "records/InterchangeFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    norvo::InterchangeFile file;
    if (!norvo::ParseInterchange(bytes, file).ok)
        return 0;
    const std::string written = norvo::EncodeInterchange(file);
    norvo::InterchangeFile again;
    NORVO_FUZZ_CHECK(norvo::ParseInterchange(written, again).ok);
    NORVO_FUZZ_CHECK(again == file);
    return 0;
}
