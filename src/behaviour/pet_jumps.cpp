// Jumps the pet could make on its own between surfaces: to other windows' edges, between
// the two edges of its own window and down to the Dock, the point where a neighbouring
// window meets its own, and the tests that a jump is unblocked, that a climb before it
// can be done in time and that a planned excursion still fits the windows.
#include <algorithm>
#include <cmath>

#include "behaviour/pet.h"
#include "behaviour/tolerances.h"
#include "model/math.h"

namespace quillbox {

namespace {

// Intersection of r with lo to hi. Without overlap the result is inverted, as 0 to 10 narrowed to
// 20 to 30 gives 20 to 10, so callers must check the width before using it.
ClosedRange narrowed(ClosedRange r, double lo, double hi) { return {std::max(r.lower, lo), std::min(r.upper, hi)}; }

}  // namespace

// Plays the climb through climbPace in steps of 1/60 second and accepts it if it is finished
// within 210 steps, or 3.5 seconds. The sign of the distance is dropped, so climbing down is
// judged like climbing up.
bool Pet::shortGrip(double distance) const {
    const double climb = std::fabs(distance) / scale;
    if (climb == 0) return true;
    double climbed = 0;
    for (int i = 1; i <= 210; ++i) {
        climbed += climbPace(i / 60.0, climbed / 78 * 2 * pi, climb - climbed) / 60;
        if (climbed >= climb) return true;
    }
    return false;
}

// Tests a box around the whole flight, from 75 scaled units below its lower end to 82 above the
// top of its arc. The order of windows matters: one listed before the source or the target blocks
// the jump, while those listed after both are ignored.
bool Pet::clearGap(const Crossing& hop, const Ledge& source) const {
    const double s = scale;
    const double bottom = std::min(hop.end.y, hop.base) - 75 * s;
    const double top = std::max({hop.base, hop.base + hop.rise, hop.end.y}) + hop.arc + 82 * s;
    const Rect box(std::min(hop.start, hop.end.x), bottom, std::fabs(hop.end.x - hop.start), top - bottom);
    bool passedSource = false, passedTarget = false;
    for (const Ledge& w : windows) {
        if (w.id == source.id) {
            passedSource = true;
        } else if (w.id == hop.window.id) {
            passedTarget = true;
        } else if (w.frame.intersects(box)) {
            return false;
        }
        if (passedSource && passedTarget) return true;
    }
    return true;
}

// Finds at most one jump, the one of least effort, for each edge of the other windows. Here y0 is
// the height of the pet's edge, c that of the landing, v the difference and rise the climb along
// the own window's side before the leap.
std::vector<JumpOption> Pet::nearbyJumps(const Rim& from, double x, std::optional<std::uint32_t> only) const {
    const double s = scale;
    const double g = 1480 * s;
    const double top = bounds().maxY();
    const double y0 = from.y;
    if (from.edge != Footing::lower && from.edge != Footing::upper) return {};
    if (!(top - y0 >= 32 * s)) return {};
    const Terrain land = terrain();
    const double ownHeight = from.w.frame.height();
    std::vector<JumpOption> options;
    for (const Ledge& w : windows) {
        if (w.id == from.w.id || (only && w.id != *only)) continue;
        for (const Footing edge : {Footing::upper, Footing::lower}) {
            const double c = land.edgeHeight(edge, w);
            if (!(top - c >= 32 * s)) continue;
            const double v = c - y0;
            double rise = 0;
            if (from.edge == Footing::lower && v > 76 * s + kReachTolerance) {
                // A leap may gain about 76 scaled units, so a higher edge needs a climb first, of
                // at most 100 and no more than the own window allows. At scale 1 and v = 120 under
                // a tall window the climb is 57.6 and the leap gains 62.4. At v = 200 the climb
                // stops at 100 and the check below rejects the edge.
                rise = std::min(std::max(0.48 * v, v - 76 * s), std::min(std::max(ownHeight - 66 * s, 0.0), 100 * s));
            } else if (from.edge == Footing::lower && edge == Footing::lower && v < -(110 * s + kReachTolerance)) {
                // Climbing down first shortens the drop to 98 scaled units where 70 of climbing
                // are enough. With v = -150 at scale 1 the pet climbs down 52; with v = -200 a
                // drop of 130 remains, too deep for the check below.
                rise = -std::min(-v - 98 * s, 70 * s);
            }
            if (!(std::fabs(c - (y0 + rise)) <= 110 * s + kReachTolerance && v - rise <= 76 * s + kReachTolerance))
                continue;
            const std::vector<ClosedRange> landings = visibleRims(w, edge, 100 * s, 0);
            if (landings.empty()) continue;
            std::vector<double> rises{rise};
            // Offers a shorter climb as well, one that leaves 58 scaled units to leap. At scale 1
            // and v = 100 the options are 48 and 42. It helps when the longer climb takes too long
            // or finds no free rim.
            if (v - 58 * s >= 20 * s && rise > v - 58 * s) rises.push_back(v - 58 * s);
            std::optional<JumpOption> best;
            for (const double rho : rises) {
                if (rho != 0 && !shortGrip(rho)) continue;
                std::vector<ClosedRange> takeoffs =
                    rho != 0 ? visibleRims(from.w, Footing::lower, std::max(rho, 0.0), std::max(-rho, 0.0))
                             : std::vector<ClosedRange>{from.x};
                const double f = y0 + rho;
                // The ceiling caps the arc above the higher of take-off and landing. The earlier
                // checks for 32 scaled units of headroom keep the arc positive.
                const double arc = std::min(top - std::max(c, f), (rho == 0 ? 46 : rho > 0 ? 32 : 8) * s);
                // Horizontal speed times flight time, which is the time up to the top of the arc
                // plus the time down from it under gravity g. The limit of 184 is not scaled: a
                // level jump with a full arc could cover about 294 at scale 1 and is cut to 184,
                // while at scale 0.5 its 147 stands.
                const double reach = std::min(590 * s *
                                                  (std::sqrt(2 * (arc + std::max(0.0, c - f)) / g) +
                                                   std::sqrt(2 * (arc + std::max(0.0, f - c)) / g)),
                                              184.0);
                for (const ClosedRange& stretch : takeoffs) {
                    const ClosedRange off =
                        narrowed(narrowed(stretch, from.x.lower, from.x.upper), x - 740 * s, x + 740 * s);
                    if (off.upper < off.lower) continue;
                    const double a = off.lower, b = off.upper;
                    for (const ClosedRange& landing : landings) {
                        const double p = landing.lower, q = landing.upper;
                        if (!(q - p >= 24 * s)) continue;
                        const double lo = p + 10 * s, hi = q - 10 * s;
                        std::vector<std::pair<double, double>> pairs;
                        // Stretches that lie apart are joined by the shortest jump between their
                        // facing ends, landing 10 scaled units inside. If they overlap, a jump
                        // makes sense only with a height difference of at least 26; it is then
                        // tried 92 sideways in both directions, and clamping may shorten it.
                        if (b < p) {
                            pairs.emplace_back(b, lo);
                        } else if (a > q) {
                            pairs.emplace_back(a, hi);
                        } else if (std::fabs(v) >= 26 * s) {
                            const double d = (p + q) / 2 > x ? 92 * s : -92 * s;
                            const double l1 = clamp(x + d, lo, hi);
                            pairs.emplace_back(clamp(l1 - d, a, b), l1);
                            const double l2 = clamp(x - d, lo, hi);
                            pairs.emplace_back(clamp(l2 + d, a, b), l2);
                        }
                        for (const auto& [t, l] : pairs) {
                            const double length = std::fabs(l - t);
                            if (!(48 * s <= length && length <= reach)) continue;
                            // Walking costs about a third of jumping the same distance. At scale 1
                            // a walk of 100, a jump of 90 and a height of 60 make 32 + 90 + 25.2 =
                            // 147.2. The previous window and a climb cost extra.
                            double effort = 0.32 * std::fabs(t - x) + length + 0.42 * std::fabs(v);
                            if (previousWindow && w.id == *previousWindow) effort += 95 * s;
                            if (rho != 0) effort += 34 * s;
                            // Compared before clearGap, so the walk through the windows is spent
                            // only on a jump that would win.
                            if (best && !(effort < best->effort)) continue;
                            const Crossing hop{w, edge, t, y0, rho, Point{l, c}, arc};
                            if (!clearGap(hop, from.w)) continue;
                            best = JumpOption{hop, effort};
                        }
                    }
                }
            }
            if (best) options.push_back(*best);
        }
    }
    return options;
}

// Plans a jump between the lower and upper edge of the same window. Going up, a window taller than
// about 76 scaled units needs a climb first; going down there is none, so the edges may be at most
// about 110 apart. It draws the jump length for each stretch, so repeated calls can give different
// plans.
std::optional<JumpOption> Pet::shortWindowJump(const Rim& from) {
    const double s = scale;
    const Ledge& w = from.w;
    const double h = w.frame.height();
    const bool up = from.edge == Footing::lower;
    const Footing target = up ? Footing::upper : Footing::lower;
    const double arc = (up ? 32 : 18) * s;
    const double c = terrain().edgeHeight(target, w);
    if (!(now() >= wallPlayAfter && h >= 75 * s && w.frame.maxY() <= screen.maxY() - 84 * s &&
          std::max(from.y, c) + arc <= bounds().maxY()))
        return std::nullopt;
    double rise = 0;
    if (up) {
        // At scale 1 a height of 100 gives a climb of 32 and a leap of 68, and a height of 200 a
        // climb of 124 and a leap of 76.
        if (h > 76 * s + kReachTolerance) rise = std::max(std::min(0.4 * h, 32 * s), h - 76 * s);
    } else if (!(std::fabs(c - from.y) <= 110 * s + kReachTolerance)) {
        return std::nullopt;
    }
    if (!shortGrip(rise)) return std::nullopt;
    std::optional<JumpOption> best;
    for (const ClosedRange& free : visibleRims(w, Footing::lower, 100 * s + h, 0)) {
        const ClosedRange r = narrowed(free, from.x.lower, from.x.upper);
        if (!(r.upper - r.lower >= 30 * s)) continue;
        const double a = r.lower, b = r.upper;
        const double t = clamp(center.x, a, b);
        const double walk = std::fabs(t - center.x);
        if (walk > 340 * s) continue;   // too far to walk for a little jump
        const double u = draw();
        const double jump = (48 + 40 * u) * s;
        // Jumps toward the longer side of the stretch and lands at least 6 scaled units inside it.
        // The minimum width of 30 keeps the clamp's limits in order.
        const double l = clamp(t < (a + b) / 2 ? t + jump : t - jump, a + 6 * s, b - 6 * s);
        const double effort = std::fabs(l - t) + 0.32 * walk + 0.42 * h + 0.35 * rise;
        if (best && !(effort < best->effort)) continue;
        best = JumpOption{Crossing{w, target, t, from.y, rise, Point{l, c}, arc}, effort};
    }
    return best;
}

std::optional<Excursion> Pet::lowSillHop(const Ledge& window, ClosedRange path) const {
    const double s = scale;
    const double dock = dockY();
    const double above = center.y - dock;
    // A sill 150 above the Dock at scale 1 is left by climbing down 52, which leaves a drop of 98.
    // From 200 the climb stops at 70 and the remaining 130 fail the test below.
    const double down = above > 110 * s + kReachTolerance ? std::min(above - 98 * s, 70 * s) : 0;
    if (!(above >= 8 * s && footing == Footing::lower && shortGrip(down) &&
          std::fabs(dock - (center.y - down)) <= 110 * s + kReachTolerance && bounds().maxY() - center.y >= 23 * s))
        return std::nullopt;
    const double length = (down == 0 ? 88 : 56) * s;
    const double arc = (down == 0 ? 23 : 6) * s;
    const ClosedRange floor = floorSpan();
    for (const double dir : {facing, -facing}) {
        const double end = dir > 0 ? path.upper : path.lower;
        // Takes off from the end of the rim if it is within 64 scaled units, otherwise from where
        // the pet stands. The direction it faces is tried first.
        const double t = std::fabs(end - center.x) <= 64 * s ? end : center.x;
        const double l = clamp(t + dir * length, floor.lower, floor.upper);
        if (!(std::fabs(l - t) >= 48 * s)) continue;
        const Excursion hop{window, Footing::lower, std::nullopt, Footing::dock, t, Point{l, dock}, arc, -down, false, 0};
        if (stillReachable(hop)) return hop;
    }
    return std::nullopt;
}

// Returns the nearest visible point on the neighbour's side that faces this window, or nothing if
// the two overlap sideways by more than 6 points, the pet is 135 or more scaled units from the
// junction or no edge is close to its height.
std::optional<Point> Pet::neighborPoint(const Ledge& neighbor, const Ledge& on) const {
    const double s = scale;
    if (neighbor.id == on.id || (footing != Footing::lower && footing != Footing::upper)) return std::nullopt;
    bool right = false;
    double junction = 0;
    if (neighbor.frame.minX() >= on.frame.maxX() - 6) {
        right = true;
        junction = on.frame.maxX();
    } else if (neighbor.frame.maxX() <= on.frame.minX() + 6) {
        junction = on.frame.minX();
    } else {
        return std::nullopt;
    }
    if (!(std::fabs(center.x - junction) < 135 * s)) return std::nullopt;
    const Terrain land = terrain();
    std::optional<Point> best;
    for (const Footing edge : {Footing::lower, Footing::upper}) {
        const double h = land.edgeHeight(edge, neighbor);
        if (!(std::fabs(h - center.y) < 73 * s)) continue;
        for (const ClosedRange& r : visibleRims(neighbor, edge, 0, 0)) {
            const Point p{right ? r.lower : r.upper, h};
            if (!best || length(p - center) < length(*best - center)) best = p;
        }
    }
    return best;
}

// Checks a plan against the windows as they are now. lowSillHop uses it while planning and
// launchExcursion repeats it until the pet leaves the ground, so it must accept what the planners
// build: their clearances and limits have to match the ones here.
bool Pet::stillReachable(const Excursion& trip) const {
    const double s = scale;
    const double dock = dockY();
    const Terrain land = terrain();
    const double h0 = trip.source ? land.edgeHeight(trip.edge, *trip.source) : dock;
    if (trip.gripEntry) {
        // A grip entry goes straight up, so start and end.x are compared exactly. This works
        // because excursionFromDock copies one value into both.
        if (!trip.target || !land.boardable(*trip.target) || trip.start != trip.end.x || trip.edge != Footing::dock ||
            trip.landing != Footing::lower)
            return false;
    } else if (!(std::fabs(trip.end.y - (trip.gripOffset + h0)) <= 110 * s + kReachTolerance)) {
        return false;
    }
    if (trip.source) {
        const Ledge& source = *trip.source;
        if (!focus || !(*focus == source)) return false;
        if (!anyHolds(visibleRims(source, trip.edge, 36 * s, 0), {center.x, trip.start})) return false;
        if (trip.sameWindow()) {
            // The room asked for above the lower edge must cover the whole move: the climb for
            // wall play, or the window's full height for a jump between its edges.
            const double rise = 100 * s + (trip.edge == trip.landing ? trip.gripOffset : source.frame.height());
            if (!anyHolds(visibleRims(source, Footing::lower, rise, 0), {trip.start, trip.end.x})) return false;
        } else if (trip.gripOffset != 0) {
            if (trip.edge != Footing::lower) return false;
            const auto free = visibleRims(source, Footing::lower, std::max(trip.gripOffset, 0.0),
                                          std::max(-trip.gripOffset, 0.0));
            if (!anyHolds(free, {trip.start})) return false;
        }
        if (trip.landing == Footing::dock) {
            if (trip.edge != Footing::lower || !floorSpan().contains(trip.end.x) ||
                !(std::fabs(trip.end.y - dock) <= 0.01))
                return false;
            // The way down must be free from the bottom of the screen to above the arc, with 30
            // scaled units to spare on both sides. Only windows listed before the source can block
            // it, as the loop stops there.
            const Rect box(std::min(trip.start, trip.end.x) - 30 * s, screen.minY(),
                           std::fabs(trip.start - trip.end.x) + 60 * s, h0 + trip.arc + 62 * s - screen.minY());
            for (const Ledge& w : windows) {
                if (w.id == source.id) break;
                if (w.frame.intersects(box)) return false;
            }
        }
    }
    if (trip.target) {
        const Ledge& target = *trip.target;
        if (std::find(windows.begin(), windows.end(), target) == windows.end()) return false;
        // A climb from the Dock needs the target's side free all the way down, so the distance to
        // the Dock is passed as the room below the rim.
        const double below = trip.gripEntry ? trip.end.y - dock : 0;
        if (!anyHolds(visibleRims(target, trip.landing, 100 * s, below), {trip.end.x})) return false;
        if (trip.source && trip.source->id != target.id &&
            !clearGap(Crossing{target, trip.landing, trip.start, h0, trip.gripOffset, trip.end, trip.arc}, *trip.source))
            return false;
    }
    // The tolerance matters because nearbyJumps may choose an arc that exactly touches the top
    // bound, where rounding alone could fail the trip.
    return std::max(trip.end.y, trip.gripOffset + h0) + trip.arc <= bounds().maxY() + kSpotTolerance;
}

}  // namespace quillbox
