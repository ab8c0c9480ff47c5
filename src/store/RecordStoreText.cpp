#include "store/RecordStoreText.h"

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
        // The length and the smallest code point of a sequence with this lead byte; anything
        // else (NUL, a stray continuation byte, 0xF8 and up, hence 254 and 255) is not text.
        size_t length = 0;
        unsigned minimum = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            minimum = 0x80;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            minimum = 0x800;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            minimum = 0x10000;
            cp = c & 0x07;
        }
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            auto cc = static_cast<unsigned char>(bytes[i + k]);
            valid = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        valid = valid && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.push_back(' ');
            ++i;
        }
    }
}

} // namespace norvo
