/*
 * Builds the shapes of a plumed tail, a stem, a tuft and a curl, from the rig's tail points and
 * pose. The constructor finds a root R and a target Q, then puts the tuft's centre P part of the
 * way between them. The stem runs from R to P, and tuft and curl share one frame at P, so they
 * sway and mirror together.
 */
#include "art/plume.h"

#include <algorithm>
#include <cmath>

#include "art/line.h"
#include "model/math.h"
#include "rig/rig.h"

namespace quillbox {

Plume::Plume(const Rig& rig) {
    const Pose& p = rig.a;
    const auto& tail = rig.form.tail;
    static_assert(std::tuple_size_v<std::decay_t<decltype(tail)>> >= 4, "the plume needs four tail points");
    const Point t0 = tail[0], t3 = tail[3];

    back = ease((p.backView() - 0.25) / 0.65);
    const double c = p.contact ? p.contact->weight() : 0;
    double b = std::max({c, p.walk, p.onPaws, p.meal, p.launchStance});
    b = mix(b, 1, clamp(p.stretch + p.lie + p.crawl));
    b = mix(b, 1, p.air);
    // Being lifted, falling, on a wall or facing straight ahead each brings this to 0 on its own.
    profile = ease((b * (1 - p.lift) * (1 - p.fall) * (1 - p.wall) * std::fabs(p.turn) - 0.15) / 0.85);

    const double dir = mix(-p.turn, 1, p.fall);
    // Seen neither in profile nor from behind, the root moves 30 units sideways, against dir;
    // either view at 1 leaves it at the rig's tail point.
    const Point R = t0 - Point{30 * dir * (1 - profile) * (1 - back), 0};
    const double k = clamp(std::max({p.seated, p.lie, p.roll, p.tight, p.crawl}));
    const double L1 = mix(34, 27, k), L2 = mix(26, 31, k);
    const double s = std::max({p.hello, p.purr, p.upright, p.paw, p.attend});
    const double W = (1 - 0.8 * p.roll) * (1 - p.nap) *
                     (4 * p.walk * std::sin(p.stride - 1.2) + (7.8 * s + 2) * std::sin(11.2 * p.t - 0.7));
    const Point S{R.x + dir * (L2 - 8 * p.lie) + 0.18 * (t3.x - R.x) + 0.5 * W,
                  R.y - (7 * p.walk + L1) + 0.26 * (t3.y - R.y + 7 * p.walk + L1) + 0.68 * W};
    const Point B = R + Point{0.55 * (t3.x - R.x) + W, 2 * p.walk - 13};
    Point Q = S + (B - S) * back;
    Q.x = clamp(Q.x, -73, 73);
    // The upper limit drops as the pose tightens: y is at least 49 with tight 0 and at least 122
    // with tight 1.
    Q.y = clamp(Q.y, std::max(75 * p.tight + 25, 27.0) + 22, 155);
    const Point P = R + (Q - R) * 0.58;
    const double f = mix(dir, 1, back);

    Line st(R + Point{0, 6});
    st.c(R + Point{17 * f, 6}, P + Point{12 * f, 9}, P + Point{11 * f, 0});
    st.l(P + Point{-12 * f, 0});
    st.q(P + Point{-14 * f, 7}, R + Point{0, -5});
    st.z();
    stem = st.path;

    Transform frame;
    // A negative f flips the x scale, so the tuft mirrors with the direction of the tail instead
    // of turning upside down.
    frame.translate(P.x, P.y).rotate(0.022 * W + 0.09 * p.swing).scale(f >= 0 ? 0.8 : -0.8, 0.8);
    Line tf(-16, 0);
    tf.c(-20, -8, -12, -18, -3, -16).c(6, -20, 16, -14, 16, -6).c(24, 5, 13, 18, 3, 14).c(-2, 9, -15, 12, -16, 0).z();
    tuft = tf.path.transformed(frame);
    Line cl(-11, -3);
    cl.c(-14, 10, 2, 12, 3, 1);
    curl = cl.path.transformed(frame);
}

}  // namespace quillbox
