/*
 * Derives what the full-text index gets from a record: the title always, and the body only when
 * the sealed flag is clear, each cleaned to bytes the tokenizer accepts.
 */
#include "store/RecordStoreText.h"

#include "text/Utf8.h"

namespace norvo {

std::optional<RecordTextLayout> RecordStoreText::layoutFor(const RecordDescriptor& descriptor)
{
    if (descriptor.text() == kNoteDescriptor)
        return RecordTextLayout{};
    return std::nullopt;
}

void RecordStoreText::textsOf(const StoreRecord& record, const RecordTextLayout& layout,
                              std::string& title, std::string& body)
{
    title.clear();
    body.clear();
    appendIndexable(record.field(layout.titleField).text(), title);
    // A flags value of 3 has bit 1 set, so body stays empty while the title is still indexed.
    if (!(record.field(layout.flagsField).number() & layout.sealedFlag))
        appendIndexable(record.field(layout.bodyField).text(), body);
}

void RecordStoreText::appendIndexable(std::string_view bytes, std::string& out)
{
    out.reserve(out.size() + bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x01 && c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // NUL, a stray continuation byte and a lead byte 0xF8 and up (hence the delimiters 254
        // and 255) are not text.
        Utf8Character character = decodeUtf8(bytes, i);
        // A valid multi-byte character such as C3 A9 is copied whole; any other byte becomes one
        // blank and the walk moves on by a single byte.
        if (c != 0 && character.valid) {
            out.append(bytes.substr(i, character.length));
            i += character.length;
        } else {
            out.push_back(' ');
            ++i;
        }
    }
}

} // namespace norvo
