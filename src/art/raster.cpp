#include "art/raster.h"

#include <cmath>

namespace quillbox {

Raster::Raster(int width, int height, double scale)
    : g(width, height, scale), width(width), height(height), scale(scale) {}

void Raster::clear() { g.clearAll(); }

bool Raster::visible(Point p) const {
    const double x = p.x * scale, y = p.y * scale;
    // Range checks in floating point before any conversion: NaN fails them, and so does a
    // value too large for an int. Truncation toward zero keeps (-0.5, 0) on column 0.
    if (!(x > -1 && x < width && y > -1 && y < height)) return false;
    const int column = static_cast<int>(x), row = static_cast<int>(y);
    const std::uint8_t* bits = g.pixels();
    const std::size_t offset = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(column)) * 4 + 3;
    return bits[offset] > 60;
}

}  // namespace quillbox
