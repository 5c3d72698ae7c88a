// The desktop's XSETTINGS: a binary blob another client owns. Parsed with every length
// checked; a malformed blob yields nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace quillbox::platform {

struct XColor16 {
    std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const XColor16&) const = default;
};
using XSetting = std::variant<std::int32_t, std::string, XColor16>;

std::optional<std::map<std::string, XSetting>> parseXSettings(std::span<const std::uint8_t> blob);

// Whether the settings ask for no animations (Gtk/EnableAnimations set to 0).
bool settingsReduceMotion(const std::map<std::string, XSetting>& settings);

}  // namespace quillbox::platform
