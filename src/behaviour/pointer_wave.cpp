/*
 * Feeds each pointer sample to a horizontal and a vertical swing counter and reports the first
 * gesture either completes. Disabling, jumps and pauses are handled first, since they reset the
 * counters and the latch. The horizontal counter goes first, and the vertical one does not see a
 * sample that completed a gesture there.
 */
#include "behaviour/pointer_wave.h"

#include <cmath>
#include <ostream>

#include "model/math.h"

namespace quillbox {

std::ostream& operator<<(std::ostream& out, const PointerGesture& gesture) {
    return out << (gesture.kind == PointerGesture::Kind::wave ? "wave" : "shake") << gesture.point;
}

std::optional<PointerGesture> PointerWave::Axis::sample(Point point, double now, bool vertical) {
    if (!peak || now < last || (strokes > 0 && (now - last >= 0.46 || now - start >= 1.2))) {
        *this = restart(point);
        return std::nullopt;
    }
    const double delta = vertical ? point.y - peak->y : point.x - peak->x;
    // The peak moves along with the swing, so a turn is measured from its farthest point: moving
    // right with the peak at 100, a new swing starts at 76.
    if (direction * delta > 0) {  // the swing goes on
        peak = point;
        return std::nullopt;
    }
    if (std::abs(delta) < 24) return std::nullopt;

    // A new swing from the old peak.
    if (strokes == 0) start = now;
    strokes += 1;
    const double gap = now - last;
    last = now;
    direction = delta > 0 ? 1 : -1;
    const Point turn = *peak;
    peak = point;
    // The first three swings only record their turning points; from the fourth on, the last two
    // give the middle and the height difference.
    if (strokes < 4) {
        previous = turn;
        return std::nullopt;
    }
    const Point before = previous;
    const Point mid = toward(turn, before, 0.5);
    previous = turn;
    if (gap < 0.26 && now - start <= 0.52) return PointerGesture::shake(mid);
    if (!vertical && std::abs(turn.y - before.y) < 36) return PointerGesture::wave(mid);
    return std::nullopt;
}

std::optional<PointerGesture> PointerWave::sample(Point point, double now, bool enabled) {
    if (!enabled) {
        *this = PointerWave();
        return std::nullopt;
    }
    if (prior) {
        const double d = length(point - *prior);
        if (d > 160 || now - lastMotion > 0.33) {
            // After a pause the last point still serves as a peak; after a jump it is too far
            // away, so the new point becomes the peak.
            const std::optional<Point> restart = d > 160 ? std::nullopt : prior;
            horizontal = Axis::restart(restart);
            vertical = Axis::restart(restart);
            latched = false;
        }
        if (d > 1) lastMotion = now;
    } else {
        lastMotion = now;
    }
    prior = point;
    if (latched) return std::nullopt;
    if (auto g = horizontal.sample(point, now, false)) {
        latched = true;
        return g;
    }
    auto g = vertical.sample(point, now, true);
    latched = g.has_value();
    return g;
}

}  // namespace quillbox
