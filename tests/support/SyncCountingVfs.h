/*
 * Wraps the default SQLite VFS by copying its sqlite3_vfs, replacing only xOpen, and registering
 * the copy as the default. Each file it opens is a File header followed, in the same allocation,
 * by the real VFS's file. The wrapper's io methods forward to that real file, with xSync adding to
 * a static sync counter and xWrite adding its byte count to a static total. Counters and method
 * table are static, so every file and every instance shares them, and they keep counting until
 * reset() is called.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <sqlite3.h>

namespace norvo::test {

// While alive, the default SQLite VFS counts the syncs its files ask for (each one an fsync or
// fdatasync of the unix VFS) and the bytes written to them, and otherwise does what the real
// one does. Connections opened
// while it lives must be closed before it goes.
class SyncCountingVfs
{
public:
    SyncCountingVfs()
    {
        // The default VFS at construction time, which the destructor makes the default again.
        s_real = ::sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "norvo-sync-counting";
        // SQLite allocates szOsFile bytes per open file, so this leaves room for the header and
        // for the real file right after it.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &open;
        ::sqlite3_vfs_register(&m_vfs, 1);
    }
    // Re-registering the real VFS with makeDflt set makes it the default once more.
    ~SyncCountingVfs()
    {
        ::sqlite3_vfs_unregister(&m_vfs);
        ::sqlite3_vfs_register(s_real, 1);
    }
    // SQLite holds the address of m_vfs while it is registered; a copy would register or
    // unregister a different object.
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    // The counters are atomic because connections on any thread update them.
    static int syncs() { return s_syncs.load(); }
    static long long bytesWritten() { return s_written.load(); }
    static void reset()
    {
        s_syncs = 0;
        s_written = 0;
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file* real;
    };

    // Valid only for files opened through open below.
    static sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out)
    {
        auto* file = reinterpret_cast<File*>(f);
        // The real file occupies the bytes after the header, the space reserved through szOsFile.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Stays null unless the real open supplied methods, so SQLite does not call this wrapper's
        // xClose on a file that never opened.
        file->base.pMethods = nullptr;
        const int rc = s_real->xOpen(s_real, name, file->real, flags, out);
        if (file->real->pMethods) {
            // The real method table is copied again on each open, and every wrapped file uses it
            // through s_methods.
            s_methods = *file->real->pMethods;
            s_methods.xClose = &close;
            s_methods.xSync = &sync;
            forwardAll();
            file->base.pMethods = &s_methods;
        }
        return rc;
    }
    static int close(sqlite3_file* f)
    {
        sqlite3_file* real = realOf(f);
        // Closes the real file only when its open had set its methods.
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }
    static int sync(sqlite3_file* f, int flags)
    {
        // The sync is counted before it is forwarded, whether or not it then succeeds.
        ++s_syncs;
        return realOf(f)->pMethods->xSync(realOf(f), flags);
    }
    // Every other method hands the real file to the real method.
    static void forwardAll()
    {
        s_methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
        };
        s_methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            // Adds the requested size n before the real write, whether or not the write succeeds.
            s_written += n;
            return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
        };
        s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return realOf(f)->pMethods->xTruncate(realOf(f), size);
        };
        s_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return realOf(f)->pMethods->xFileSize(realOf(f), size);
        };
        s_methods.xLock = [](sqlite3_file* f, int l) {
            return realOf(f)->pMethods->xLock(realOf(f), l);
        };
        s_methods.xUnlock = [](sqlite3_file* f, int l) {
            return realOf(f)->pMethods->xUnlock(realOf(f), l);
        };
        s_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
        };
        s_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
        };
        s_methods.xSectorSize = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xSectorSize(realOf(f));
        };
        s_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        // Shared-memory methods exist only from version 2 of the method table, and memory-mapped
        // fetch only from version 3; older tables keep the entries copied from the real one.
        if (s_methods.iVersion >= 2) {
            s_methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                                   void volatile** out) {
                return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
            };
            s_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
            };
            s_methods.xShmBarrier = [](sqlite3_file* f) {
                realOf(f)->pMethods->xShmBarrier(realOf(f));
            };
            s_methods.xShmUnmap = [](sqlite3_file* f, int remove) {
                return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
            };
        }
        if (s_methods.iVersion >= 3) {
            s_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return realOf(f)->pMethods->xFetch(realOf(f), o, n, out);
            };
            s_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return realOf(f)->pMethods->xUnfetch(realOf(f), o, p);
            };
        }
    }

    // Zero-initialised here, then overwritten with a copy of the real VFS in the constructor.
    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_io_methods s_methods{};
    static inline std::atomic<int> s_syncs{0};
    static inline std::atomic<long long> s_written{0};
};

} // namespace norvo::test
