// The lids of every eye, and the eye styles of described cats and dogs.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"

namespace quillbox {

void Art::lidClip(const EyeMotion& m, double W, double T, double B, double length) const {
    const double f = mix(4, -0.86 * length, m.joy);  // bows down when closed, up when happy
    const double top = (m.upper * (B - T) + T) * m.open;
    const double bottom = (B - (B - T) * m.lower) * m.open;
    const double c = (1 - m.open) * f;
    const double v = std::max(0.0, 0.9 * (bottom - top));
    const double tilt = clamp(m.slope * W * m.open, -v, v);
    g.clip(Line(-W, top - tilt).q(0, c + top, W, top + tilt).l(W, bottom).q(0, c + bottom, -W, bottom).z().path);
}

namespace {

// The region of the lid line from (-length, 0) to (length, 0) bowed through (0, bow), stroked at
// width within tolerance. A closed eye shows the same line frame after frame, so the regions
// of the last few lines stroked on the drawing thread are kept; each is the polygon Art::stroke
// makes of that line.
const Path& lidRegion(double length, double bow, double width, double tolerance) {
    struct Kept {
        double length, bow, width, tolerance;
        Path region;
    };
    thread_local std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.length == length && k.bow == bow && k.width == width && k.tolerance == tolerance) return k.region;
    if (kept.size() >= 8) kept.erase(kept.begin());
    kept.push_back(
        Kept{length, bow, width, tolerance, Line(-length, 0).q(0, bow, length, 0).path.strokeRegion(width, tolerance)});
    return kept.back().region;
}

}  // namespace

void Art::strokeLid(double length, double bow, int colour, double width) const {
    if (width > 0 && g.lineJoin() == LineJoin::round) {
        g.setFillColor(color(colour));
        g.fillPath(lidRegion(length, bow, width, pixels(strokeFlatness)));
        return;
    }
    stroke(Line(-length, 0).q(0, bow, length, 0), colour, width);
}

void Art::lidLine(const EyeMotion& m, int line, double length, double weight) const {
    const double f = mix(4, -0.86 * length, m.joy);
    strokeLid(length, f, lidColor(line, m.side), weight * (1 - m.open / 0.38) / std::sqrt(eyeScale()));
}

void Art::styledEye(const PetSkin& s, double side, double w, const EyeMotion& m) const {
    const bool aloof = s.eyeStyle == "aloof";
    const int eye = s.eyes ? *s.eyes : (kind == PetKind::blackCat ? 0xFFDF36 : 0x41271E);
    const double hgt = (1 + 0.3 * m.alert) * (aloof ? 0.67 : 0.32) * w;
    local(0, 0.6, (aloof ? -0.18 : -0.06) * side, 1, 1, [&] {
        const Line arc = Line(-w, 0).q(0, hgt * (aloof ? -0.48 : -1.4), w, 0);
        Line shape = arc;
        shape.c(0.74 * w, 1.64 * hgt, -0.74 * w, 1.64 * hgt, -w, 0).z();
        const double f = mix(4, -0.86 * w, m.joy);
        auto content = [&] {
            fill(shape, eye);
            {
                CanvasSave saved(g);
                g.clip(shape.path);
                const double px = 0.33 * w * m.gaze.x - 0.07 * side * w;
                oval(px, 2.4 * m.gaze.y + 1, (aloof ? 0.27 : 0.46) * w * m.pupilScale, 0.79 * w, ink);
                if (kind == PetKind::whiteDog) oval(px - 1, 1.5, 1, 1, paper);
            }
            stroke(arc, s.edge(), 1.8);
        };
        if (m.open > 0.005) {
            if (m.neutral()) {
                content();
            } else {
                const double W = w + 1;
                const double t = (aloof ? -0.24 : -0.7) * hgt - 1;
                const double top = (m.upper * (1.25 * hgt - t) + t) * m.open;
                const double bottom = (1.25 * hgt - (1.25 * hgt - t) * m.lower) * m.open;
                const double c = (1 - m.open) * f;
                const double v = std::max(0.0, 0.9 * (bottom - top));
                const double tilt = clamp(m.slope * W * m.open, -v, v);
                CanvasSave saved(g);
                g.clip(Line(-W, top - tilt).q(0, c + top, W, top + tilt).l(W, bottom).q(0, c + bottom, -W, bottom).z().path);
                content();
            }
        }
        if (m.open < 0.38) {
            strokeLid(w, f, lidColor(s.edge(), m.side), 1.85 * (1 - m.open / 0.38) / std::sqrt(s.eyeScale));
        }
    });
}

}  // namespace quillbox
