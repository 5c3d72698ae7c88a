// File steps that the settings store, the pet library and the updater share, on plain paths
// and descriptors, reporting failures as errno values (0 for success).
#pragma once

#include <filesystem>
#include <string_view>

namespace quillbox::files {

// Writes all of `data` to `fd`, going on after short writes and interruptions. The errno of
// the write that failed, EIO when the system took nothing.
[[nodiscard]] int writeAll(int fd, std::string_view data);

// Makes every missing folder of the path with permissions 0700; an existing folder is fine,
// anything else in its place gives ENOTDIR.
[[nodiscard]] int makePrivateFolders(const std::filesystem::path& folder);

}  // namespace quillbox::files
