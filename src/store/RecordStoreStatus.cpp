/*
 * Turns each store status into the message a user sees. Only the statuses named here have their
 * own text, and any other number gets a generic text that still carries it. The function reads no
 * handle state, so the technical detail of a failure never appears in these texts.
 */
#include "store/RecordStoreStatus.h"

namespace norvo {

std::string RecordStoreStatusText(StoreStatus status)
{
    switch (status) {
    case kStoreOk:
        return "No error";
    case kStoreNotFound:
        return "Record not found";
    case kStoreNotOpen:
        return "The record file is not open";
    case kStoreNoFile:
        return "The record file does not exist";
    case kStoreExists:
        return "The record file already exists";
    case kStoreDamaged:
        // The read code returns this when a stored record cannot be unpacked, so the text covers
        // both damage and a file of another kind.
        return "The record file is damaged or is not a record file";
    case kStoreWrongPassword:
        return "The password of the record file is not correct";
    case kStoreLocked:
        return "The record file is locked by another user";
    case kStoreReadOnly:
        return "The record file is open for reading only";
    case kStoreBadKey:
        return "The key is not a record number";
    case kStoreBadRecord:
        return "The record does not fit the layout of the record file";
    case kStoreBadDescriptor:
        return "The record descriptor is not valid";
    case kStoreBadIndex:
        return "The record file has no such index";
    case kStoreBadMode:
        return "The read mode is not valid";
    // The read code returns this when a position does not start with the number of the index being
    // walked.
    case kStoreBadPosition:
        return "The read position is not valid for this index";
    case kStoreIoError:
        return "The record file could not be read or written";
    case kStoreBusy:
        return "The record file is busy";
    case kStoreBadQuery:
        return "The search words could not be understood";
    case kStoreNoTextIndex:
        return "The record file has no text index";
    case kStoreTextIndexStale:
        return "The text index of the record file is out of date";
    case kStoreBadArgument:
        return "The request is not valid for the record file";
    case kStoreBulkAborted:
        return "An earlier error undid the whole group of changes";
    case kStoreNewerFormat:
        return "The record file was written by a newer version of Norvo!";
    case kStoreNotWritable:
        return "There is no permission to use the record file, or its folder or disk is "
               "read-only";
    case kStoreDiskFull:
        return "The disk is full";
    // A status cast from 99 gives "Unknown record file error 99".
    default:
        return "Unknown record file error " + std::to_string(static_cast<int>(status));
    }
}

} // namespace norvo
