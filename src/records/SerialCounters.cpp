/*
 * Keeps ten 64-bit counters, numbered 1 to 10, and moves them to and from one level-1 list stored
 * as a named text in the record store. read fetches the text and replaces every counter with what
 * parse makes of it. write formats the counters with text() and stores them unless the store is
 * read-only.
 */
#include "records/SerialCounters.h"

#include "store/RecordStore.h"
#include "text/StoredText.h"

#include <charconv>

namespace norvo {

SerialCounters SerialCounters::parse(std::string_view text)
{
    SerialCounters counters;
    for (int n = 1; n <= kCount; ++n) {
        std::string field = GetField1(text, n);
        std::string_view digits(field);
        while (!digits.empty() && digits.front() == ' ')
            digits.remove_prefix(1);
        std::int64_t value = 0;
        // When no digits are found, from_chars leaves value as it is, so the counter stays 0;
        // "12x" reads as 12 because the trailing text is ignored.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        counters.m_values[n - 1] = value;
    }
    return counters;
}

std::string SerialCounters::text() const
{
    std::string out;
    for (int n = 0; n < kCount; ++n) {
        if (n)
            out += kDelim1;
        out += std::to_string(m_values[n]);
    }
    return out;
}

std::int64_t SerialCounters::value(int n) const
{
    return n >= 1 && n <= kCount ? m_values[n - 1] : 0;
}

void SerialCounters::setValue(int n, std::int64_t value)
{
    if (n >= 1 && n <= kCount)
        m_values[n - 1] = value;
}

std::int64_t SerialCounters::take(int n)
{
    if (n < 1 || n > kCount)
        return 0;
    // Increments before returning, so a counter at 4 returns 5 and keeps 5, and the first take
    // from zero gives 1.
    return ++m_values[n - 1];
}

StoreStatus SerialCounters::read(RecordStore& store)
{
    std::string stored;
    StoreStatus status = store.VmxReadNote(kNamedText, stored);
    *this = parse(stored);
    return status;
}

StoreStatus SerialCounters::write(RecordStore& store) const
{
    if (store.isReadOnly())
        return kStoreReadOnly;
    return store.VmxWriteNote(kNamedText, text());
}

} // namespace norvo
