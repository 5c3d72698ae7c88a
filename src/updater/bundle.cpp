/*
 * Finds the bundle the running program sits in and reads version data from its JSON file.
 * runningBundle resolves the executable's link and passes the path to bundleOfExecutable, which
 * works on the text alone and touches no file. readBundleInfo throws when it fails, while the
 * helpers that pick values out of the JSON turn a missing or malformed one into nothing, 0 or an
 * empty string.
 */
#include "updater/bundle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace quillbox {

std::optional<std::string> bundleOfExecutable(std::string_view executable) {
    auto last = executable.rfind('/');
    if (last == std::string_view::npos || last + 1 == executable.size()) return std::nullopt;
    std::string_view dir = executable.substr(0, last);
    constexpr std::string_view tail = "/Contents/bin";
    // Something must stand before the tail: "/opt/X.app/Contents/bin/X" has the directory
    // "/opt/X.app/Contents/bin", which leaves "/opt/X.app" as the bundle.
    if (dir.size() <= tail.size() || dir.substr(dir.size() - tail.size()) != tail) return std::nullopt;
    std::string_view bundle = dir.substr(0, dir.size() - tail.size());
    auto slash = bundle.rfind('/');
    std::string_view name = slash == std::string_view::npos ? bundle : bundle.substr(slash + 1);
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".app") return std::nullopt;
    return std::string(bundle);
}

const std::optional<std::string>& runningBundle() {
    static const std::optional<std::string> bundle = []() -> std::optional<std::string> {
        std::vector<char> buffer(4096);
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // readlink neither terminates the text nor reports that it was cut, so a completely filled
        // buffer counts as a failure.
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::nullopt;
        return bundleOfExecutable(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }();
    return bundle;
}

nlohmann::json readBundleInfo(const std::string& bundle) {
    const std::string path = bundle + "/" + std::string(infoPath);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the read's error is saved first.
            const int error = errno;
            close(fd);
            throw std::system_error(error, std::generic_category(), path);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Checked after each chunk, so a huge file is given up at most one buffer past the limit;
        // exactly infoLimit bytes still pass.
        if (text.size() > infoLimit) {
            close(fd);
            throw std::system_error(EFBIG, std::generic_category(), path);
        }
    }
    close(fd);
    nlohmann::json info = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (info.is_discarded()) throw std::invalid_argument(path + " is not JSON");
    return info;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
    // readBundleInfo accepts any JSON value, so an array or a number can arrive here.
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::int64_t parseBuildNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
    }
    // Read the magnitude as unsigned so that the most negative value fits as well.
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits beyond the range of uint64 end up here and give 0, not a clipped value.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    constexpr auto maxValue = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) return magnitude <= maxValue ? static_cast<std::int64_t>(magnitude) : 0;
    if (magnitude <= maxValue) return -static_cast<std::int64_t>(magnitude);
    // The magnitude 9223372036854775808 fits int64 only as a negative number. Converting it and
    // then negating would overflow, so the minimum is returned as a constant; the same digits
    // without a minus give 0.
    return magnitude == maxValue + 1 ? std::numeric_limits<std::int64_t>::min() : 0;
}

RunningVersion runningVersion(const nlohmann::json& info) {
    RunningVersion running;
    running.version = stringMember(info, "CFBundleShortVersionString").value_or("");
    // A dotted build such as "1.2" gives 0, the same as an absent one.
    if (auto build = stringMember(info, "CFBundleVersion")) running.installed = parseBuildNumber(*build);
    return running;
}

}  // namespace quillbox
