#pragma once
// The update lock of a record file: an advisory flock() on its ".isl" file. flock() belongs to
// the open file description, so a second handle in the same process conflicts just like another
// process does, and the kernel drops the lock when its holder ends, even when it is killed: a
// crashed program never leaves a data set locked. The descriptor is opened close-on-exec so a
// program started from here never inherits the lock.

#include "store/RecordStoreStatus.h"

#include <string>

namespace norvo {

class RecordStoreLock
{
public:
    RecordStoreLock() = default;
    ~RecordStoreLock() { release(); }
    RecordStoreLock(const RecordStoreLock&) = delete;
    RecordStoreLock& operator=(const RecordStoreLock&) = delete;

    // Takes the lock without waiting. kStoreOk, kStoreLocked while someone else holds it,
    // kStoreNotWritable when there is no permission to open the lock file, or kStoreIoError
    // when it cannot be opened for another reason (the detail goes to `why`).
    StoreStatus acquire(const std::string& lockFile, std::string* why = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace norvo
