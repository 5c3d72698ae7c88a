// Points, sizes, rectangles and closed ranges: the plain values every layer computes with.
// Screen geometry is in global points, origin at the bottom left of the primary screen,
// y up; the pet cell is y down. The types carry no frame of their own.
#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>

namespace quillbox {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle as origin plus size. The size may be negative; every accessor below works
// on the standardised rectangle (non-negative size), as the drawing and window code expect.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    // The null rectangle: what an empty intersection yields. It contains nothing.
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect(inf, inf, 0, 0);
    }
    [[nodiscard]] bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // Null, or zero width or height.
    [[nodiscard]] bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    [[nodiscard]] Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
        if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
        return r;
    }

    [[nodiscard]] double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    [[nodiscard]] double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    [[nodiscard]] double midX() const { return minX() + width() * 0.5; }
    [[nodiscard]] double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    [[nodiscard]] double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    [[nodiscard]] double midY() const { return minY() + height() * 0.5; }
    [[nodiscard]] double width() const { return std::fabs(size.width); }
    [[nodiscard]] double height() const { return std::fabs(size.height); }
    [[nodiscard]] Point mid() const { return {midX(), midY()}; }

    // Half-open: the left and bottom edges belong to the rectangle, the right and top do not.
    [[nodiscard]] bool contains(Point p) const {
        if (isNull()) return false;
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Whether r lies wholly inside (an empty r inside counts).
    [[nodiscard]] bool contains(const Rect& r) const {
        if (isNull() || r.isNull()) return false;
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // True only when the overlap has positive area: touching edges do not intersect.
    [[nodiscard]] bool intersects(const Rect& r) const {
        if (isNull() || r.isNull()) return false;
        return std::max(minX(), r.minX()) < std::min(maxX(), r.maxX()) &&
               std::max(minY(), r.minY()) < std::min(maxY(), r.maxY());
    }
    // The overlap; touching rectangles give a zero-size rectangle on the shared edge,
    // disjoint ones the null rectangle.
    [[nodiscard]] Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        const double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
        const double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return null();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both; the null rectangle is the identity.
    [[nodiscard]] Rect united(const Rect& r) const {
        if (isNull()) return r.standardized();
        if (r.isNull()) return standardized();
        const double x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
        const double y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Moves every edge inward by dx and dy (outward when negative); null when it turns inside out.
    [[nodiscard]] Rect insetBy(double dx, double dy) const {
        if (isNull()) return null();
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return null();
        return r;
    }
    [[nodiscard]] Rect offsetBy(double dx, double dy) const {
        if (isNull()) return null();
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        return r;
    }

    bool operator==(const Rect&) const = default;
};

// A closed interval lower...upper; contains both ends.
struct ClosedRange {
    double lower = 0;
    double upper = 0;
    [[nodiscard]] bool contains(double v) const { return lower <= v && v <= upper; }
    bool operator==(const ClosedRange&) const = default;
};

std::ostream& operator<<(std::ostream& out, Point p);
std::ostream& operator<<(std::ostream& out, Size s);
std::ostream& operator<<(std::ostream& out, const Rect& r);
std::ostream& operator<<(std::ostream& out, ClosedRange r);

}  // namespace quillbox
