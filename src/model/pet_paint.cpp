// The paint layers derived from a pet file's body patches: what the drawing paints on the
// body, and what it moves onto the pet's back. Coordinates are the 100 x 100 design square
// (x rightward with the centre line at 50, y downward from the spine).
#include <cmath>
#include <set>

#include "model/pet_skin.h"

namespace quillbox {

namespace {

using Patch = PetSkin::Patch;

// The bounding box of a patch's corners.
struct Box {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    explicit Box(const Patch& patch) {
        if (patch.points.empty()) return;
        minX = maxX = patch.points.front().x;
        minY = maxY = patch.points.front().y;
        for (const Point& p : patch.points) {
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.y < minY) minY = p.y;
            if (p.y > maxY) maxY = p.y;
        }
    }
    [[nodiscard]] double width() const { return maxX - minX; }
    [[nodiscard]] double height() const { return maxY - minY; }
    [[nodiscard]] double midX() const { return (minX + maxX) / 2; }
    [[nodiscard]] double midY() const { return (minY + maxY) / 2; }
    [[nodiscard]] double offCentre() const { return std::fabs(midX() - 50); }
};

bool within(double v, double lo, double hi) { return lo <= v && v <= hi; }

// Views exactly the one given view.
bool hasOnlyView(const Patch& patch, const char* view) {
    return patch.views && patch.views->size() == 1 && (*patch.views)[0] == view;
}

// A wide patch along the top edge: a band, or one half of a side/back pair.
bool alongTop(const Box& box) { return box.minY <= 15 && box.width() >= 36 && within(box.maxY, 20, 80); }

}  // namespace

std::vector<Patch> PetSkin::bodyLayers(const std::vector<Patch>& patches, int coat, std::optional<int> chest,
                                       std::optional<int> paws) {
    std::vector<Patch> body;
    for (const Patch& p : patches) {
        if (p.zone == "body") body.push_back(p);
    }
    if (body.empty()) return {};

    // A small paw-coloured patch low on one side.
    auto sockCandidate = [&](const Patch& p) {
        if (!paws || p.color != *paws || p.color == coat || p.views) return false;
        const Box b(p);
        return b.minY >= 78 && b.maxY >= 94 && within(b.width(), 5, 25) && b.height() >= 5 && b.offCentre() >= 18;
    };
    std::vector<bool> candidate(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) candidate[i] = sockCandidate(body[i]);
    // B mirrors A across the centre line. A candidate never mirrors itself, being well off-centre.
    auto mirrored = [&](std::size_t a) {
        const Box A(body[a]);
        for (std::size_t b = 0; b < body.size(); ++b) {
            if (!candidate[b]) continue;
            const Box B(body[b]);
            if (std::fabs(A.minX + B.maxX - 100) <= 4 && std::fabs(A.maxX + B.minX - 100) <= 4 &&
                std::fabs(A.minY - B.minY) <= 4 && std::fabs(A.maxY - B.maxY) <= 4)
                return true;
        }
        return false;
    };

    std::vector<Patch> result;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const Patch& p = body[i];
        if (p.views || p.color == coat) {
            result.push_back(p);
            continue;
        }
        // The drawing paints paired socks in the paws colour itself.
        if (candidate[i] && mirrored(i)) continue;
        const Box b(p);
        if (chest && p.color == *chest && b.offCentre() <= 9 && b.maxY >= 85) {
            // A full-height centre stripe is the chest the drawing already paints.
            if (b.minY <= 15 && within(b.width(), 8, 22) && b.offCentre() <= 4) continue;
            if (within(b.minY, 40, 64) && within(b.width(), 35, 80)) {
                Patch bib = p;
                bib.views = std::vector<std::string>{"front", "side"};
                result.push_back(std::move(bib));
                continue;
            }
        }
        result.push_back(p);
    }
    return result;
}

PetSkin::BackPattern PetSkin::planBack(const std::vector<Patch>& patches, std::vector<Patch>& body) {
    BackPattern back;
    std::set<std::size_t> consumed;

    // Pass 1: bands along the top edge, and side patches with a matching back patch.
    for (std::size_t j = 0; j < body.size(); ++j) {
        const Patch& pj = body[j];
        const Box bj(pj);
        if (!alongTop(bj)) continue;
        if (!pj.views && bj.width() >= 90 && bj.maxY <= 46 && bj.minY == 0) {
            consumed.insert(j);
            back.surface.push_back(Patch{"dorsal", pj.color, pj.points, std::nullopt});
            back.portrait.push_back(pj);
        } else if (hasOnlyView(pj, "side")) {
            for (std::size_t k = 0; k < body.size(); ++k) {
                const Patch& pk = body[k];
                if (!hasOnlyView(pk, "back") || pk.color != pj.color || consumed.count(k) || !alongTop(Box(pk)))
                    continue;
                consumed.insert(j);
                consumed.insert(k);
                back.rear.push_back(pk);
                // Stretch the side view's back half (x 36...100) over the whole back.
                Patch stretched{"body", pj.color, {}, std::nullopt};
                for (const Point& p : pj.points) {
                    const double x = (p.x - 36) / 0.64;
                    stretched.points.push_back({x > 0 ? x : 0, p.y});
                }
                back.surface.push_back(std::move(stretched));
                break;
            }
        }
    }

    // Pass 2: a narrow back-view stripe with a flank on either edge. Earlier passes' use of a
    // patch does not matter here, only whether it already flanks another stripe.
    struct Stripe { std::size_t l, m, k; };
    std::vector<Stripe> stripes;
    std::set<std::size_t> flanks;
    for (std::size_t k = 0; k < body.size(); ++k) {
        const Patch& pk = body[k];
        const Box bk(pk);
        if (!hasOnlyView(pk, "back") || bk.width() < 42 || bk.height() > 16 || !(bk.offCentre() < 10)) continue;
        auto findFlank = [&](bool leftEdge) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < body.size(); ++i) {
                const Patch& p = body[i];
                const Box b(p);
                if (p.views || p.color != pk.color || !(b.width() < 36) || b.height() > 22 ||
                    std::fabs(b.midY() - bk.midY()) > 8 || flanks.count(i))
                    continue;
                if (leftEdge ? b.minX == 0 : b.maxX == 100) return i;
            }
            return std::nullopt;
        };
        const auto l = findFlank(true);
        if (!l) continue;
        const auto m = findFlank(false);
        if (!m) continue;
        stripes.push_back({*l, *m, k});
        flanks.insert(*l);
        flanks.insert(*m);
    }

    // Pass 3: two or more stripes become dorsal patches; a single one stays on the body.
    if (stripes.size() >= 2) {
        for (const Stripe& s : stripes) {
            consumed.insert(s.l);
            consumed.insert(s.m);
            consumed.insert(s.k);
            back.portrait.push_back(body[s.l]);
            back.portrait.push_back(body[s.m]);
            const Box bk(body[s.k]);
            const double c = bk.midY() + 6;
            const double h = bk.height() * 0.84;
            const double r = h > 5 ? h : 5;
            const double w = Box(body[s.l]).width() * 1.84;
            back.surface.push_back(Patch{"dorsal",
                                         body[s.k].color,
                                         {{c - r, 0}, {c + r, 0}, {c + 0.65 * r, 0.55 * w}, {c - 3, w}, {c - r, 0.54 * w}},
                                         std::nullopt});
        }
    }

    std::vector<Patch> kept;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (!consumed.count(i)) kept.push_back(body[i]);
    }
    body = std::move(kept);
    for (const Patch& p : patches) {
        if (p.zone == "dorsal") back.surface.push_back(p);
    }
    return back;
}

}  // namespace quillbox
