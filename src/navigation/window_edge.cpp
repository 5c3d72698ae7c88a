/*
 * Filters the platform's window list down to usable ledges and converts their frames to
 * coordinates with y up, keeping the front-to-back order. sampleStack feeds it from a source and
 * falls back on the previous ledges when there is nothing to sample.
 */
#include "navigation/window_edge.h"

#include <unistd.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace quillbox::WindowEdge {

namespace {

bool finite(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.maxX()) &&
           std::isfinite(r.maxY());
}

}  // namespace

std::vector<Ledge> stack(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop,
                         std::int64_t ownPid) {
    std::vector<Ledge> result;
    std::unordered_set<std::uint32_t> accepted;
    accepted.reserve(in.size());
    for (const WindowInfo& entry : in) {
        // A window without a known owner stays: many X clients never say who they are, and
        // our own windows are recognised by the source whatever they carry.
        if (entry.ownerPid) {
            const std::int64_t pid = *entry.ownerPid;
            if (pid < std::numeric_limits<std::int32_t>::min() ||
                pid > std::numeric_limits<std::int32_t>::max() || pid == ownPid)
                continue;
        }
        // A missing layer, alpha, number or bounds drops the entry, whereas a missing on-screen
        // flag lets it through.
        if (!entry.layer || *entry.layer != 0) continue;
        if (entry.isOnscreen && !*entry.isOnscreen) continue;
        if (!entry.alpha || !std::isfinite(*entry.alpha) || !(*entry.alpha > 0)) continue;
        if (!entry.number || *entry.number <= 0 || *entry.number > std::numeric_limits<std::uint32_t>::max())
            continue;
        const auto number = static_cast<std::uint32_t>(*entry.number);
        if (!entry.bounds) continue;
        const Rect bounds = *entry.bounds;
        if (!(bounds.width() > 1) || !(bounds.height() > 1)) continue;
        // Flips y about the primary screen's top: with primaryTop 900, a window 100 down and 300
        // high has its bottom at 900 - 400 = 500 and its top at 800.
        const Rect frame(bounds.minX(), primaryTop - bounds.maxY(), bounds.width(), bounds.height());
        if (!finite(frame)) continue;
        if (!frame.intersects(on)) continue;
        // For a repeated number the frontmost entry wins. This test comes last so that a rejected
        // entry does not use up its number.
        if (!accepted.insert(number).second) continue;
        result.push_back(Ledge{number, frame});
    }
    return result;
}

std::vector<Ledge> stack(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop) {
    return stack(in, on, primaryTop, static_cast<std::int64_t>(::getpid()));
}

std::optional<Ledge> front(const std::vector<WindowInfo>& in, const Rect& on, double primaryTop) {
    std::vector<Ledge> ledges = stack(in, on, primaryTop);
    if (ledges.empty()) return std::nullopt;
    return ledges.front();
}

std::vector<Ledge> sampleStack(WindowListSource& source, const Rect& on, const std::vector<Ledge>& keeping) {
    const std::optional<double> top = source.primaryTop();
    if (!top) return keeping;
    std::optional<std::vector<WindowInfo>> list = source.windowList();
    if (!list) return keeping;
    // An empty list gives an empty result here; only a missing one keeps the old ledges.
    return stack(*list, on, *top);
}

}  // namespace quillbox::WindowEdge
