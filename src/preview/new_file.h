// Writing a file that must not exist yet, all or nothing.
//
// The bytes go to a temporary file in the target folder, are flushed to disk and are then
// hard-linked to the target name. link() never replaces anything at the target, not even a
// dangling symbolic link, and never follows one, so an existing file is never touched; a
// failed write (disk full, I/O error) leaves neither a partial file nor the temporary behind.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace quillbox {

// The system calls writeNewFile makes. Tests replace some of them to make them fail.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* from, const char* to)> renameNoReplace;
    std::function<int(const char* path)> unlink;

    static FileCalls system();
};

// Creates the file at path with exactly these bytes, or throws PreviewError with a Chinese
// sentence naming the path; errno-style failures of any step are reported, none is ignored
// before the file is in place.
void writeNewFile(const std::string& path, std::string_view bytes,
                  const FileCalls& calls = FileCalls::system());

// The sentence for a failed write of path with the given errno value.
std::string writeFailure(std::string_view path, int error);

}  // namespace quillbox
