#pragma once
// Where the note key word's verifier is kept: field 9 of the open data set's parameter record.
// The sealer reaches the data set only through this, so it needs nothing of the data set layer.

#include <string>

namespace norvo {

class KeyWordStore
{
public:
    virtual ~KeyWordStore() = default;

    // False while no parameter record is open; nothing else here is meaningful then.
    virtual bool keyWordRecordOpen() const = 0;
    // The stored verifier (or old-form key word); empty when none was ever set.
    virtual const std::string& storedKeyWord() const = 0;
    virtual bool keyWordReadOnly() const = 0;
    // Writes a new stored value. On failure the old value is kept, in memory and on disk.
    [[nodiscard]] virtual bool replaceStoredKeyWord(const std::string& stored) = 0;
    // The identity of the record file that sealed bodies are bound to, with their record
    // numbers; it stays the same for the life of the file.
    virtual std::string sealingIdentity() const = 0;
};

} // namespace norvo
