// Tree files are read from data set folders that may come from other people. A list that
// decodes encodes to bytes that decode to the same list.
#include "FuzzCheck.h"
#include "trees/TreeFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<norvo::TreeItem> items;
    std::size_t used = 0;
    if (!norvo::decodeItems(bytes, items, &used).ok)
        return 0;
    NORVO_FUZZ_CHECK(used <= bytes.size());
    const std::string written = norvo::encodeItems(items);
    std::vector<norvo::TreeItem> again;
    NORVO_FUZZ_CHECK(norvo::decodeItems(written, again).ok);
    NORVO_FUZZ_CHECK(again == items);
    return 0;
}
