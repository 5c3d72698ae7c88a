/*
 * Both readers bring their source's value to dots per inch and pass it through one range check, so
 * they return a finite number above 0 and up to 1536, or nothing.
 */
#include "platform/desktop_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

namespace quillbox::platform {

namespace {

// Resolutions past this are not a screen's: a broken value, taken as none.
constexpr double kMaxDpi = 96 * 16;

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<double> plausible(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0 || dpi > kMaxDpi) return std::nullopt;
    return dpi;
}

}  // namespace

std::optional<double> resourceDpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // A last line without a newline leaves nothing behind it, which ends the loop.
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double dpi = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The whole value must parse: "96dpi" gives nothing, and such an entry also discards a
        // good one before it.
        found = error == std::errc() && rest == value.data() + value.size() ? plausible(dpi) : std::nullopt;
    }
    return found;
}

std::optional<double> xsettingsDpi(const std::map<std::string, XSetting>& settings) {
    const auto it = settings.find("Xft/DPI");
    if (it == settings.end()) return std::nullopt;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    if (!value) return std::nullopt;
    // An integer of 98304 gives 96 dpi.
    return plausible(*value / 1024.0);
}

int desktopScale(std::optional<double> dpi) {
    if (!dpi) return 1;
    // 100 dpi gives about 0.99 and so 1; 120 gives 1.2 and so 2; 288 gives 2.95, rounded to 3 and
    // clamped to 2.
    return static_cast<int>(std::clamp(std::ceil(*dpi / 96 - 0.05), 1.0, 2.0));
}

}  // namespace quillbox::platform
