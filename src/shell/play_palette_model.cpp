/*
 * Places a palette of three toy and food choices above or below the pet, animates it and draws it.
 * Presenting it fixes the position and restarts the animation; each tick then moves the fade,
 * reveal and warmth values on from the clock and the pointer, and reports whether a redraw is due.
 * A press marks a choice, and a release on the same choice hides the palette and returns its tag.
 * Global points have y up, while the layout inside the palette has y down from its top edge. The
 * drawing functions work only from the choice and arc values they are given.
 */
#include "shell/play_palette_model.h"

#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "model/math.h"

namespace quillbox {

namespace {

using Food = PetSkin::Playbook::Food;
using Roll = PetSkin::Playbook::Roll;
using Air = PetSkin::Playbook::Air;

// The outer two choices start a little after the middle one.
double revealDelay(int tag) { return tag == 1 ? 0 : 0.045; }

}  // namespace

// The target grows from 25.5 by up to 3.75 as the choice warms, so a pointer resting near the edge
// does not flicker in and out.
double PlayPaletteModel::Choice::hitRadius() const { return 25.5 + 3.75 * ease(warmth); }

bool PlayPaletteModel::Choice::hits(Point inPalette) const {
    const Point q = inPalette - frame.origin;
    return length(q - centre()) <= hitRadius();
}

PlayPaletteModel::Placement PlayPaletteModel::place(const Rect& anchor, const Rect& screen) {
    const Rect& a = anchor;
    const Rect& s = screen;
    double x = std::round(a.midX() - width / 2);
    x = clamp(x, s.minX(), s.maxX() - width);
    // How far the anchor's middle lies from the palette's middle: at most half a point from
    // rounding, more when a screen edge pushed the palette aside.
    const double shift = a.midX() - x - width / 2;
    // The palette laps over the anchor, less so the further it was pushed aside. An anchor 120
    // wide gives 38, or 28 at a shift of 10; from a width of 168 the base stays at 42.
    const double overlap = std::max(0.0, std::min(a.width() / 12 + 28, 42.0) - std::fabs(shift));
    const bool fitsAbove = s.maxY() >= a.maxY() + height - overlap;
    const bool roomier = s.maxY() - a.maxY() >= a.minY() - s.minY();
    // When it does not fit above, it still goes there if the room above is at least that below;
    // the clamp then pushes it back onto the screen.
    const bool above = fitsAbove || roomier;
    double y = above ? a.maxY() - overlap : a.minY() - height + std::max(overlap - 12, 0.0);
    y = std::round(y);
    y = clamp(y, s.minY(), s.maxY() - height);
    return Placement{{x, y}, above, shift};
}

std::string_view PlayPaletteModel::title(int tag, const PetSkin::Playbook& book) {
    switch (tag) {
        case 0:
            switch (book.food) {
                case Food::fish: return "放小鱼";
                case Food::biscuit: return "放饼干";
                case Food::banana: return "放香蕉";
                case Food::kibble: return "放食物";
            }
            break;
        case 1:
            switch (book.roll) {
                case Roll::yarn: return "抛毛线球";
                case Roll::ball: return "抛弹力球";
                case Roll::chestnut: return "抛栗子";
            }
            break;
        case 2:
            switch (book.air) {
                case Air::leaf: return "接树叶";
                case Air::bubbles: return "泡泡";
            }
            break;
        default:
            break;
    }
    return "";
}

PlayPaletteModel::PlayPaletteModel() {
    // Tags double as indexes into choices_, which press and release rely on.
    for (int tag = 0; tag < 3; ++tag) choices_[static_cast<std::size_t>(tag)].tag = tag;
}

bool PlayPaletteModel::setBook(const PetSkin::Playbook& book) {
    if (book == book_) return false;
    book_ = book;
    for (Choice& c : choices_) c.book = book;
    return true;
}

void PlayPaletteModel::layout() {
    for (Choice& c : choices_) {
        c.above = arc_.above;
        const double centre = (c.tag - 1) * 60 + width / 2;
        // The three sit in an arch 60 apart. Above the pet the middle one has its top at 0 and the
        // outer ones at 27; below the pet this is mirrored, with the middle one lowest.
        const double d = c.tag == 1 ? 61 : 88;
        const double top = arc_.above ? d - 61 : height - d - 34;
        c.frame = Rect(centre - 39, top, choiceWidth, choiceHeight);
    }
}

PlayPaletteModel::Presented PlayPaletteModel::present(const Rect& anchor, const Rect& screen, double now,
                                                      bool reducedMotion, Point pointer) {
    const Placement p = place(anchor, screen);
    Presented done;
    origin_ = p.origin;
    if (!visible_ || p.above != arc_.above || p.shift != arc_.shift) {
        arc_.above = p.above;
        arc_.shift = p.shift;
        layout();
        done.relaidOut = true;
    }
    // A palette already showing only follows its anchor: the animation, a pressed choice and the
    // reduced-motion setting carry on unchanged.
    if (visible_) return done;
    reducedMotion_ = reducedMotion;
    opened_ = previous_ = now;
    arc_.fade = 0;
    for (Choice& c : choices_) {
        c.pressed = false;
        c.reveal = 0;
        c.warmth = 0;
    }
    // The first tick needs the new origin and layout for its hit tests. Age and time step are both
    // 0, so everything starts hidden and cold, unless reduced motion jumps straight to the end
    // values.
    done.active = tick(now, pointer).active;
    visible_ = true;
    done.shown = true;
    return done;
}

Point PlayPaletteModel::local(Point global) const { return {global.x - origin_.x, origin_.y + height - global.y}; }

PlayPaletteModel::Step PlayPaletteModel::tick(double now, Point pointer) {
    Step step;
    const double age = now - opened_;
    const double dt = now - previous_;
    previous_ = now;
    const Point p = local(pointer);
    const double fade = reducedMotion_ ? 1 : ease(age / fadeTime);
    if (fade != arc_.fade) {
        arc_.fade = fade;
        step.redraw = true;
    }
    const double warmStep = dt / warmTime;
    for (Choice& c : choices_) {
        // Tested with the warmth of the previous tick, before this one changes it.
        const bool inside = c.hits(p);
        if (inside || c.pressed) step.active = true;
        const double reveal = reducedMotion_ ? 1 : clamp((age - revealDelay(c.tag)) / revealTime, 0, 1);
        const double g = reducedMotion_ ? 1 : warmStep;
        // Warmth rises and falls at the same rate: half of warmTime inside takes a cold choice to
        // 0.5. With reduced motion the step is 1, so it switches at once.
        const double warmth = inside ? clamp(c.warmth + g, 0, 1) : clamp(c.warmth - g, 0, 1);
        if (reveal != c.reveal || warmth != c.warmth) {
            c.reveal = reveal;
            c.warmth = warmth;
            step.redraw = true;
        }
    }
    return step;
}

std::optional<int> PlayPaletteModel::hit(Point inPalette) const {
    for (auto it = choices_.rbegin(); it != choices_.rend(); ++it)
        if (it->hits(inPalette)) return it->tag;
    return std::nullopt;
}

bool PlayPaletteModel::press(Point inPalette) {
    const auto tag = hit(inPalette);
    if (!tag) return false;
    choices_[static_cast<std::size_t>(*tag)].pressed = true;
    return true;
}

std::optional<int> PlayPaletteModel::release(int tag, Point inPalette) {
    if (tag < 0 || tag > 2) return std::nullopt;
    Choice& c = choices_[static_cast<std::size_t>(tag)];
    if (!c.pressed) return std::nullopt;
    // Cleared before the position is tested, so letting go outside cancels the press and leaves
    // the palette open.
    c.pressed = false;
    if (!c.hits(inPalette)) return std::nullopt;
    return choose(tag);
}

std::optional<int> PlayPaletteModel::choose(int tag) {
    // One showing yields at most one choice, as the first one hides the palette.
    if (!visible_) return std::nullopt;
    dismiss();
    return tag;
}

void PlayPaletteModel::dismiss() { visible_ = false; }

// ---- Drawing

void drawChoice(Canvas& g, const PlayPaletteModel::Choice& choice) {
    if (!(choice.reveal > 0)) return;
    const Art art(g);
    const double w = ease(choice.warmth);
    // A damped swing of about one turn. At reveal 0 the size factor is 0.54 and the lift 8; at
    // 0.5, c is about -0.125, which overshoots to a size of 1.06; at 1 both have settled.
    const double k = std::pow(1 - choice.reveal, 3);
    const double c = k * std::cos(6.3 * choice.reveal);
    const double lift = 8 * c - 2 * w;
    const double dy = choice.above ? lift : -lift;
    const double s = (1 + 0.075 * w) * (0.54 + 0.46 * (1 - c)) * (choice.pressed ? 0.89 : 1);
    const Point centre = choice.centre();
    const PetSkin::Playbook& book = choice.book;

    CanvasSave saved(g);
    g.setAlpha(ease(3 * choice.reveal));
    // The layer fades the finished button as a whole; without it the stacked ovals would show
    // through one another.
    g.beginTransparencyLayer();
    art.local(centre.x, centre.y + dy, 0, s, s, [&] {
        art.oval(0, 1.4, 25.4, 25.4, 0xFFFFFF);
        art.oval(0, 0, 25.4, 25.4, 0xFFFFFF);
        art.oval(0, 1.4, 24, 24, 0x2A2027);
        art.oval(0, 0, 24, 24, 0x2A2027);
        art.oval(0, 0, 22.3, 22.3, 0xFFFBEF);
        {
            // The scope ends the glow's alpha before the icon is drawn; otherwise a cold choice,
            // with w at 0, would lose its icon.
            CanvasSave glow(g);
            g.setAlpha(w);
            art.oval(0, 0, 22.3, 22.3, 0xFFDF78);
        }
        double dx = 0;
        double t = 1;
        switch (choice.tag) {
            case 0: t = 0.61; break;
            case 1:
                dx = book.roll == Roll::yarn ? -1.8 : 0;
                t = book.roll == Roll::yarn ? 0.62 : 0.71;
                break;
            default: t = book.air == Air::leaf ? 0.72 : 0.64; break;
        }
        art.local(dx, 0, 0, t, t, [&] {
            // Puts the point (32, 32) of the icon's drawing at the button's centre.
            art.local(-32, -32, [&] {
                switch (choice.tag) {
                    case 0: art.meal(book.food, 0, 1); break;
                    case 1: art.rolling(book.roll, 0.87 * w - 0.2); break;
                    default:
                        if (book.air == Air::leaf)
                            art.leaf(0.4 * w - 0.09);
                        else
                            art.bubble(0.72 * w);
                        break;
                }
            });
        });
    });
    g.endTransparencyLayer();
}

// Cold, the label is centred at 18 above the pet and 77 below it; warmth moves it up to 3 further
// from the button.
double labelCentreY(const PlayPaletteModel::Choice& choice) {
    const double rise = 43 + 3 * ease(choice.warmth);
    return choice.above ? 61 - rise : 34 + rise;
}

namespace {

double leanOf(const PlayPaletteModel::Arc& arc) { return clamp(arc.shift, -60, 60); }
double dropOf(double lean) { return 8 * ease(std::fabs(lean) / 60); }

}  // namespace

// Repeats the positions used in drawArc, so the two must change together. A lean of 30 puts the
// dots 13.8 and 15.1 right of the middle.
std::array<Point, 2> dotCentres(const PlayPaletteModel::Arc& arc) {
    const double s = leanOf(arc);
    const double b = dropOf(s);
    const double mid = PlayPaletteModel::width / 2;
    const auto y = [&](double v) { return arc.above ? v : PlayPaletteModel::height - v; };
    return {Point{mid + 0.36 * s + 3, y(100 + b)}, Point{mid + 0.57 * s - 2, y(113 + b)}};
}

void drawArc(Canvas& g, const PlayPaletteModel::Arc& arc) {
    const Art art(g);
    const double s = leanOf(arc);
    const double b = dropOf(s);
    const double mid = PlayPaletteModel::width / 2;
    // Below the pet the drawing is flipped about the bottom edge, which matches height - v in
    // dotCentres.
    art.local(mid, arc.above ? 0 : PlayPaletteModel::height, 0, 1, arc.above ? 1 : -1, [&] {
        g.setAlpha(arc.fade);
        const double x1 = 0.36 * s + 3, y1 = 100 + b;
        art.oval(x1, y1, 6.6, 6.6, 0xFFFFFF);
        art.oval(x1, y1, 5.8, 5.8, 0x2E2031);
        art.oval(x1, y1, 4.3, 4.3, 0xFFF9E8);
        const double x2 = 0.57 * s - 2, y2 = 113 + b;
        art.oval(x2, y2, 4.7, 4.7, 0xFFFFFF);
        art.oval(x2, y2, 3.9, 3.9, 0x2E2031);
        art.oval(x2, y2, 2.4, 2.4, 0xFFF9E8);
    });
}

}  // namespace quillbox
