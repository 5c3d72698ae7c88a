/*
 * Draws three poses of one skin in a row and three props beneath them on a local raster, then
 * returns the picture as an independent image.
 */
#include "shell/import_preview.h"

#include "art/art.h"
#include "art/raster.h"
#include "rig/pose.h"

namespace quillbox {

QImage importPreview(const PetSkin& skin) {
    Raster raster(720, 336, 1.2);
    raster.clear();
    const Art art(raster.g, skin.kind(), &skin);

    Pose seated;
    seated.seated = 1;
    Pose walking;
    walking.stride = 0.85;
    walking.walk = 1;
    walking.yaw = -0.6;
    Pose back;
    back.wall = 1;
    const Pose* poses[] = {&seated, &walking, &back};
    // The poses are placed at x = 0, 200 and 400, a third of the 600-point canvas each.
    for (int i = 0; i < 3; ++i) art.local(200.0 * i, 0, [&] { art.pet(*poses[i], true); });

    const PetSkin::Playbook& book = skin.playbook;
    art.local(168, 205, [&] { art.meal(book.food, 0); });
    art.local(268, 205, [&] { art.rolling(book.roll, 0); });
    art.local(368, 205, [&] {
        if (book.air == PetSkin::Playbook::Air::leaf) {
            art.leaf(0);
        } else {
            art.bubble(0);
        }
    });

    // copy() gives the result its own pixels, so it does not depend on the raster, which ends with
    // this function.
    QImage image = raster.g.image().copy();
    image.setDevicePixelRatio(2);
    return image;
}

}  // namespace quillbox
