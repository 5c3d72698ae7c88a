// An off-screen bitmap in sRGB with premultiplied 8-bit alpha, drawn in points with the origin
// at the top left and y down, and the pointer hit test against what was painted.
#pragma once

#include "art/canvas.h"
#include "model/geometry.h"

namespace quillbox {

class Raster {
public:
    // Width and height in pixels, scale in pixels per point. A bitmap that cannot be made
    // (no memory, a size that is not positive or too large) stops the program.
    Raster(int width, int height, double scale = 1);
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // Every pixel fully transparent.
    void clear();
    // Whether the pixel under the point (in points) has an alpha above 60. Column and row are
    // truncated toward zero, so a point less than a pixel left of or above the bitmap tests
    // column or row 0. Outside the bitmap, and for NaN or huge coordinates, false.
    [[nodiscard]] bool visible(Point p) const;

    Canvas g;
    const int width;
    const int height;
    const double scale;
};

}  // namespace quillbox
