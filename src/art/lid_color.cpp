// The colour of a closed lid's line: a light or dark ink that reads on a head patch under the eye.
#include "art/art.h"
#include "art/smooth_patch.h"

namespace quillbox {

int Art::lidColor(int line, double side) const {
    if (!skin || skin->species == PetSkin::Species::monkey) return line;
    const Point probe{50 + 17 * side, 54};  // in the head's design square
    for (auto it = skin->patches.rbegin(); it != skin->patches.rend(); ++it) {
        if (it->zone != "head") continue;
        if (it->views && *it->views == std::vector<std::string>{"back"}) continue;
        if (smoothPatch(it->points).contains(probe)) return PetSkin::contrast(it->color);
    }
    return line;
}

}  // namespace quillbox
