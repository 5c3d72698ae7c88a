// Coat patches of a pet from a pet file: flat patches per view, cross-faded between views,
// and the back pattern (portraits, rear partners and patches wrapped over the back).
#include <algorithm>

#include "art/art.h"
#include "art/back_surface.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "art/smooth_patch.h"
#include "model/math.h"

namespace quillbox {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool onlySide(const PetSkin::Patch& patch) {
    return patch.views && patch.views->size() == 1 && patch.views->front() == "side";
}

// The smooth outline of a flat patch in its design square (0...100 each way), made once and
// kept: every frame paints the same few patches, only placed anew. Kept per drawing thread, the
// most recently made last.
Path designOutline(const PetSkin::Patch& patch) {
    struct Kept {
        std::vector<Point> points;
        Path outline;
    };
    thread_local std::vector<Kept> kept;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->points == patch.points) return it->outline;
    if (kept.size() >= 64) kept.erase(kept.begin());
    kept.push_back({patch.points, smoothPatch(patch.points)});
    return kept.back().outline;
}

}  // namespace

void Art::backSurface(const PetSkin::Patch& patch, const Rect& rect, double turn, double back) const {
    const BackSurface w = BackSurface::weights(turn, back);
    const std::size_t n = patch.points.size();
    std::vector<Point> mapped(n);
    std::vector<double> ridge(n);
    Path path;
    for (const double m : {-1.0, 1.0}) {
        for (std::size_t i = 0; i < n; ++i) {
            const Point q = patch.points[i];
            const Point u = w.map(q, m);
            mapped[i] = {rect.minX() + u.x * rect.width(), rect.minY() + u.y * rect.height()};
            ridge[i] = q.y == 0 ? 0 : 1;
        }
        // Each half is wound clockwise by its own area, so that both always wind the same way:
        // where they meet on the spine the fill closes without an antialiased seam, and where
        // they fold over each other (nearly end-on views) the overlap stays filled instead of
        // cancelling. The outline of the points taken backwards is the same outline run the
        // other way.
        if (smoothPatchArea(mapped, &ridge) < 0) {
            std::reverse(mapped.begin(), mapped.end());
            std::reverse(ridge.begin(), ridge.end());
        }
        path.addPath(smoothPatch(mapped, &ridge));
    }
    g.setFillColor(color(patch.color));
    g.fillPath(path);
}

