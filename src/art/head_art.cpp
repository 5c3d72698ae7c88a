// The painted head of a pet from a pet file, in its head frame: the coat-filled crown, the
// head patches, the ears and the face (the monkey paints its own head).
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "art/line.h"
#include "art/pet_view_weights.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

namespace {
constexpr int kInnerEar = 0xFFB19E;
}

// Draws the right ear only; the caller mirrors the frame for the left one. The fills run far past
// the ear and rely on the clip to the crown to trim them.
void Art::ears(const PetSkin& skin, double lift, double e, double headBack) const {
    const std::optional<int> fillColor = skin.ears;
    const int line = PetSkin::contrast(skin.ears ? *skin.ears : skin.coat);
    const std::string& style = skin.earStyle;
    if (style == "floppy") {
        const double x = 7 * e + 35, y = 15 * e + 10 + lift;
        if (fillColor) fill(Line(35, -28).c(x + 4, -13, 39, y - 7, 28, y + 6).l(74, 45).l(74, -38).z(), *fillColor);
        stroke(Line(x, -4).c(x + 1, lift + 10, x - 3, y - 2, 30, y), line, 1.6);
        return;
    }
    if (style == "folded") {
        const double x = 13 * e + 31;
        // One curve serves as the patch's lower edge and as the crease, so the two stay together
        // as the lift changes.
        auto fold = [&] { return Line(19, -25).c(29, -21, x - 11, lift - 7, x, lift - 8); };
        if (fillColor) fill(fold().l(x + 2, -36).l(19, -36).z(), *fillColor);
        CanvasSave saved(g);
        g.setAlpha(1 - headBack);
        stroke(fold(), line, 1.9);
        return;
    }
    // A tall ear needs a patch reaching up to -74 instead of -46, or its tip would keep the coat
    // colour. A scale of exactly 1 counts as short.
    const bool tall = style == "tufted" || e > 1;
    const double o = tall ? 55 : 48, t = tall ? -74 : -46;
    if (fillColor) fill(Line(12, -26).q(32, -14, 44, -8).l(o, t).l(9, t).z(), *fillColor);
    CanvasSave saved(g);
    // Set after the patch is filled: the inner ear fades as the head goes back, while the ear
    // keeps its colour.
    g.setAlpha(1 - headBack);
    if (style == "round") {
        oval(30, lift - 3 * e - 19, 6.3 * e, 5.7 * e, kInnerEar);
    } else {
        const double y = lift - 10 * e - 21;
        fill(Line(22, -23).q(7 * e + 21, y, 7 * e + 24, y).q(7 * e + 27, -24, 5 * e + 28, -18).q(29, -21, 22, -23).z(),
             kInnerEar);
    }
}

void Art::paintHead(const PetSkin& skin, const Pose& p, const Path& crown, double l, double h, double headBack,
                    const PetViewWeights& view) const {
    CanvasSave saved(g);
    g.setFillColor(color(skin.coat));
    g.fillPath(crown);
    g.clip(crown);
    if (skin.species == PetSkin::Species::monkey) {
        monkeyHead(skin, p, l, h, headBack);
        return;
    }
    const double m = skin.earStyle == "floppy" ? 110 : 88;
    // The box's bottom stays at 34 whatever the crown: a top of -55 gives a height of 89, and a
    // low crown still gets 74.
    const double c = std::min(crown.bounds().minY(), -40.0);
    markings(skin, "head", Rect(-m / 2, c, m, 34 - c), view, 0, nullptr);
    // Each ear has its own lift: l for the mirrored side, h for the other.
    local(0, 0, 0, -1, 1, [&] { ears(skin, l, skin.earScale, headBack); });
    local(0, 0, 0, 1, 1, [&] { ears(skin, h, skin.earScale, headBack); });
    if (skin.kind() == PetKind::whiteDog) {
        dogFace(p);
    } else if (headBack < 1) {
        local(0, 0, 0, 1, 1, [&] {
            // The face is opaque up to headBack 0.66 and fades out by 1, where it is skipped
            // altogether.
            g.setAlpha(1 - ease((headBack - 0.66) / 0.34));
            catFace(p, headBack);
        });
    }
}

}  // namespace quillbox
