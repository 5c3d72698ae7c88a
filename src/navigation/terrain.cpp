/*
 * Works out which stretches of window edges the pet can stand on and searches them for the
 * cheapest way to a target window. Each visible stretch becomes a node; leaps join stretches of
 * different windows and climbs join a bottom edge to the top edge of the same window. The search
 * expands the cheapest entry first and hands back only the first step. Visibility rests on the
 * order of the window list, front to back.
 */
#include "navigation/terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/math.h"

namespace quillbox {

Rect petBounds(const Rect& screen, double scale) {
    const double s = scale;
    // The size is floored at zero but the corner stays inset: at scale 1 a screen 1000 wide gives
    // x from 96 to 904, one 150 wide gives the single x 96.
    return Rect(screen.minX() + 96 * s, screen.minY() + 84 * s, std::max(0.0, screen.width() - 192 * s),
                std::max(0.0, screen.maxY() - (screen.minY() + 84 * s) - 94 * s));
}

bool anyHolds(std::span<const ClosedRange> stretches, std::initializer_list<double> xs) {
    return std::any_of(stretches.begin(), stretches.end(), [&](const ClosedRange& r) {
        // All the xs must lie in the same stretch; two xs in different stretches do not count,
        // since a gap lies between them.
        return std::all_of(xs.begin(), xs.end(), [&](double x) { return r.contains(x); });
    });
}

std::optional<ClosedRange> Terrain::span(const Ledge& on) const {
    if (!(on.frame.height() > 30)) return std::nullopt;
    const Rect b = bounds();
    // At scale 1, a window from 200 to 600 on a screen from 0 to 1000 gives 236 to 564; the
    // bounds, 96 to 904, cut nothing there.
    const double lo = std::max(on.frame.minX() + 36 * scale, b.minX());
    const double hi = std::min(b.maxX(), on.frame.maxX() - 36 * scale);
    if (hi < lo) return std::nullopt;
    return ClosedRange{lo, hi};
}

double Terrain::edgeHeight(Footing edge, const Ledge& on) const {
    return (edge == Footing::upper ? on.frame.maxY() : on.frame.minY()) + 84 * scale;
}

bool Terrain::boardable(const Ledge& window) const {
    const double d = window.frame.minY() - screen.minY();
    // The 178 s is the 84 s stand height plus the 94 s that petBounds leaves at the top, so a
    // boarded pet is still within the bounds.
    return span(window) && -0.5 <= d && d <= 180 * scale && screen.maxY() >= window.frame.minY() + 178 * scale;
}

std::vector<ClosedRange> Terrain::visibleRims(const Ledge& of, Footing edge, double rise, double below) const {
    const double s = scale;
    // The list entry supplies the place in the stacking order, while the geometry below comes from
    // the ledge passed in. A window that is not listed has no stretches.
    const Ledge* self = findWindow(windows, of.id);
    if (!self) return {};
    const Rect& f = of.frame;
    if (f.height() < 40) return {};
    double edgeY = 0;
    if (edge == Footing::upper) {
        if (!(f.height() >= 75 * s && f.maxY() <= screen.maxY() - 84 * s)) return {};
        edgeY = f.maxY();
    } else {
        if (!(f.minY() >= screen.minY())) return {};
        edgeY = f.minY();
    }
    if (!(edgeY + 84 * s <= screen.maxY())) return {};
    const Rect b = bounds();
    const double lo = std::max(b.minX(), f.minX() + 36 * s);
    const double hi = std::min(b.maxX(), f.maxX() - 36 * s);
    if (hi < lo) return {};
    std::vector<ClosedRange> ranges{{lo, hi}};
    // Relies on the span being contiguous and on self pointing into it: everything before self is
    // in front of the window.
    for (const Ledge* front = windows.data(); front != self; ++front) {
        const Rect& w = front->frame;
        // With scale 1, edge y 100 and both rise and below 0, a window from y 120 to 300 hides the
        // edge, one starting at 160 does not. A larger rise also keeps the wall above the edge
        // clear.
        if (!(w.minY() < edgeY + rise + 56 * s && w.maxY() > edgeY - below)) continue;
        const double cutLo = w.minX() - 36 * s;
        const double cutHi = w.maxX() + 36 * s;
        std::vector<ClosedRange> kept;
        for (const ClosedRange& r : ranges) {
            if (r.upper <= cutLo || r.lower >= cutHi) {
                kept.push_back(r);
                continue;
            }
            // A cut in the middle leaves two pieces: 236 to 564 behind a window from 350 to 400
            // becomes 236 to 314 and 436 to 564 at scale 1. Pushing left before right keeps the
            // result sorted.
            if (r.lower < cutLo) kept.push_back({r.lower, cutLo});
            if (r.upper > cutHi) kept.push_back({cutHi, r.upper});
        }
        ranges = std::move(kept);
    }
    return ranges;
}

double Terrain::scoutLimit(const Ledge& on, Footing footing, double x, double side) const {
    for (const ClosedRange& r : visibleRims(on, footing, 0, 0)) {
        if (r.contains(x)) return side < 0 ? r.lower : r.upper;
    }
    return x;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One entry of the search: the rim reached, the x on it, the cost so far and the step that began
// the path. The first step is empty only for the rim the pet already stands on.
struct Path {
    std::size_t index = 0;
    double at = 0;
    double cost = 0;
    std::optional<RouteStep> first;
};

struct Move {
    RouteStep step;
    double at = 0;
    double cost = 0;
};

ClosedRange intersect(ClosedRange a, ClosedRange b) {
    return {std::max(a.lower, b.lower), std::min(a.upper, b.upper)};
}

bool empty(ClosedRange r) { return r.upper < r.lower; }

// A leap from the node's rim to another window's rim.
std::optional<Move> jump(const Terrain& t, const Rim& from, double at, double cost, const Rim& to, Point aim) {
    const double s = t.scale;
    const double dy = to.y - from.y;
    if (!(std::fabs(dy) <= 175.000001)) return std::nullopt;
    const double height = from.w.frame.height();
    double v = 0;
    // The climb up the wall before the leap. At scale 1 with a window 200 high and a rise of 100,
    // the limits are 124, 55 and 80, so the pet climbs 55.
    if (from.edge == Footing::lower && dy >= 42 * s && height - 76 * s >= 20 * s)
        v = std::min({height - 76 * s, 0.55 * dy, 80 * s});
    const double yt = from.y + v;
    const double top = std::max(yt, to.y);
    // The apex is held under the top of the bounds; a negative remainder becomes 0. The apex is
    // thus never below either end, which keeps both square roots real.
    const double arc = std::max(0.0, std::min((v > 0 ? 44 : 72) * s, t.bounds().maxY() - top));
    const double apex = top + arc;
    const double g = 1480 * s;
    // Rise time plus fall time. A level leap at scale 1 has an arc of 72 and takes about 0.62 s;
    // 640 points a second would give about 399, so the 190 cap decides the reach.
    const double time = std::sqrt(2 * (apex - yt) / g) + std::sqrt(2 * (apex - to.y) / g);
    if (!(time >= 0.18)) return std::nullopt;
    const double reach = std::min(640 * s * time, 190.0);
    std::vector<ClosedRange> takeoffs;
    if (v > 0) {
        // With a climb first, the wall must be clear up to the take-off height, not just at the
        // edge.
        takeoffs = t.visibleRims(from.w, Footing::lower, v, 0);
        if (takeoffs.empty()) return std::nullopt;
    } else {
        takeoffs = {from.x};
    }
    const double near = clamp(at, to.x.lower, to.x.upper);
    // Leaps from where the pet is if the target stretch is within reach, otherwise aims to take
    // off opposite its nearest point.
    const double preferred = std::fabs(near - at) <= reach ? at : near;
    std::optional<Move> best;
    double bestOff = kInfinity;
    for (const ClosedRange& stretch : takeoffs) {
        // visibleRims returns stretches of the whole edge, but the pet can walk only along the one
        // it is on.
        const ClosedRange usable = intersect(stretch, from.x);
        if (empty(usable)) continue;
        const double start = clamp(preferred, usable.lower, usable.upper);
        const ClosedRange landing{std::max(to.x.lower, start - reach), std::min(to.x.upper, start + reach)};
        if (empty(landing)) continue;
        const double land = clamp(aim.x, landing.lower, landing.upper);
        if (!(std::hypot(land - start, dy) > 12 * s)) continue;
        const double off = std::fabs(start - at);
        // The shortest walk to a take-off wins; on a tie the stretch further left stays.
        if (best && !(off < bestOff)) continue;
        bestOff = off;
        const Crossing crossing{to.w, to.edge, start, from.y, v, Point{land, to.y}, arc};
        // The price is the walk, a fixed 84 s and 0.6 per point climbed: a walk of 30 and a climb
        // of 55 at scale 1 add 30 + 84 + 33 = 147. The leap's own length is not priced.
        best = Move{RouteStep{RouteStep::Jump{crossing}}, land, cost + off + 84 * s + 0.6 * v};
    }
    return best;
}

// A climb from a window's bottom edge up its side to its top edge.
std::optional<Move> climb(const Terrain& t, const Rim& from, double at, double cost, const Rim& to) {
    const double height = from.w.frame.height();
    const ClosedRange overlap = intersect(from.x, to.x);
    std::optional<double> x;
    // Passing the full height as rise demands a stretch free of windows in front all the way up
    // the side.
    for (const ClosedRange& free : t.visibleRims(from.w, Footing::lower, height, 0)) {
        const ClosedRange usable = intersect(free, overlap);
        if (empty(usable)) continue;
        const double candidate = clamp(at, usable.lower, usable.upper);
        if (!x || std::fabs(candidate - at) < std::fabs(*x - at)) x = candidate;
    }
    if (!x) return std::nullopt;
    return Move{RouteStep{RouteStep::Climb{*x}}, *x, cost + std::fabs(*x - at) + 1.1 * height};
}

}  // namespace

std::optional<RouteStep> Terrain::route(const Stand& from, const Ledge& to, Point aim,
                                        const std::vector<std::uint32_t>& visited, bool fromDock) const {
    if (!from.focus) return std::nullopt;
    std::vector<Rim> rims;
    for (const Ledge& w : windows) {
        // Visited windows give no rims, so the pet is not led back to them; if the target is among
        // them there is no route.
        if (std::find(visited.begin(), visited.end(), w.id) != visited.end()) continue;
        for (const Footing edge : {Footing::lower, Footing::upper}) {
            std::vector<ClosedRange> ranges = visibleRims(w, edge, 0, 0);
            if (w.id == to.id) {
                const auto hit = std::find_if(ranges.begin(), ranges.end(),
                                              [&](const ClosedRange& r) { return r.contains(aim.x); });
                // When aim lies over a visible stretch of the target, that edge's other stretches
                // are dropped as goals; otherwise all of them stay.
                if (hit != ranges.end()) ranges = {*hit};
            }
            for (const ClosedRange& r : ranges) rims.push_back(Rim{w, edge, r, edgeHeight(edge, w)});
        }
    }
    if (std::none_of(rims.begin(), rims.end(), [&](const Rim& r) { return r.w.id == to.id; })) return std::nullopt;

    std::vector<Path> open;
    if (fromDock) {
        for (std::size_t i = 0; i < rims.size(); ++i) {
            const Rim& rim = rims[i];
            if (rim.edge != Footing::lower || !boardable(rim.w)) continue;
            const double at = clamp(from.center.x, rim.x.lower, rim.x.upper);
            const double cost = std::fabs(at - from.center.x) + 0.65 * std::max(0.0, rim.y - dockY());
            open.push_back(Path{i, at, cost, RouteStep{RouteStep::Board{rim.w, at}}});
        }
    } else {
        // A shelf is not a window edge, so the pet's spot becomes a stretch of zero width. Only
        // leaps lead away from it, because climb needs a lower edge.
        if (from.footing == Footing::shelf)
            rims.push_back(Rim{*from.focus, Footing::shelf, {from.center.x, from.center.x}, from.center.y});
        const auto start = std::find_if(rims.begin(), rims.end(), [&](const Rim& r) {
            return r.w.id == from.focus->id && r.edge == from.footing && r.x.contains(from.center.x);
        });
        if (start != rims.end())
            open.push_back(Path{static_cast<std::size_t>(start - rims.begin()), from.center.x, 0, std::nullopt});
    }
    if (open.empty()) return std::nullopt;

    std::vector<double> best(rims.size(), kInfinity);
    for (const Path& p : open) best[p.index] = p.cost;
    double bestTarget = kInfinity;
    std::optional<RouteStep> result;
    while (!open.empty()) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < open.size(); ++i) {
            if (open[i].cost < open[pick].cost) pick = i;
        }
        const Path node = open[pick];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
        // Steps never lower the cost, so once the cheapest open entry reaches the best target
        // cost, nothing left can improve on it.
        if (node.cost >= bestTarget) break;
        // Entries are not removed when a cheaper path to the same rim turns up; the outdated ones
        // are skipped here.
        if (node.cost > best[node.index]) continue;
        const Rim& rim = rims[node.index];
        if (rim.w.id == to.id) {
            // Adds the remaining walk to aim and a small charge for height: cost 100, 40 points to
            // walk and 50 of height difference make 100 + 40 + 6 = 146.
            const double targetCost = node.cost + std::fabs(clamp(aim.x, rim.x.lower, rim.x.upper) - node.at) +
                                      0.12 * std::fabs(rim.y - aim.y);
            // A pet already on the target's rim has no first step, so the result stays empty.
            if (targetCost < bestTarget) result = node.first;
            bestTarget = std::min(bestTarget, targetCost);
            continue;
        }
        for (std::size_t k = 0; k < rims.size(); ++k) {
            if (!(best[k] > node.cost)) continue;
            std::optional<Move> move;
            if (rims[k].w.id != rim.w.id) {
                move = jump(*this, rim, node.at, node.cost, rims[k], aim);
            } else if (rims[k].edge == Footing::upper && rim.edge == Footing::lower) {
                move = climb(*this, rim, node.at, node.cost, rims[k]);
            }
            if (!move || !(move->cost < best[k] && move->cost < bestTarget)) continue;
            best[k] = move->cost;
            // The first step is set on leaving the start and then carried along unchanged, which
            // is how the result can be read off at the target.
            open.push_back(Path{k, move->at, move->cost, node.first ? node.first : std::optional(move->step)});
        }
    }
    return result;
}

}  // namespace quillbox
