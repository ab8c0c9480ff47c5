// Style interchange files are made by other installations. A file that parses writes back to
// text that parses to the same styles.
#include "FuzzCheck.h"
#include "records/StyleInterchange.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::StyleInterchangeFile file;
    if (!norvo::ParseStyleInterchange(text, file).ok)
        return 0;
    norvo::StyleInterchangeFile again;
    NORVO_FUZZ_CHECK(norvo::ParseStyleInterchange(norvo::WriteStyleInterchange(file), again).ok);
    NORVO_FUZZ_CHECK(again == file);
    return 0;
}
