// What a second launch of the program sends to the one already running: the absolute paths
// of the files it was asked to open, each followed by a NUL byte (the one byte no path can
// hold). The receiver keeps only complete, absolute paths, and only so many of them; the
// files are still read, validated and confirmed by the user like any other import.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::open_request {

constexpr std::size_t maxBytes = 1 << 20;
constexpr std::size_t maxPaths = 256;

// Paths that are empty or hold a NUL byte are left out.
[[nodiscard]] std::string encode(const std::vector<std::string>& paths);
// At most maxPaths paths from the first maxBytes bytes; a last path without its NUL byte is
// dropped, and so is every path that is not absolute.
[[nodiscard]] std::vector<std::string> decode(std::string_view bytes);

}  // namespace quillbox::open_request
