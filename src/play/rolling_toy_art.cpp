// The rolling toy on the floor: its shadow, the toy turned by its roll and, while the pet pins
// it, the front paws pressed down on it.
#include "art/art.h"
#include "art/line.h"
#include "model/math.h"
#include "play/ball_play.h"

namespace quillbox {

void BallPlay::draw(const Art& art) const {
    Canvas& g = art.g;
    // The shadow fades as the toy rises and is gone 120 above its resting height: a circle
    // made once, stretched over the shadow's box by the frame.
    {
        thread_local const Path unit = Path::ellipse(Rect(-1, -1, 2, 2));
        CanvasSave saved(g);
        g.translate(position.x, 0);
        g.scale(23, 3);
        g.setFillColor(color(0x25192C, 0.18 * clamp(1 - (position.y - 21) / 120, 0, 1)));
        g.fillPath(unit);
    }
    art.local(position.x - 32, -32 - position.y, [&] { art.rolling(item, angle); });

    if (!(pinWeight > 0.5)) return;
    int fill = Art::ink;
    int edge = Art::paper;
    if (art.skin) {
        fill = art.skin->paws ? *art.skin->paws : art.skin->coat;
        edge = PetSkin::contrast(fill);
    } else if (art.kind == PetKind::whiteDog) {
        fill = Art::white;
        edge = Art::charcoal;
    }
    // The two toes of every paw, made once.
    static const Path toes[] = {Line(-2, 6).l(-2, 9).path, Line(2, 6).l(2, 9).path};
    for (const FrontPaw& paw : paws) {
        const double w = paw.width;
        art.local(paw.at.x, -paw.at.y, [&] {
            g.setAlpha(ease(2 * (pinWeight - 0.5)));
            art.oval(0, 0, w, 10, fill);
            art.stroke(Line(1 - w, 1).q(2 - w, 9, 0, 10).q(w - 1, 9, w - 1, 1), edge, 1.2);
            for (const Path& toe : toes) art.strokeKept(toe, edge, 1.15);
        });
    }
}

}  // namespace quillbox
