#include "store/RecordStoreLock.h"

#include "store/RecordStoreStatus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace norvo {

StoreStatus RecordStoreLock::acquire(const std::string& lockFile, std::string* why)
{
    if (m_fd >= 0)
        return kStoreOk;
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A read-only folder or medium still lets others see the lock; taking it needs only
        // read access to the file.
        fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        int error = errno;
        if (why)
            *why = lockFile + ": " + std::strerror(error);
        // Without the lock file nobody can tell whether the data set is in use.
        return error == EACCES || error == EPERM || error == EROFS ? kStoreNotWritable
                                                                   : kStoreIoError;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return kStoreLocked;
        if (why)
            *why = lockFile + ": " + std::strerror(error);
        return kStoreIoError;
    }
    m_fd = fd;
    return kStoreOk;
}

void RecordStoreLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace norvo
