// The toolbar layout file sits in the program directory, where anything may have written it.
// Whatever the bytes, the reader returns; what it reads writes back and reads again the same.
#include "FuzzCheck.h"
#include "mainwindow/ToolBarLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const norvo::ToolBarCatalogue& catalogue()
{
    static const norvo::ToolBarCatalogue bands = {
        {"lrgTBar", {"btnBack", "btnFwd", "btnNewNote", "btnSave", "btnExit"}, true},
        {"smlTBar", {"btnBack", "btnPrint", "btnSpellCheck"}, false},
        {"barPower", {}, true},
    };
    return bands;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const norvo::ToolBarLayoutParse parsed = norvo::ParseToolBarLayout(text, catalogue());
    if (!parsed)
        return 0;
    const norvo::ToolBarLayoutParse again =
        norvo::ParseToolBarLayout(norvo::SerialiseToolBarLayout(*parsed.layout), catalogue());
    NORVO_FUZZ_CHECK(again && *again.layout == *parsed.layout);
    return 0;
}
