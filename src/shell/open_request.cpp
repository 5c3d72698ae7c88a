/*
 * Packs paths into one NUL-terminated byte string and unpacks them again, with the limits applied
 * on the unpacking side.
 */
#include "shell/open_request.h"

namespace quillbox::open_request {

std::string encode(const std::vector<std::string>& paths) {
    std::string bytes;
    for (const std::string& path : paths) {
        if (path.empty() || path.find('\0') != std::string::npos) continue;
        bytes += path;
        bytes += '\0';
    }
    return bytes;
}

std::vector<std::string> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) bytes = bytes.substr(0, maxBytes);
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (paths.size() < maxPaths) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) break;
        const std::string_view path = bytes.substr(start, end - start);
        // Skipped records do not count towards maxPaths. From "/a", NUL, "b", NUL, "/c" only "/a"
        // is kept: "b" is relative and "/c" has no NUL.
        if (!path.empty() && path.front() == '/') paths.emplace_back(path);
        start = end + 1;
    }
    return paths;
}

}  // namespace quillbox::open_request
