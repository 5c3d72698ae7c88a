// Drawing the pet, its bowl and toys into their panels, and the pet panel's click-through.
#include <cmath>

#include "art/art.h"
#include "play/meal_center.h"
#include "play/served_food_art.h"
#include "shell/desktop.h"

namespace quillbox {

using Input = platform::FloatingPanel::Input;

namespace {

bool sameServing(const Serving& a, const Serving& b) {
    return a.foodX == b.foodX && a.centerX == b.centerX && a.foodLeft == b.foodLeft && a.t == b.t &&
           a.fruitLift == b.fruitLift && a.turn == b.turn;
}

}  // namespace

Point Desktop::drawCenter() const {
    const Point c = pet->displayCenter();
    return {c.x, c.y + toyRise};
}

Rect Desktop::petFrame() const { return host_.petPanel().frame(); }

void Desktop::render() {
    if (!pet) return;
    const double s = pet->scale;
    // Bitmaps of the 200-unit cell and the 64-unit food box at the screen's pixels per
    // point, remade when the scale or the screen's density changes.
    const double k = host_.pixelsPerPoint();
    if (!raster || raster->scale != k * s) {
        const int side = static_cast<int>(std::floor(200 * k * s));
        raster = std::make_unique<Raster>(side, side, k * s);
        foodArt = std::make_unique<Raster>(static_cast<int>(64 * k), static_cast<int>(64 * k), k);
        painted_.reset();
        servedKey_.reset();
    }
    const double r = pet->radius();

    // What to draw.
    const PetShow::Frame shown = toy ? toy->presentation(*pet, model()) : PetShow::live(*pet, model(), std::nullopt);
    visiblePose = shown.pose;
    toyRise = shown.rise;

    // The panel keeps the cell centred on the draw centre, on whole points.
    const Point c = drawCenter();
    const Rect frame(std::round(c.x - r), std::round(c.y - r), 2 * r, 2 * r);
    Surface& panel = host_.petPanel();
    if (panel.frame() != frame) panel.setFrame(frame);

    // Everything the picture depends on. A frame that would paint the same picture as the
    // last one is neither painted nor handed to the panel again.
    PetPaint& next = nextPaint_;
    next.pose = visiblePose;
    next.scale = k * s;
    next.offset = Point{(c.x - frame.midX()) / s, (frame.midY() - c.y) / s};
    next.kind = kind();
    next.cut.clear();
    for (const Ledge& cover : pet->covers()) {
        if (!cover.frame.intersects(frame)) continue;
        const Rect q = cover.frame.intersection(frame);
        next.cut.emplace_back((q.minX() - frame.minX()) / s, (frame.maxY() - q.maxY()) / s, q.width() / s,
                              q.height() / s);
    }
    next.look = library_->selectionRevision();
    const bool unchanged = painted_ && painted_->pose == next.pose && painted_->scale == next.scale &&
                           painted_->offset == next.offset && painted_->kind == next.kind &&
                           painted_->cut == next.cut && painted_->look == next.look;
    if (!unchanged) {
        // The pet, shifted by what the rounding took away.
        raster->clear();
        raster->g.save();
        raster->g.translate(next.offset.x, next.offset.y);
        {
            const Art art(raster->g, next.kind, skin());
            art.pet(visiblePose, true);
        }
        raster->g.restore();

        // Windows in front of the pet hide it where they cover it.
        for (const Rect& q : next.cut) raster->g.clear(q);

        panel.setImage(raster->g.image(), raster->g.painted());
        if (!painted_) painted_.emplace();
        std::swap(painted_->pose, next.pose);
        std::swap(painted_->cut, next.cut);
        painted_->scale = next.scale;
        painted_->offset = next.offset;
        painted_->kind = next.kind;
        painted_->look = next.look;
    }

    renderBowl();
    renderProps();
    // Moves that no new picture carried go out now, in one write.
    for (Surface* surface : {&panel, &host_.bowlPanel(), &host_.propsPanel()}) surface->send();
    lastPaint = host_.uptime();
    updateHit();
}

// The bowl beside the pet, drawn again only when what it shows has changed: the food, how
// much is left, where it stands and which way the pet faces. The food pictures do not move
// with the clock, so the clock is left out.
void Desktop::renderBowl() {
    Surface& bowl = host_.bowlPanel();
    const auto food = book().food;
    const auto m = mealCenter(*pet, food);
    if (!m) {
        if (bowl.visible()) bowl.orderOut();
        return;
    }
    const double s = pet->scale;
    const double side = 64 * s;
    const Rect bowlFrame(std::round(m->x - side / 2), std::round(m->y - side / 2), side, side);
    if (bowl.frame() != bowlFrame) bowl.setFrame(bowlFrame);
    Serving serving = servingOf(*pet);
    serving.t = 0;
    const std::uint64_t look = library_->selectionRevision();
    const bool unchanged = servedKey_ && servedKey_->food == food && sameServing(servedKey_->serving, serving) &&
                           servedKey_->look == look;
    if (!unchanged) {
        foodArt->clear();
        {
            const Art art(foodArt->g, PetKind::blackCat, skin());
            serve(art, food, *pet);
        }
        bowl.setImage(foodArt->g.image(), foodArt->g.painted());
        servedKey_ = ServedKey{food, serving, look};
    }
    if (!bowl.visible()) bowl.orderFront();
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
// none slips through between two pointer polls.
void Desktop::updateHit() {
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
