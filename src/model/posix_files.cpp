/*
 * Two independent helpers over POSIX calls: one loops until the kernel has taken every byte, the
 * other recurses up a path and creates missing folders from the top down.
 */
#include "model/posix_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillbox::files {

int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Without this exit a write that takes nothing would repeat forever.
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int makePrivateFolders(const std::filesystem::path& folder) {
    if (folder.empty()) return ENOENT;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const std::filesystem::path parent = folder.parent_path();
    // The root is its own parent, which ends the recursion.
    if (parent != folder) {
        if (const int e = makePrivateFolders(parent)) return e;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return 0;
    // Made by someone else meanwhile.
    if (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    return errno;
}

}  // namespace quillbox::files
