// The white dog's fluffy tail (and that of described pets whose tail style asks for it): a
// tapering stem from the tail root, a cloud-shaped tuft at its tip and a curl line over the
// tuft, all in pet-cell coordinates, with the weights that say how much of it shows.
#pragma once

#include "art/canvas.h"

namespace quillbox {

struct Rig;

struct Plume {
    Path stem;           // closed
    Path tuft;           // closed
    Path curl;           // open
    double back = 0;     // how much the pet shows its back, 0...1
    double profile = 0;  // how much the tail is seen in profile; it joins the silhouette above 0

    explicit Plume(const Rig& rig);
};

}  // namespace quillbox
