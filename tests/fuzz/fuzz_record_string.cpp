// Record strings come from interchange files and the tree clipboard, so from anyone. What
// reads without error writes back to a string that reads to the same record.
#include "FuzzCheck.h"
#include "records/RecordString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const norvo::StylePathList styles({{-102, "Folders"}, {-104, "Standard Notes"}, {7, "A\\B"}});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::NoteRecord record;
    if (!norvo::StringToRecord(text, record, styles))
        return 0;
    const std::string written = norvo::RecordToString(record, styles);
    norvo::NoteRecord again;
    NORVO_FUZZ_CHECK(norvo::StringToRecord(written, again, styles));
    NORVO_FUZZ_CHECK(again == record);
    return 0;
}