void Art::markings(const PetSkin& skin, const std::string& zone, const Rect& rect, const PetViewWeights& view,
                   double turn, const std::vector<std::string>* garment) const {
    const bool body = zone == "body";
    const PetSkin::BackPattern& pattern = skin.backPaint;
    const bool withBack = body && !pattern.surface.empty();
    std::vector<const PetSkin::Patch*> patches;
    if (body) {
        if (skin.bodyPaint.empty() && pattern.surface.empty()) return;
        for (const auto& patch : skin.bodyPaint) patches.push_back(&patch);
    } else {
        for (const auto& patch : skin.patches)
            if (patch.zone == zone) patches.push_back(&patch);
        if (patches.empty()) return;
    }

    // The outline is affine like the curves it is made of: its design outline placed in rect
    // (mirrored for side patches on the other side) is the outline of the placed points.
    auto flat = [&](const PetSkin::Patch& patch) {
        const bool mirror = turn > 0 && onlySide(patch);
        CanvasSave saved(g);
        g.translate(mirror ? rect.maxX() : rect.minX(), rect.minY());
        g.scale((mirror ? -rect.width() : rect.width()) / 100, rect.height() / 100);
        g.setFillColor(color(patch.color));
        g.fillPath(designOutline(patch));
    };

    auto shows = [&](const PetSkin::Patch& patch, const std::string& name) {
        return patch.views ? contains(*patch.views, name) : !(patch.zone == "head" && name == "back");
    };
    // The part of a view's picture that comes from the back pattern: its share r of the
    // surface (flank / front in the front view), portraits below 1, rear partners from behind.
    auto backShare = [&](const std::string& name, double weight) { return name == "front" ? view.flank / weight : 1; };
    auto draw = [&](const std::string& name, double weight) {
        if (withBack) {
            const double r = backShare(name, weight);
            if (name == "front" && r < 1) {
                CanvasSave saved(g);
                g.setAlpha(1 - r);
                for (const auto& patch : pattern.portrait) flat(patch);
            }
            if (name == "back")
                for (const auto& patch : pattern.rear) flat(patch);
            if (r > 0) {
                CanvasSave saved(g);
                g.setAlpha(r);
                for (const auto& patch : pattern.surface)
                    if (name != "back" || patch.zone == "dorsal") backSurface(patch, rect, turn, view.back);
            }
        }
        for (const PetSkin::Patch* patch : patches)
            if (shows(*patch, name)) flat(*patch);
    };

    struct Visible {
        const char* name;
        double weight;
    };
    std::vector<Visible> visible;
    for (const Visible v : {Visible{"front", view.front}, Visible{"side", view.side}, Visible{"back", view.back}})
        if (v.weight > 0 && (!garment || contains(*garment, v.name))) visible.push_back(v);
    if (visible.empty()) return;
    if (visible.size() == 1) {
        draw(visible[0].name, visible[0].weight);
        return;
    }

    // The views cross-fade by their weights as one image: each view's picture at weight / S,
    // added up, then composited normally. Views whose pictures are the same (the same patches
    // in the same order, the same share of the back pattern) add up to one picture at their
    // summed weight, and a view that paints nothing adds nothing, so only the distinct,
    // non-empty pictures take a layer of their own.
    struct Group {
        const char* name;
        double own;     // the weight of the view the picture is drawn for
        double weight;  // the summed weight of the views that show this picture
        std::vector<const PetSkin::Patch*> shown;
        // The back pattern's part: portrait alpha (0 none), rear partners, surface alpha
        // (0 none) and whether only dorsal surface patches are painted.
        double portrait = 0;
        bool rear = false;
        double surface = 0;
        bool dorsalOnly = false;
        [[nodiscard]] bool empty() const { return shown.empty() && portrait == 0 && !rear && surface == 0; }
        [[nodiscard]] bool same(const Group& o) const {
            return shown == o.shown && portrait == o.portrait && rear == o.rear && surface == o.surface &&
                   dorsalOnly == o.dorsalOnly;
        }
    };
    double sum = 0;
    std::vector<Group> groups;
    for (const Visible& v : visible) {
        sum += v.weight;
        Group group{v.name, v.weight, v.weight, {}};
        for (const PetSkin::Patch* patch : patches)
            if (shows(*patch, v.name)) group.shown.push_back(patch);
        if (withBack) {
            const std::string name = v.name;
            const double r = backShare(name, v.weight);
            if (name == "front" && r < 1 && !pattern.portrait.empty()) group.portrait = 1 - r;
            group.rear = name == "back" && !pattern.rear.empty();
            group.dorsalOnly = name == "back";
            bool anySurface = false;
            for (const auto& patch : pattern.surface)
                if (!group.dorsalOnly || patch.zone == "dorsal") anySurface = true;
            if (r > 0 && anySurface) group.surface = r;
            if (!anySurface) group.dorsalOnly = false;
        }
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.same(group); });
        if (same != groups.end()) {
            same->weight += v.weight;
            continue;
        }
        groups.push_back(std::move(group));
    }
    if (groups.size() == 1) {
        draw(groups[0].name, groups[0].own);
        return;
    }
    std::erase_if(groups, [](const Group& group) { return group.empty(); });
    if (groups.empty()) return;
    CanvasSave saved(g);
    if (groups.size() == 1) {
        const Group& only = groups[0];
        g.setAlpha(g.alpha() * only.weight / sum);
        if (only.shown.size() == 1 && only.portrait == 0 && !only.rear && only.surface == 0) {
            flat(*only.shown[0]);  // one shape: no layer needed to fade it
        } else {
            g.beginTransparencyLayer();
            draw(only.name, only.own);
            g.endTransparencyLayer();
        }
        return;
    }
    g.beginTransparencyLayer();
    for (const Group& group : groups) {
        g.setBlendMode(BlendMode::plusLighter);
        g.setAlpha(group.weight / sum);
        g.beginTransparencyLayer();
        draw(group.name, group.own);
        g.endTransparencyLayer();
    }
    g.endTransparencyLayer();
}

}  // namespace quillbox
