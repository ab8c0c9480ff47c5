// Record strings of earlier versions, read from old interchange files. A record read from one
// is written in the current form, which must read back to the same record.
#include "FuzzCheck.h"
#include "records/OlderRecordString.h"
#include "records/RecordString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const norvo::StylePathList styles({{-102, "Folders"}, {-104, "Standard Notes"}});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    norvo::NoteRecord record;
    if (!norvo::ReadOlderRecordString(text, record, styles))
        return 0;
    norvo::NoteRecord again;
    NORVO_FUZZ_CHECK(norvo::StringToRecord(norvo::RecordToString(record, styles), again, styles));
    NORVO_FUZZ_CHECK(again == record);
    return 0;
}
