// Pixel probes for drawing tests: read one pixel of a raster in bitmap coordinates.
#pragma once

#include <cstdint>

#include "art/raster.h"

namespace quillbox::testing {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;  // premultiplied, as stored
};

inline Pixel pixelAt(const Raster& raster, int column, int row) {
    const std::uint8_t* p = raster.g.pixels() + (static_cast<long>(row) * raster.width + column) * 4;
    // ARGB32 premultiplied on little-endian: bytes B, G, R, A.
    return Pixel{p[2], p[1], p[0], p[3]};
}

inline int alphaAt(const Raster& raster, int column, int row) { return pixelAt(raster, column, row).a; }

}  // namespace quillbox::testing
