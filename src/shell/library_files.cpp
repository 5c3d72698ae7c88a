/*
 * Wraps system calls so that each operation either completes or reports an errno value. The two
 * functions that write data share one pattern: a Descriptor owns the open file, the first error is
 * kept while later steps still run or are skipped, and the file just created is unlinked on
 * failure. Data is flushed and closed before success is reported, because both steps can reveal a
 * write that failed late.
 */
#include "shell/library_files.h"

#include "model/posix_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quillbox::library_files {

namespace fs = std::filesystem;

namespace {

// Sole owner of a file descriptor: copying is deleted because two owners would close the same
// number twice, and the second close could hit an unrelated file opened since.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    int close() {
        const int result = ::close(fd_);
        // Cleared even when the close failed, since Linux has released the number by then and the
        // destructor must not close it again.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// So that a rename survives a power cut; a folder that cannot be flushed is no failure.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Values of these two categories are errno numbers on POSIX systems; a value from another category
// would mean something else, so it becomes EIO.
int errnoOf(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? error.value()
               : EIO;
}

}  // namespace

Listing list(const fs::path& folder) {
    Listing listing;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        listing.names.push_back(std::move(name));
    }
    // An error can also come from increment() halfway through, so names already gathered are
    // dropped rather than passed off as a whole folder.
    if (error) {
        listing.names.clear();
        listing.error = errnoOf(error);
        if (listing.error == 0) listing.error = EIO;
    }
    return listing;
}

int replaceAtomically(const fs::path& folder, const std::string& name, std::string_view data) {
    // mkostemp overwrites the X's in place, so temp then holds the real name. The file sits in the
    // target folder because rename cannot cross file systems, and its leading full stop makes
    // list() skip it.
    std::string temp = (folder / ".quillbox-XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    Descriptor file(fd);
    int error = files::writeAll(file.get(), data);
    if (!error && ::fsync(file.get()) != 0) error = errno;
    // The close happens whatever went before, but its result counts only if there was no earlier
    // error: after a failed write, the write's errno is the one returned.
    if (const int closed = file.close(); !error) error = closed;
    if (!error && ::rename(temp.c_str(), (folder / name).c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    syncFolder(folder);
    return 0;
}

int renameExclusive(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two values lead to the fallback; others, such as EEXIST, are final answers.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without exclusive renames: a hard link fails the same way on an
    // existing name, and never follows a link at `from` either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the old name cannot be removed, the new one is taken back, so the file is not left under
    // both.
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

int copyRegularFile(const fs::path& from, const fs::path& to, std::size_t maxBytes) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The type and
    // size are then checked on the open descriptor, so they describe the very file that is read.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return errno;
    Descriptor source(in);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode) || info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return EINVAL;

    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return errno;
    Descriptor target(out);
    int error = 0;
    std::size_t copied = 0;
    char buffer[16384];
    while (!error) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        copied += static_cast<std::size_t>(n);
        // The file grew since fstat.
        if (copied > maxBytes) {
            error = EINVAL;
            break;
        }
        error = files::writeAll(target.get(), std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    if (!error && ::fsync(target.get()) != 0) error = errno;
    if (const int closed = target.close(); !error) error = closed;
    // Reached only once O_EXCL has created the file here, so a file that already stood at `to` is
    // not deleted.
    if (error) ::unlink(to.c_str());
    return error;
}

}  // namespace quillbox::library_files
