// The toy layer's bitmap as a panel shows it frame after frame: a rolling toy that has not
// moved, turned or faded since the last frame (with the same windows in front) is not drawn
// again, so the panel need not take the same picture again either.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "art/raster.h"
#include "model/geometry.h"
#include "model/pet_skin.h"
#include "play/toy_play.h"

namespace quillbox {

// The toy play's fade at its age: in over 0.19 s, out over its last 0.55 s.
double toyLayerAlpha(const ToyPlay& toy);

class ToyLayerPicture {
public:
    // Brings the bitmap up to this frame of the toy play at pixelsPerUnit, drawn with the kind
    // and skin, with the rectangles `cuts` (layer units) cleared after the drawing; a new
    // bitmap of the layer's extent replaces the old one when the density changes. True when
    // the bitmap's pixels may have changed, false when it holds this frame already.
    bool paint(const ToyPlay& toy, PetKind kind, const PetSkin* skin, double pixelsPerUnit, const std::vector<Rect>& cuts);
    // The next frame is cleared and drawn in full.
    void forget() { m_drawn.reset(); }
    // Absent before the first paint.
    [[nodiscard]] const Raster* raster() const { return m_raster.get(); }

private:
    // What the last frame was drawn from, where it can be told apart: a rolling toy's frame
    // depends on nothing else. Bubbles and the leaf move with the clock and always draw.
    struct Drawn {
        PetKind kind = PetKind::blackCat;
        const PetSkin* skin = nullptr;
        bool rollingToy = false;  // then told apart by the fields below
        double alpha = 0;
        double side = 1;
        PetSkin::Playbook::Roll item = PetSkin::Playbook::Roll::yarn;
        Point position;
        double angle = 0;
        double pinWeight = 0;
        bool operator==(const Drawn&) const = default;
    };

    std::unique_ptr<Raster> m_raster;
    std::optional<Drawn> m_drawn;
    std::vector<FrontPaw> m_paws;  // the pinned paws drawn last, when they show
    std::vector<Rect> m_cuts;      // the cuts of the last frame
};

}  // namespace quillbox
