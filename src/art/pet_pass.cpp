// The pet drawing pass: shadow, soft body outline, the painter of the pet's kind, sleep symbols;
// the paw adjustment the dog and the monkey draw with; the tail hit test.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/art.h"
#include "art/fitted_head.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

namespace {

constexpr double softThreshold = 0.07;  // flattening tolerance of the soft outline
constexpr double catTailWidth = 13.6;

// The softness of the body outline: walking, standing on its paws, eating or stretching, and
// never while falling, carried, in the air or on a wall.
double softness(const Pose& p) {
    return (1 - p.fall) * (1 - p.lift) * (1 - p.air) * (1 - p.wall) *
           std::max((1 - p.lie) * std::max({p.walk, p.onPaws, p.meal}), 0.68 * p.stretch);
}

// The centre line of the cat's tail.
Path catTailLine(const Drawing& form) {
    Path line;
    line.moveTo(form.tail[0]);
    line.cubicTo(form.tail[1], form.tail[2], form.tail[3]);
    return line;
}

// The region of the cat's tail grown by grow, as a stroke region (see Path::strokeRegion) of
// its centre line.
Path catTail(const Path& line, double tolerance = 0.01, double grow = 0) {
    return line.strokeRegion(catTailWidth + 2 * grow, tolerance);
}

bool usesAdjustedPaws(PetKind kind, const PetSkin* skin) {
    return kind == PetKind::whiteDog || (skin && skin->species == PetSkin::Species::monkey);
}

// Resamples contours at arc-length spacing 1, carrying the distance across segments.
struct Resampler {
    std::vector<Point> samples;
    std::optional<Point> previous;
    double carried = 0;

    void add(Point p) {
        if (!previous) {
            samples.push_back(p);
            carried = 0;
            previous = p;
            return;
        }
        const Point from = *previous;
        const Point d = p - from;
        const double L = std::sqrt(d.x * d.x + d.y * d.y);
        if (L > 0) {
            double s = 1 - carried;
            double last = -1;
            for (; s <= L; s += 1) {
                samples.push_back(from + (p - from) * (s / L));
                last = s;
            }
            carried = last >= 0 ? L - last : carried + L;
        }
        previous = p;
    }
};

// Drops the points of a closed polygon that lie within tolerance of the chord that replaces
// them (Douglas-Peucker on the two halves either side of the point farthest from the first).
void decimateClosed(std::vector<Point>& pts, double tolerance) {
    const std::size_t n = pts.size();
    if (n < 8) return;
    std::size_t far = 0;
    double best = -1;
    for (std::size_t i = 1; i < n; ++i) {
        const Point e = pts[i] - pts[0];
        const double d = e.x * e.x + e.y * e.y;
        if (d > best) {
            best = d;
            far = i;
        }
    }
    // Kept across calls: the outline is decimated every frame.
    thread_local std::vector<char> keep;
    thread_local std::vector<std::pair<std::size_t, std::size_t>> spans;
    keep.assign(n, 0);
    keep[0] = keep[far] = 1;
    spans.clear();
    spans.push_back({0, far});
    spans.push_back({far, n});
    const double tol2 = tolerance * tolerance;
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b - a < 2) continue;
        const Point p = pts[a], q = pts[b % n];
        const Point d = q - p;
        const double len2 = d.x * d.x + d.y * d.y;
        std::size_t worst = a;
        double worstDist = -1;
        if (len2 > 0) {
            // The farthest from the chord's line has the largest cross product: divided by the
            // chord's length once, for that point alone.
            double worstCross = -1;
            for (std::size_t i = a + 1; i < b; ++i) {
                const Point e = pts[i] - p;
                const double c = e.x * d.y - e.y * d.x;
                if (c * c > worstCross) {
                    worstCross = c * c;
                    worst = i;
                }
            }
            worstDist = worstCross / len2;
        } else {
            for (std::size_t i = a + 1; i < b; ++i) {
                const Point e = pts[i] - p;
                const double dist2 = e.x * e.x + e.y * e.y;
                if (dist2 > worstDist) {
                    worstDist = dist2;
                    worst = i;
                }
            }
        }
        if (worstDist > tol2) {
            keep[worst] = 1;
            spans.push_back({a, worst});
            spans.push_back({worst, b});
        }
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) pts[out++] = pts[i];
    pts.resize(out);
}

}  // namespace

