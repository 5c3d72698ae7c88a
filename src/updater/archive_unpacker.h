// Unpacking an update archive without trusting its contents: every entry's header is
// checked before anything is written, its data while it is written, and everything is
// written below one directory, relative to its descriptor.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillbox {

struct UnpackLimits {
    std::size_t entries = 20000;
    std::int64_t totalBytes = 256ll * 1024 * 1024;
};

// Unpacks the ZIP file `archive` into the new directory `target` (made with mode 0700 once
// every header has passed; it must not exist). Accepted: regular files and directories under `top` + "/" only, with
// plain ASCII names (no "." or ".." components, no empty ones, no backslash, no control
// characters), unencrypted, each name once, within the limits, and with intact data.
// Files get mode 0755 when the archive marks them executable by their owner, else 0644;
// directories 0755. Nothing is flushed here: a refused archive costs no disk syncs, and the
// installer flushes the bundle it accepted before swapping it in. Any refusal throws
// FreeUpdater::Error(badApp); a set `cancelled` throws std::system_error(ECANCELED).
void unpackArchive(const std::string& archive, const std::string& target, std::string_view top,
                   const UnpackLimits& limits = {}, const std::atomic<bool>* cancelled = nullptr);

// Whether one entry name would be accepted (directories may end in one '/').
bool isAcceptableEntryName(std::string_view name, std::string_view top);

}  // namespace quillbox
