#pragma once
// What the full-text index sees of a record. Only the note layout has a text index: its title
// (field 14) and its section texts (field 21, a level-2 list). A note whose flags (field 4)
// carry bit 1 has an enciphered body; its body is never indexed, or the index would hold the
// words of a sealed note in the clear (and words of ciphertext are useless anyway). The title
// stays searchable, as the tree shows it too.
//
// The index is contentless, so removing a record's words means handing the index the very
// texts it was given: textsOf must stay a pure function of the record. Changing it needs a new
// store format, which rebuilds the index.

#include "store/RecordDescriptor.h"
#include "store/RecordStoreRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

struct RecordTextLayout
{
    int titleField = 14;
    int bodyField = 21;
    int flagsField = 4;
    std::int64_t sealedFlag = 1;
};

class RecordStoreText
{
public:
    // The text layout of a descriptor; nothing for layouts without a text index.
    static std::optional<RecordTextLayout> layoutFor(const RecordDescriptor& descriptor);

    static void textsOf(const StoreRecord& record, const RecordTextLayout& layout,
                        std::string& title, std::string& body);

    // Appends the bytes as text the tokenizer can take: list delimiters (254, 255), NUL and
    // every byte that is not part of valid UTF-8 become blanks.
    static void appendIndexable(std::string_view bytes, std::string& out);
};

} // namespace norvo