Path Art::softOutline(const Path& united, double strength, double tolerance) const {
    std::vector<std::vector<Point>> contours;
    for (Contour& c : united.flattened(softThreshold)) contours.push_back(std::move(c.points));
    return softOutline(contours, strength, tolerance, false);
}

Path Art::softOutline(const std::vector<std::vector<Point>>& loops, double strength, double tolerance) const {
    return softOutline(loops, strength, tolerance, true);
}

// close: each contour runs on back to its first point (as a closed path's flattened contours
// end where they start).
Path Art::softOutline(const std::vector<std::vector<Point>>& contours, double strength, double tolerance,
                      bool close) const {
    const bool monkey = skin && skin->species == PetSkin::Species::monkey;
    Path out;
    // Kept across calls: the outline is smoothed every frame.
    thread_local std::vector<Point> smooth, sums, sums2;
    auto finish = [&](std::vector<Point>& s) {
        const std::size_t n = s.size();
        if (n < 4) {
            s.clear();
            return;
        }
        const std::size_t k = std::min<std::size_t>(n / 3, 11);
        // The triangular window of weights k + 1 - |j| over s[i - k ... i + k], read
        // cyclically, is the sum of k + 1 boxes of k + 1 samples: with the running sums of the
        // running sums of the samples (taken from the first sample, which keeps them small)
        // each window costs a few differences instead of a pass over 2k + 1 samples.
        const Point origin = s[0];
        sums.resize(n + 2 * k + 2);
        sums2.resize(n + 2 * k + 3);
        sums[0] = {0, 0};
        sums2[0] = {0, 0};
        for (std::size_t t = 0, idx = n - k % n; t < n + 2 * k + 1; ++t) {
            if (idx >= n) idx -= n;
            sums[t + 1] = sums[t] + (s[idx++] - origin);
        }
        for (std::size_t t = 0; t < n + 2 * k + 2; ++t) sums2[t + 1] = sums2[t] + sums[t];
        const double total = static_cast<double>((k + 1) * (k + 1));
        smooth = s;
        for (std::size_t i = 0; i < n; ++i) {
            const Point o = s[i];
            if (!(o.y >= 117)) continue;  // head and back stay as they are
            const Point sum = (sums2[i + 2 * k + 2] - sums2[i + k + 1]) - (sums2[i + k + 1] - sums2[i]);
            const Point m = origin + sum * (1 / total);
            Point q = toward(o, m, ease((o.y - 117) / 35) * strength);
            q.y = mix(q.y, o.y, ease((o.y - 174) * 0.125));  // the floor line keeps its height
            smooth[i] = q;
        }
        if (monkey) {
            // Small pieces low on the body (the monkey's hands and feet) shrink away.
            const bool low = std::all_of(s.begin(), s.end(), [](Point p) { return p.y > 134; });
            if (n <= 47 && low) {
                const double c = ease((static_cast<double>(n) - 24) / 24);
                if (!(c > 0)) {
                    s.clear();
                    return;
                }
                Point centre{0, 0};
                for (const Point& p : smooth) centre = centre + p;
                centre = centre * (1.0 / static_cast<double>(n));
                for (Point& p : smooth) p = centre + (p - centre) * c;
            }
        }
        if (tolerance > 0) {
            // Repeated points and a closing point are dropped before the chords are chosen.
            std::size_t m = 1;
            for (std::size_t i = 1; i < smooth.size(); ++i)
                if (!(smooth[i] == smooth[m - 1])) smooth[m++] = smooth[i];
            smooth.resize(m);
            if (smooth.size() > 1 && smooth.front() == smooth.back()) smooth.pop_back();
            decimateClosed(smooth, tolerance);
        }
        out.addPolygon(smooth);
        s.clear();
    };

    thread_local Resampler r;
    for (const std::vector<Point>& contour : contours) {
        r.samples.clear();
        r.previous.reset();
        r.carried = 0;
        for (const Point& p : contour)
            if (std::isfinite(p.x) && std::isfinite(p.y)) r.add(p);
        if (close && r.previous && !contour.empty() && !(*r.previous == contour.front())) r.add(contour.front());
        finish(r.samples);
    }
    return out;
}

