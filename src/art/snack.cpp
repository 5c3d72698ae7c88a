// The kibble bowl.
#include "art/art.h"
#include "art/line.h"
#include "model/math.h"

namespace quillbox {

// The first parameter is ignored; only the share of food left shapes the drawing. The order of
// painting matters: the bowl goes over the pieces and hides their lower parts.
void Art::snack(double, double remaining) const {
    local(32, 32, [&] {
        ovalIn(Rect(-23, -8, 46, 10), ink);
        // Pieces 0 and 1 slide to the middle as remaining falls from 0.68 to 0.33, where piece 1
        // has just vanished (3 * 0.33 - 1 is below 0), so the last piece lies centred.
        const double e = ease((remaining - 0.33) / 0.35);
        const double spread[] = {-10, 10, 0};
        for (int i = 0; i < 3; ++i) {
            const double c = ease(3 * remaining - i);  // piece 2 goes first, piece 0 last
            if (!(c > 0)) continue;
            const Point centre = i < 2 ? Point{e * spread[i], -3 - c * 5.5} : Point{0, -3 - 10 * c};
            oval(centre.x, centre.y, 8 * c, 7.5 * c, ink);
            oval(centre.x, centre.y, 5.8 * c, 5.3 * c, 0xFFBE5E);
            oval(centre.x - 1, centre.y - 1, 1.5 * c, 1.3 * c, 0xFFDF88);
        }
        // The bowl and its dark rim are made once.
        static const Path bowl = Line(-22, -4).l(22, -4).q(18, 16, 12, 16).l(-12, 16).q(-18, 16, -22, -4).z().path;
        // Half of the stroke's width, 2.5, shows around the bowl once the bowl is filled over it.
        static const Path rim = bowl.united(bowl.stroked(5));
        fill(rim, ink);
        fill(bowl, 0xFF6971);
        ovalIn(Rect(-3.25, 4.25, 6.5, 5.5), paper);
        ovalIn(Rect(-5.17, 2, 2.34, 2.64), paper);
        ovalIn(Rect(-1.17, 0.68, 2.34, 2.64), paper);
        ovalIn(Rect(2.83, 2, 2.34, 2.64), paper);
    });
}

}  // namespace quillbox
