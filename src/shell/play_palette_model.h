// The food and toy palette beside the pet, without the toolkit: where it opens, how its
// three round choices reveal themselves and warm up under the pointer, which press picks
// which choice, and how each choice and the two dots are drawn. The Qt panel around it
// only shows the pictures, moves the panel and feeds it the pointer and the clock.
//
// Coordinates: placement works in global points (y up); everything inside the palette is
// in the palette's own flipped frame (origin at its top left, y down), 198 x 139 points.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "art/canvas.h"
#include "model/geometry.h"
#include "model/pet_skin.h"

namespace quillbox {

class PlayPaletteModel {
public:
    static constexpr double width = 198;
    static constexpr double height = 139;
    static constexpr double choiceWidth = 78;
    static constexpr double choiceHeight = 95;
    static constexpr double revealTime = 0.28;
    static constexpr double fadeTime = 0.18;
    static constexpr double warmTime = 0.095;

    // One round choice; tag 0 food, 1 rolling toy, 2 air toy.
    struct Choice {
        int tag = 0;
        PetSkin::Playbook book = PetSkin::Playbook(PetSkin::Species::cat);
        bool above = true;
        bool pressed = false;
        double reveal = 0;
        double warmth = 0;
        Rect frame;  // in the palette, flipped

        // The circle's centre in the choice's own frame.
        [[nodiscard]] Point centre() const { return above ? Point{39, 61} : Point{39, 34}; }
        [[nodiscard]] double hitRadius() const;
        // Whether a point in the palette's frame lies on the circle.
        [[nodiscard]] bool hits(Point inPalette) const;
    };

    // The content under the choices: the two dots that lead toward the pet.
    struct Arc {
        bool above = true;
        double shift = 0;  // how far the pet's centre lies right of the palette's centre
        double fade = 0;
    };

    // Where a palette opens for a pet panel `anchor` inside the screen area `screen`.
    struct Placement {
        Point origin;  // bottom left, global
        bool above = true;
        double shift = 0;
    };
    [[nodiscard]] static Placement place(const Rect& anchor, const Rect& screen);

    // The label of a choice for a playbook.
    [[nodiscard]] static std::string_view title(int tag, const PetSkin::Playbook& book);

    PlayPaletteModel();

    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] Rect frame() const { return Rect(origin_, Size{width, height}); }
    [[nodiscard]] const std::array<Choice, 3>& choices() const { return choices_; }
    [[nodiscard]] const Arc& arc() const { return arc_; }
    [[nodiscard]] const PetSkin::Playbook& book() const { return book_; }
    [[nodiscard]] bool reducedMotion() const { return reducedMotion_; }

    // True when the playbook differs and the choices were re-labelled.
    bool setBook(const PetSkin::Playbook& book);

    // What opening did. `shown`: the palette was hidden and now begins a showing (the
    // panel comes to the front and the animation starts); otherwise it was only moved.
    struct Presented {
        bool shown = false;
        bool relaidOut = false;
        bool active = false;  // after the first step of a showing
    };
    // Places the palette; a hidden palette also begins a showing at `now` (uptime) and
    // takes its first animation step with the pointer at `pointer` (global).
    Presented present(const Rect& anchor, const Rect& screen, double now, bool reducedMotion, Point pointer);

    // One animation step at `now` with the pointer at `pointer` (global).
    struct Step {
        bool redraw = false;
        bool active = false;  // the pointer is on a choice or a choice is pressed
    };
    Step tick(double now, Point pointer);

    // A global point in the palette's flipped frame.
    [[nodiscard]] Point local(Point global) const;

    // The front-most choice whose circle holds the point (palette frame), if any.
    [[nodiscard]] std::optional<int> hit(Point inPalette) const;
    // A press: marks the choice under the point; false when the point is on no circle
    // (the press belongs to what lies behind).
    bool press(Point inPalette);
    // A release after a press on `tag`: the chosen tag when it ends on that choice's
    // circle and the palette was visible (it is then dismissed), else nothing.
    std::optional<int> release(int tag, Point inPalette);
    // A choice's action: dismisses a visible palette and gives the tag; nothing when hidden.
    std::optional<int> choose(int tag);
    void dismiss();

private:
    void layout();

    std::array<Choice, 3> choices_;
    Arc arc_;
    Point origin_;
    bool visible_ = false;
    double opened_ = 0;
    double previous_ = 0;
    bool reducedMotion_ = false;
    PetSkin::Playbook book_ = PetSkin::Playbook(PetSkin::Species::cat);
};

// Drawing, display-free: both draw into a canvas whose frame is the view's own (flipped).

// The disc and the item of one choice, in its 78 x 95 frame; nothing while unrevealed.
// The label is drawn by the toolkit (it needs fonts); labelCentreY gives where.
void drawChoice(Canvas& g, const PlayPaletteModel::Choice& choice);
// The vertical centre of a warm choice's label in the choice's frame.
double labelCentreY(const PlayPaletteModel::Choice& choice);
// The two dots of the arc in the 198 x 139 palette.
void drawArc(Canvas& g, const PlayPaletteModel::Arc& arc);
// Where the two dots' centres lie in the palette's frame.
std::array<Point, 2> dotCentres(const PlayPaletteModel::Arc& arc);

}  // namespace quillbox
