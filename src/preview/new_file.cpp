// Writing a new file through a temporary file and a hard link; see new_file.h.
#include "preview/new_file.h"

#include "preview/preview_error.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace quillbox {

namespace {

// The path as it appears in a message: control characters would break the one-line report.
std::string shown(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

std::string_view reason(int error) {
    switch (error) {
    case EEXIST: return "已有同名文件";
    case ENOSPC: return "磁盘空间不足";
    case EDQUOT: return "磁盘配额已用完";
    case EROFS: return "文件系统是只读的";
    case EACCES:
    case EPERM: return "没有写入权限";
    case ENOENT: return "目标文件夹不存在";
    case ENOTDIR: return "路径中有一项不是文件夹";
    case EISDIR: return "这是一个文件夹";
    case ENAMETOOLONG: return "文件名太长";
    case ELOOP: return "路径中的符号链接太多";
    case EIO: return "读写设备出错";
    default: return {};
    }
}

// Hard links are refused by some file systems (vfat, some FUSE mounts); a rename that
// refuses to replace serves there just as well.
bool linksUnsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS;
}

std::string temporaryName(const std::string& folder, std::string_view base, unsigned attempt) {
    // Keep the temporary name within NAME_MAX whatever the target's length.
    const std::string_view stem = base.substr(0, 120);
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld.%llx.%u.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(ticks), attempt);
    return folder + "/." + std::string(stem) + tail;
}

[[noreturn]] void fail(std::string_view path, int error) { throw PreviewError(writeFailure(path, error)); }

}  // namespace

std::string writeFailure(std::string_view path, int error) {
    std::string text = "无法存储文件“" + shown(path) + "”";
    const std::string_view why = reason(error);
    if (!why.empty()) return text + "，因为" + std::string(why) + "。";
    return text + "（错误码 " + std::to_string(error) + "）。";
}

FileCalls FileCalls::system() {
    FileCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.link = [](const char* from, const char* to) { return ::link(from, to); };
    calls.renameNoReplace = [](const char* from, const char* to) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    return calls;
}

void writeNewFile(const std::string& path, std::string_view bytes, const FileCalls& calls) {
    if (path.empty()) fail(path, ENOENT);
    if (path.back() == '/') fail(path, EISDIR);

    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string_view base = slash == std::string::npos ? std::string_view(path)
                                                             : std::string_view(path).substr(slash + 1);

    // Mode 0666 lets the umask decide the permissions, as for any newly created file.
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryName(folder, base, attempt);
        fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 64)) fail(path, errno);
    }

    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n == 0) error = EIO;
        else if (errno != EINTR) error = errno;
    }
    if (error == 0 && calls.fsync(fd) != 0) error = errno;
    if (calls.close(fd) != 0 && error == 0) error = errno;

    bool placed = false;
    if (error == 0) {
        if (calls.link(temporary.c_str(), path.c_str()) == 0) {
            placed = true;
        } else {
            error = errno;
            if (linksUnsupported(error)) {
                if (calls.renameNoReplace(temporary.c_str(), path.c_str()) == 0) {
                    error = 0;
                    temporary.clear();  // renamed: nothing left to remove
                    placed = true;
                } else if (errno != EINVAL && errno != ENOSYS) {
                    error = errno;
                }
            }
        }
    }
    if (!temporary.empty()) calls.unlink(temporary.c_str());
    if (!placed) fail(path, error);

    // Make the new name itself durable; the file is already complete, so a failure here
    // changes nothing about what was written.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace quillbox
