// Drawing the pet, its bowl and toys into their panels, and the pet panel's click-through.
#include <cmath>

#include "art/art.h"
#include "play/meal_center.h"
#include "play/served_food_art.h"
#include "shell/desktop.h"

namespace quillbox {

using Input = platform::FloatingPanel::Input;

Point Desktop::drawCenter() const {
    const Point c = pet->displayCenter();
    return {c.x, c.y + toyRise};
}

Rect Desktop::petFrame() const { return host_.petPanel().frame(); }

void Desktop::render() {
    if (!pet) return;
    const double s = pet->scale;
    // 1. Bitmaps of the 200-unit cell and the 64-unit food box at the screen's pixels per
    // point, remade when the scale or the screen's density changes.
    const double k = host_.pixelsPerPoint();
    if (!raster || raster->scale != k * s) {
        const int side = static_cast<int>(std::floor(200 * k * s));
        raster = std::make_unique<Raster>(side, side, k * s);
        foodArt = std::make_unique<Raster>(static_cast<int>(64 * k), static_cast<int>(64 * k), k);
    }
    const double r = pet->radius();

    // 4. What to draw.
    const PetShow::Frame shown = toy ? toy->presentation(*pet, model()) : PetShow::live(*pet, model(), std::nullopt);
    visiblePose = shown.pose;
    toyRise = shown.rise;

    // 5. The panel keeps the cell centred on the draw centre, on whole points.
    const Point c = drawCenter();
    const Rect frame(std::round(c.x - r), std::round(c.y - r), 2 * r, 2 * r);
    Surface& panel = host_.petPanel();
    if (panel.frame() != frame) panel.setFrame(frame);

    // 6. The pet, shifted by what the rounding took away.
    raster->clear();
    raster->g.save();
    raster->g.translate((c.x - frame.midX()) / s, (frame.midY() - c.y) / s);
    {
        const Art art(raster->g, kind(), skin());
        art.pet(visiblePose, true);
    }
    raster->g.restore();

    // 7. Windows in front of the pet hide it where they cover it.
    for (const Ledge& cover : pet->covers()) {
        if (!cover.frame.intersects(frame)) continue;
        const Rect q = cover.frame.intersection(frame);
        raster->g.clear(Rect((q.minX() - frame.minX()) / s, (frame.maxY() - q.maxY()) / s, q.width() / s,
                             q.height() / s));
    }

    // 8.
    panel.setImage(raster->g.image());

    // 9. The bowl.
    renderBowl();

    // 10-13.
    renderProps();
    lastPaint = host_.uptime();
    updateHit(services_.pointer().location);
}

bool Desktop::hitsPet(Point p) const {
    if (!raster || !pet) return false;
    const Rect frame = petFrame();
    if (!frame.contains(p)) return false;
    const double s = pet->scale;
    return raster->visible(Point{(p.x - frame.minX()) / s, (frame.maxY() - p.y) / s});
}

void Desktop::setInput(Input input) {
    if (input_ == input) return;
    input_ = input;
    host_.petPanel().setInput(input);
}

// Where the pet is touchable, the X server tests the panel's own alpha mask (above 60, the
// threshold of hitsPet) at the moment of each click, so clicks reach painted pixels only and
// none slips through between two pointer polls; `p` is the pointer of the last poll.
void Desktop::updateHit(Point) {
    if (!pet) return;
    if (sprite.start) {
        setInput(Input::full);
    } else if (pet->crossingWindows() || visiblePose.huntReach > 0.05) {
        setInput(Input::none);
    } else {
        setInput(Input::opaque);
    }
}

}  // namespace quillbox
