// The soap bubbles as they grow and rise, and the rings of coloured drops they burst into.
#include <cmath>

#include "art/art.h"
#include "model/math.h"
#include "play/soap_play.h"

namespace quillbox {

void SoapPlay::draw(const Art& art, double age) const {
    for (const Bubble& b : bubbles) {
        if (!b.visible || b.popped || !(b.born < age)) continue;
        // A bubble of radius 24 is the art's own size; it grows in over 0.18 s.
        const double s = (b.radius / 24) * ease((age - b.born) / 0.18);
        art.local(b.center.x - 32 * s, -b.center.y - 32 * s, 0, s, s, [&] { art.bubble(age + b.drift); });
    }
    static constexpr int drops[] = {0x82DFFF, 0xFF90BB, 0xFFDA45, 0x73EDE2};
    for (const Burst& burst : bursts) {
        // Eight drops spread to 1.92 radii, sink and shrink to nothing in 0.35 s.
        const double t = clamp((age - burst.time) / 0.35, 0, 1);
        const double R = (0.8 + 1.12 * ease(t)) * burst.radius;
        const double turn = 0.47 * t;
        const double fall = 11 * t * t;
        if (!(t < 1)) continue;
        for (int i = 0; i < 8; ++i) {
            const double angle = i * pi / 4 + turn;
            const Point p = burst.center + Point{R * std::cos(angle), R * std::sin(angle) - fall};
            art.oval(p.x, -p.y, 3.1 * (1 - t), 3.1 * (1 - t), 0x354568);
            art.oval(p.x, -p.y, 2.2 * (1 - t), 2.2 * (1 - t), drops[i % 4]);
        }
    }
}

}  // namespace quillbox
