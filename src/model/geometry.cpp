/*
 * Prints the geometry values as short text, with the null rectangle named instead of shown as
 * infinities.
 */
#include "model/geometry.h"

#include <ostream>

namespace quillbox {

std::ostream& operator<<(std::ostream& out, Point p) { return out << '(' << p.x << ", " << p.y << ')'; }

std::ostream& operator<<(std::ostream& out, Size s) { return out << s.width << " x " << s.height; }

// Shows the stored size, so a negative width prints as negative, not standardised.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    if (r.isNull()) return out << "Rect(null)";
    return out << "Rect(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ')';
}

std::ostream& operator<<(std::ostream& out, ClosedRange r) { return out << r.lower << "..." << r.upper; }

}  // namespace quillbox