// One union of torso and limbs together, each wound one way.
Path Art::unite(const Path& torso, const std::vector<Path>& limbs, double tolerance) {
    std::vector<Path> all;
    all.reserve(limbs.size() + 1);
    all.push_back(torso);
    all.insert(all.end(), limbs.begin(), limbs.end());
    return Path::unionOf(all, tolerance);
}

void Art::uniteLoops(const Path& torso, const std::vector<Path>& limbs, double tolerance,
                     std::vector<std::vector<Point>>& loops) {
    // Kept across calls, and emptied after each: the body is united every frame.
    thread_local std::vector<Path> all;
    all.push_back(torso);
    all.insert(all.end(), limbs.begin(), limbs.end());
    Path::unionLoops(all, tolerance, loops);
    all.clear();
}

std::vector<Leg> Art::adjustedPaws(const Rig& rig) { return quillbox::adjustedPaws(rig); }

void Art::shadow(const Pose& p) const {
    // No shadow for a pet in the air before a strike.
    if (p.contact && p.contact->time < 0 && std::max({p.air, p.pounce, p.huntAir}) > 0) return;
    const double a = clamp(1 - p.air - p.lift - p.wall - p.fall - p.perch - p.hop - 6 * p.pounce - 5 * p.huntAir);
    if (!(a > 0.001)) return;
    const double H = 45 + 24 * clamp(p.lie + p.stretch + p.crawl) + 9 * p.walk;
    // Drawn from the curves of a circle rather than as ovalIn draws: a shadow that stays put
    // from frame to frame is painted again from the coverage the canvas kept of its last fill,
    // which the canvas keeps for small curved shapes alone.
    thread_local const Path round = Path::ellipse(Rect(-1, -1, 2, 2));
    CanvasSave saved(g);
    g.setAlpha(0.075 * a);
    g.translate(0, 183.5);
    g.scale(H, 3.5);
    g.setFillColor(color(ink));
    g.fillPath(round);
}

void Art::drawSleepSymbols(const Pose& p) const {
    if (!(p.nap > 0.1)) return;
    thread_local const Path zigzag = Line(-5, -6).l(5, -6).l(-5, 6).l(5, 6).path;
    for (int k = 0; k < 2; ++k) {
        const double J = std::fmod(0.39 * p.t + k / 2.0, 1.0);
        const double x = ((12 - 4 * J) * p.tight + 21 * J + 59) * p.turn;
        const double y = 114 - J * (43 - 41 * p.tight);
        const double s = 0.63 + 0.6 * J;
        local(x, y, 0.16 + 0.15 * std::sin(4 * J), s, s, [&] {
            g.setAlpha(std::sin(std::numbers::pi * J) * p.nap);
            strokeShape(zigzag, paper, 5);
            strokeShape(zigzag, ink, 2.1);
        });
    }
}

