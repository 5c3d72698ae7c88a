// The few file operations the pet library and its migrations are made of, on plain paths,
// reporting failures as errno values (0 for success) so that callers can tell a missing
// folder from any other trouble.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::library_files {

// The names of a folder's entries, in the order the system lists them, hidden ones (a
// leading full stop) left out. `error` is 0, ENOENT when there is no such folder, or another
// errno (ENOTDIR for a file in its place, for example); the list is empty on failure.
struct Listing {
    std::vector<std::string> names;
    int error = 0;
};
[[nodiscard]] Listing list(const std::filesystem::path& folder);

// Writes `data` to folder/name in one step: a hidden temporary file in the same folder,
// flushed to the disk, then renamed over the name. A failure leaves the old file as it was
// and no temporary file behind.
[[nodiscard]] int replaceAtomically(const std::filesystem::path& folder, const std::string& name,
                                    std::string_view data);

// Renames `from` to `to` unless something already exists at `to` (then EEXIST and nothing
// changes). Neither path's last component is followed if it is a symbolic link.
[[nodiscard]] int renameExclusive(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies a regular file of at most `maxBytes` bytes to a new file `to` (made with O_EXCL,
// permissions 0600), without following a symbolic link at either end. A source that is not
// a regular file or is too large gives EINVAL; on failure `to` is removed again.
[[nodiscard]] int copyRegularFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                  std::size_t maxBytes);

}  // namespace quillbox::library_files
