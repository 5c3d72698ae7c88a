// Colours as the drawing code writes them: a 24-bit sRGB value 0xRRGGBB and an alpha.
#pragma once

#include <cstdint>

namespace quillbox {

struct Color {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    double alpha = 1;       // 0...1
    bool operator==(const Color&) const = default;
};

// Red is the value shifted right by 16. Values are expected to be 24-bit, but the bits above
// are masked off and the alpha is clamped to 0...1 (NaN becomes 0): an out-of-range colour
// draws as the nearest valid one instead of an invalid colour that paints nothing.
constexpr Color color(long long value, double alpha = 1) {
    const double a = alpha >= 0 ? (alpha <= 1 ? alpha : 1) : 0;
    return Color{static_cast<std::uint32_t>(value) & 0xFFFFFFu, a};
}

constexpr double red(Color c) { return ((c.rgb >> 16) & 0xFF) / 255.0; }
constexpr double green(Color c) { return ((c.rgb >> 8) & 0xFF) / 255.0; }
constexpr double blue(Color c) { return (c.rgb & 0xFF) / 255.0; }

}  // namespace quillbox