void Art::pet(const Pose& pose, bool sleepSymbols) const {
    const Rig rig(pose, skin, kind);
    const Pose& p = rig.a;
    CanvasSave saved(g);
    g.translate(100, 0);
    shadow(p);

    local(0, -6 * p.lift - 7 * p.hop, [&] {
        Drawing form = rig.form;
        std::optional<FittedHead> fit;
        if (skin) {
            fit = fittedHead(*skin, rig);
            if (fit->adjustNeck) {
                // The neck follows the fitted head; the rig itself is left as it is.
                const Point d = fit->point - form.face;
                form.face = fit->point;
                form.size = std::min(fit->size, 1.0) * 0.91;
                const double share[] = {1, 2.0 / 3, 1.0 / 3};
                for (int i = 0; i < 3; ++i) {
                    form.left[i] = form.left[i] + d * share[i];
                    form.right[i] = form.right[i] + d * share[i];
                }
            }
        }
        // The torso and the limbs are filled, grown, united and clipped to several times a
        // frame: they are built as chords, as fine as growing them would make them.
        const double tolerance = pixels(flatness);
        const Path torso = profile(form, p, tolerance);
        const std::vector<Leg> legs =
            usesAdjustedPaws(kind, skin) ? adjustedPaws(rig) : std::vector<Leg>(rig.legs.begin(), rig.legs.end());
        std::vector<Path> limbs;
        limbs.reserve(legs.size());
        for (const Leg& leg : legs) limbs.push_back(paw(leg, tolerance));

        std::vector<Path> layers;
        const double w = softness(p);
        if (w > 0.01) {
            // The union's chords stray up to 0.15 pixel from the curves, less than resampling
            // at one point and smoothing move the outline anyway; finer chords only multiply
            // the vertices the union has to sort.
            // Kept across frames: its storage serves the next frame's union.
            thread_local std::vector<std::vector<Point>> u;
            uniteLoops(torso, limbs, tolerance, u);
            const Rect tb = torso.bounds();
            double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (const std::vector<Point>& loop : u)
                for (const Point& q : loop) {
                    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
                    x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
                }
            // A failed union would lose the pet; the plain layers only show a seam.
            if (!u.empty() && Rect(x0, y0, x1 - x0, y1 - y0).insetBy(-0.5, -0.5).contains(tb)) {
                // Sampled every point, the outline carries several times the vertices the
                // bitmap can show; those within a twentieth of a pixel of a chord go.
                layers.push_back(softOutline(u, ease(w), tolerance));
            }
        }
        if (layers.empty()) {
            layers.push_back(torso);
            layers.insert(layers.end(), limbs.begin(), limbs.end());
        }

        if (skin) {
            local(0, kind == PetKind::whiteDog ? -1.33 : -0.88,
                  [&] { customPet(*skin, rig, layers, torso, limbs, legs, *fit); });
        } else if (kind == PetKind::whiteDog) {
            local(0, -1.33, [&] { bichon(rig, layers, legs); });
        } else {
            const Path tailLine = catTailLine(rig.form);
            const Path tail = catTail(tailLine, tolerance);
            // A part whose outline keeps two pixels inside the first layer's (the tail or the
            // far legs of a sitting cat) paints no pixel of either pass that the first layer
            // does not paint as fully: its sides would only cost the rasteriser its rows.
            // Translucent, every part blends on its own and shows where it overlaps.
            const Path& first = layers.front();
            const double inside = pixels(2);
            const bool solid = solidSilhouette();
            auto hidden = [&](const Path& part) { return solid && first.holds(part, inside); };
            std::vector<Path> cat;  // the tail goes second, after the torso or the soft outline
            cat.reserve(layers.size() + 1);
            cat.push_back(first);
            const bool tailInside = hidden(tail);
            if (!tailInside) cat.push_back(tail);
            for (std::size_t i = 1; i < layers.size(); ++i)
                if (!hidden(layers[i])) cat.push_back(layers[i]);
            if (tailInside) {
                silhouette(cat, 1.02);
            } else {
                silhouette(cat, 1.02, {Path(), catTail(tailLine, tolerance, 1.02)});
            }
            silhouette(cat, 0);
            pawMarks(rig, legs);
            catDetails(rig, torso, tail);
        }
    });

    if (sleepSymbols) drawSleepSymbols(p);
}

bool Art::hitsTail(Point point, const Pose& pose) const {
    const Rig rig(pose, skin, kind);
    const Pose& p = rig.a;
    const double e = kind == PetKind::whiteDog ? 1.33 : (skin ? 0.88 : 0);
    const Point q = point + Point{0, 6 * p.lift + 7 * p.hop + e};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;

    std::vector<Leg> legs;
    if (skin) {
        const std::vector<Path> tails = customTail(*skin, rig, Plume(rig));
        if (std::none_of(tails.begin(), tails.end(), [&](const Path& t) { return t.contains(q); })) return false;
        if (fittedHead(*skin, rig).outline.contains(q)) return false;
        legs = usesAdjustedPaws(kind, skin) ? adjustedPaws(rig) : std::vector<Leg>(rig.legs.begin(), rig.legs.end());
    } else if (kind == PetKind::whiteDog) {
        const Plume plume(rig);
        if (!(plume.profile > 0)) return false;
        if (!plume.stem.contains(q) && !plume.tuft.contains(q)) return false;
        legs = adjustedPaws(rig);
    } else {
        if (!catTail(catTailLine(rig.form)).contains(q)) return false;
        legs.assign(rig.legs.begin(), rig.legs.end());
    }
    if (profile(rig.form, p).contains(q)) return false;
    return std::none_of(legs.begin(), legs.end(), [&](const Leg& leg) { return paw(leg).contains(q); });
}

}  // namespace quillbox
