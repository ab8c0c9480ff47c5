#pragma once
// Whether a record file lives on a network file system. SQLite's write-ahead log keeps its index
// in shared memory, which other machines do not see, and a memory map turns an I/O error of the
// server into a crash; on such a file system the store uses a rollback journal and reads without
// a map. The update lock (flock) works there as well: the kernel passes it on to the server.

#include <optional>
#include <string>

namespace norvo {

// The file system magic numbers of statfs(2) that stand for a network or cluster file system
// (NFS, SMB/CIFS, AFS, Ceph, FUSE mounts such as sshfs, and the like).
bool isNetworkFileSystemMagic(long magic);

// Whether the folder holding `path` is on a network file system; false when it cannot be told.
bool onNetworkFileSystem(const std::string& path);

// For tests: answers every onNetworkFileSystem with `network` until reset with nullopt.
void overrideNetworkFileSystem(std::optional<bool> network);

} // namespace norvo
