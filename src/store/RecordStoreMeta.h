#pragma once
// The ".ism" file of a record file: a few lines of text that say what the other three files
// are, written once when the record file is created.
//
//   NorvoRecordStore 1                 format version of the store
//   descriptor=&%%&&&&X14$...          the layout the file was created with
//   created=20240501093000             local time of creation, YYYYMMDDhhmmss
//   store-id=<32 hex digits>           random; the .isd and .isf carry the same id
//   password-salt=<32 hex digits>      random key of the verifier below
//   password-verifier=<64 hex digits>  keyed BLAKE2b-256 of the open password
//
// The password itself is never stored. Unknown keys are ignored, so a later version can add
// lines without locking out this one; a higher format number is refused instead.

#include "store/RecordStoreStatus.h"

#include <string>
#include <string_view>

namespace norvo {

inline constexpr int kRecordStoreFormat = 1;

struct RecordStoreMeta
{
    int formatVersion = kRecordStoreFormat;
    std::string descriptor;
    std::string created;
    std::string storeId;
    std::string salt;
    std::string verifier;

    // A new file's metadata: fresh id and salt, creation time now.
    static RecordStoreMeta make(std::string_view descriptor, std::string_view password);

    std::string toText() const;
    // kStoreOk, kStoreDamaged when a line is missing or malformed, kStoreNewerFormat.
    static StoreStatus parse(std::string_view text, RecordStoreMeta& out);

    bool passwordMatches(std::string_view password) const;
};

} // namespace norvo
