// The outline of head and body that every pet is built on.
#include <algorithm>

#include "art/art.h"
#include "model/math.h"
#include "rig/drawing.h"
#include "rig/pose.h"

namespace quillbox {

namespace {

// Traces the outline with a pen that has a Path's moveTo, quadTo, cubicTo and close; ears: the
// built-in cat's two pointed ears, else a plain rounded head top.
template <class Pen>
void traceProfile(const Drawing& d, const Pose& p, bool ears, Pen& path) {
    auto H = [&](double x, double y) { return d.at(x, y); };

    // The first contour point of each side is pulled toward the cheek the pet turns to.
    const double sw = (1 - p.fall) * (1 - p.wall) * (1 - p.air) * std::max({p.walk, p.onPaws, p.meal});
    const Point l0 = toward(d.left[0], H(-40, -4), clamp(-p.turn) * sw);
    const Point r0 = toward(d.right[0], H(40, -4), clamp(p.turn) * sw);

    // Ear points: a base offset flicked by F high on the ear and folded flat by s low on it.
    const double Fr = clamp(0.66 + p.gaze.x) * p.flick + 0.45 * p.chin;
    const double Fl = clamp(0.66 - p.gaze.x) * p.flick + 0.45 * p.chin;
    const double fold = clamp(p.lie + p.stretch + p.crawl) * (1 - std::max({p.roll, p.wall, p.air, p.fall, p.lift}));
    const double sr = fold * clamp(-p.turn), sl = fold * clamp(p.turn);
    auto ear = [&](double x0, double y0, double F, double s, double sign) {
        const double e = F * ease((-y0 - 18) / 15);
        const double f = ease((y0 + 27) / 16);
        return H(sign * (x0 + 4 * e), y0 + 4 * e - 7 * f * s);
    };
    auto Er = [&](double x0, double y0) { return ear(x0, y0, Fr, sr, 1); };
    auto El = [&](double x0, double y0) { return ear(x0, y0, Fl, sl, -1); };

    if (ears) {
        path.moveTo(H(0, -23));
        path.quadTo(Er(6, -23), Er(11, -22));
        path.cubicTo(Er(17, -28), Er(23, -36), Er(27, -35));
        path.cubicTo(Er(33, -34), Er(36, -20), Er(37, -11));
    } else {
        path.moveTo(H(-37, -11));
        path.quadTo(H(0, -25), H(37, -11));
    }
    path.cubicTo(r0, d.right[1], d.right[2]);
    path.cubicTo(d.right[3], d.right[4], d.right[5]);
    path.cubicTo(d.right[6], d.right[7], d.base);
    path.cubicTo(d.left[7], d.left[6], d.left[5]);
    path.cubicTo(d.left[4], d.left[3], d.left[2]);
    if (ears) {
        path.cubicTo(d.left[1], l0, El(37, -11));
        path.cubicTo(El(36, -20), El(33, -34), El(27, -35));
        path.cubicTo(El(23, -36), El(17, -28), El(11, -22));
        path.quadTo(H(-6, -23), H(0, -23));  // unflicked, unlike the right ear's first control
    } else {
        path.cubicTo(d.left[1], l0, H(-37, -11));
    }
    path.close();
}

}  // namespace

Path Art::profile(const Drawing& d, const Pose& p) const {
    Path path;
    traceProfile(d, p, kind == PetKind::blackCat && !skin, path);
    return path;
}

Path Art::profile(const Drawing& d, const Pose& p, double tolerance) const {
    ChordPath path(tolerance);
    traceProfile(d, p, kind == PetKind::blackCat && !skin, path);
    return path.path();
}

}  // namespace quillbox
