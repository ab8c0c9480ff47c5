#pragma once
// Status codes of the record store. Every operation returns one: kStoreOk, kStoreNotFound
// (also the end of an index walk), anything else an error whose text RecordStoreStatusText
// gives. Callers show that text inside their own "Data Base Error" message, so the texts are
// written for the user, not for the developer; the technical detail (SQLite's message, the
// file name) is kept separately on the handle.

#include <string>

namespace norvo {

enum class [[nodiscard]] StoreStatus : int{
    kStoreOk = 0,
    kStoreNotFound = 1, // no such key, or no further record in index order
    kStoreNotOpen = 2,
    kStoreNoFile = 3,
    kStoreExists = 4,
    kStoreDamaged = 5,
    kStoreWrongPassword = 6,
    kStoreLocked = 7,
    kStoreReadOnly = 8,
    kStoreBadKey = 9,
    kStoreBadRecord = 10,
    kStoreBadDescriptor = 11,
    kStoreBadIndex = 12,
    kStoreBadMode = 13,
    kStoreBadPosition = 14,
    kStoreIoError = 15,
    kStoreBusy = 16,
    kStoreBadQuery = 17,
    kStoreNoTextIndex = 18,
    kStoreTextIndexStale = 19,
    kStoreBadArgument = 20,
    kStoreBulkAborted = 21,
    kStoreNewerFormat = 22,
    kStoreNotWritable = 23, // no permission, or a read-only folder or medium
    kStoreDiskFull = 24,
};

// The statuses read as plain names (kStoreOk), as they always have; the scoped type keeps them
// from mixing with numbers and makes ignoring one a compile error.
using enum StoreStatus;

// The message for a status; codes nobody defined get a text that still names the number.
std::string RecordStoreStatusText(StoreStatus status);

} // namespace norvo
