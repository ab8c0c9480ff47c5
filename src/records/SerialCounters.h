#pragma once
// The ten serial counters of a data set: a level-1 list of ten decimal numbers kept as the
// record file's named text "SerCnts". A new note's text takes counter n + 1 for the token
// "[serial#n]"; the options dialog edits them.

#include "store/RecordStoreStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvo {

class RecordStore;

class SerialCounters
{
public:
    static constexpr int kCount = 10;
    static constexpr std::string_view kNamedText = "SerCnts";

    // Missing or unreadable values read as 0; values beyond the tenth are ignored.
    static SerialCounters parse(std::string_view text);
    // Always ten values.
    std::string text() const;

    // Counter n from 1 to 10; 0 (and no change) for any other n.
    std::int64_t value(int n) const;
    void setValue(int n, std::int64_t value);
    // The counter's value plus one, which becomes its new value.
    std::int64_t take(int n);

    // Reads the named text; a file without one gives ten zeros. Returns the store's status.
    StoreStatus read(RecordStore& store);
    // Writes the named text; nothing (kStoreReadOnly) on a read-only store.
    StoreStatus write(RecordStore& store) const;

    bool operator==(const SerialCounters& other) const = default;

private:
    std::array<std::int64_t, kCount> m_values{};
};

} // namespace norvo
