// A 128-bit identifier in the form the pet library names its files with: five groups of 8, 4,
// 4, 4 and 12 hexadecimal digits joined by hyphens, written in upper case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Exactly 36 characters of hexadecimal digits (either case) and hyphens at 8, 13, 18 and
    // 23; anything else (braces, blanks, a missing group) is refused.
    [[nodiscard]] static std::optional<Uuid> parse(std::string_view text);
    // A version-4 identifier from the system's random source.
    [[nodiscard]] static Uuid random();
    // The canonical upper-case text.
    [[nodiscard]] std::string string() const;

    bool operator==(const Uuid&) const = default;
};

}  // namespace quillbox
