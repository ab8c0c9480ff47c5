#include "store/FileSystemKind.h"

#include <atomic>
#include <sys/vfs.h>

namespace norvo {

namespace {

// 0 no override, 1 local, 2 network.
std::atomic<int> g_override{0};

} // namespace

bool isNetworkFileSystemMagic(long magic)
{
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFul) {
    case 0x6969ul:     // NFS
    case 0x517Bul:     // SMB
    case 0xFE534D42ul: // SMB2
    case 0xFF534D42ul: // CIFS
    case 0x5346414Ful: // AFS (OpenAFS)
    case 0x6B414653ul: // AFS (kernel)
    case 0x00C36400ul: // Ceph
    case 0x65735546ul: // FUSE (sshfs, glusterfs and other user-space mounts)
    case 0x01021997ul: // 9p
    case 0x564C:       // NCP
    case 0x47504653ul: // GPFS
    case 0x0BD00BD0ul: // Lustre
    case 0x73757245ul: // Coda
    case 0x013111A8ul: // IBRIX
    case 0x7461636Ful: // OCFS2
    case 0x01161970ul: // GFS2
        return true;
    default:
        return false;
    }
}

bool onNetworkFileSystem(const std::string& path)
{
    if (int forced = g_override.load(std::memory_order_relaxed))
        return forced == 2;
    std::string folder = path;
    auto slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    struct statfs info
    {
    };
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    return isNetworkFileSystemMagic(static_cast<long>(info.f_type));
}

void overrideNetworkFileSystem(std::optional<bool> network)
{
    g_override.store(network ? (*network ? 2 : 1) : 0, std::memory_order_relaxed);
}

} // namespace norvo
