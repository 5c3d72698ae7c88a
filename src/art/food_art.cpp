#include "art/food_art.h"

#include <array>
#include <vector>

#include "art/line.h"
#include "model/math.h"

namespace quillbox {

namespace {

using Food = PetSkin::Playbook::Food;

// Everything left of a scalloped edge near x = edge: six bite marks down the item's right end.
Path biteMask(double edge) {
    Line mask(-35, -34);
    mask.l(edge, -34);
    for (const double y0 : {-34.0, -23.0, -12.0, -1.0, 10.0, 21.0}) mask.q(edge - 9, y0 + 5.5, edge, y0 + 11);
    mask.l(-35, 32).z();
    return mask.path;
}

}  // namespace

namespace {

Path makeOutline(Food food) {
    switch (food) {
    case Food::fish:
        return Line(-25, 0)
            .c(-22, -9, -15, -13, -7, -13)
            .q(-2, -19, 6, -18)
            .q(8, -18, 5, -11)
            .q(9, -10, 13, -5)
            .q(26, -18, 24, -9)
            .l(22, 0)
            .l(24, 10)
            .q(26, 18, 13, 5)
            .c(2, 19, -18, 18, -25, 2)
            .z()
            .path;
    case Food::banana:
        return Line(-24, 1)
            .q(0, 5, 10, -14)
            .l(9, -20)
            .q(9, -23, 15, -22)
            .l(17, -16)
            .c(30, 0, 10, 24, -13, 14)
            .q(-21, 11, -25, 5)
            .q(-27, 2, -24, 1)
            .z()
            .path;
    default: {
        const Path bone = Line(-10, -7)
                              .l(10, -7)
                              .c(14, -23, 34, -10, 22, 0)
                              .c(34, 10, 14, 23, 10, 7)
                              .l(-10, 7)
                              .c(-14, 23, -34, 10, -22, 0)
                              .c(-34, -10, -14, -23, -10, -7)
                              .z()
                              .path;
        Transform turned;
        turned.rotate(-0.32);
        return bone.transformed(turned);
    }
    }
}

constexpr int kFoods = 4;

int slot(Food food) { return static_cast<int>(food) & (kFoods - 1); }

}  // namespace

Path foodOutline(Food food) {
    // Built once per kind; a Path copy shares its data.
    static const std::array<Path, kFoods> outlines = [] {
        std::array<Path, kFoods> all;
        for (const Food f : {Food::fish, Food::banana, Food::biscuit, Food::kibble}) all[slot(f)] = makeOutline(f);
        return all;
    }();
    return outlines[slot(food)];
}

Path foodPiece(Food food, double remaining) {
    const double bites = 3 * (1 - clamp(remaining, 0, 1));
    if (!(bites > 0)) return foodOutline(food);
    return widestPiece(foodOutline(food).intersected(biteMask(32 - 17 * bites)).components());
}

// The order in which a boolean operation hands back its pieces is the library's own, so a tie
// goes by position instead: the leftmost box, then the highest.
Path widestPiece(const std::vector<Path>& pieces) {
    const Path* kept = nullptr;
    Rect best;
    for (const Path& piece : pieces) {
        if (piece.isEmpty()) continue;
        const Rect r = piece.bounds();
        const bool better = !kept || r.width() > best.width() ||
                            (r.width() == best.width() &&
                             (r.minX() < best.minX() || (r.minX() == best.minX() && r.minY() < best.minY())));
        if (better) {
            kept = &piece;
            best = r;
        }
    }
    return kept ? *kept : Path();
}

}  // namespace quillbox
