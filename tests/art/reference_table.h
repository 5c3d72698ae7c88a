// The fixed table of pictures the drawing is held to: the built-in cat and dog, the example pet
// files and the busiest fixture, each in a row of poses and views, drawn as the desktop paints
// on an ordinary screen (one pixel a point: a 160 x 160 bitmap at scale 0.8). Shared by the
// reference test and the tool that rewrites the references.
#pragma once

#include <QImage>

#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/gallery_poses.h"
#include "art/raster.h"
#include "model/pet_skin.h"
#include "rig/pose.h"

namespace quillbox::testing {

struct ReferencePet {
    std::string name;  // also the reference file's name, without ".png"
    PetKind kind = PetKind::blackCat;
    std::optional<PetSkin> skin;
};

inline PetSkin readPetFile(const std::string& relative) {
    std::ifstream in(std::string(QUILLBOX_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return PetSkin::decode(bytes.str());
}

inline std::vector<ReferencePet> referencePets() {
    return {
        {"black_cat", PetKind::blackCat, std::nullopt},
        {"white_dog", PetKind::whiteDog, std::nullopt},
        {"example_cat", PetKind::blackCat, readPetFile("examples/cat.quillbox")},
        {"example_dog", PetKind::blackCat, readPetFile("examples/dog.quillbox")},
        {"example_monkey", PetKind::blackCat, readPetFile("examples/monkey.quillbox")},
        {"busy", PetKind::blackCat, readPetFile("tests/art/fixtures/busy.quillbox")},
    };
}

// Walking, sitting, asleep, leaping and climbing as the gallery draws them, then the views:
// front, three-quarter while walking, mid-turn, and two stages of a spin (half and fully
// round, seen from behind).
inline std::vector<NamedPose> referencePoses() {
    std::vector<NamedPose> poses;
    for (const NamedPose& p : galleryPoses())
        if (p.name == "walk" || p.name == "sit" || p.name == "sleep" || p.name == "leap" || p.name == "wall")
            poses.push_back(p);
    const double pi = std::numbers::pi;
    poses.push_back({"front", Pose{.onPaws = 1, .turn = 0}});
    poses.push_back({"three-quarter", Pose{.t = 1, .stride = 2, .walk = 1, .turn = -0.5}});
    poses.push_back({"mid-turn", Pose{.t = 2.1, .stride = 1.3, .walk = 1, .turn = -0.55, .whirl = 2.1, .whirlWeight = 0.55}});
    poses.push_back({"half round", Pose{.turn = -0.6, .whirl = 2.2, .whirlWeight = 1}});
    poses.push_back({"back", Pose{.turn = -0.2, .whirl = pi, .whirlWeight = 1}});
    return poses;
}

constexpr int referenceCell = 160;
constexpr double referenceScale = 0.8;

// One pet's row: each pose drawn on its own cleared bitmap, as the desktop draws a frame, and
// placed side by side.
inline QImage referenceSheet(const ReferencePet& pet) {
    const std::vector<NamedPose> poses = referencePoses();
    QImage sheet(referenceCell * static_cast<int>(poses.size()), referenceCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(0);
    Raster raster(referenceCell, referenceCell, referenceScale);
    const Art art(raster.g, pet.kind, pet.skin ? &*pet.skin : nullptr);
    for (std::size_t i = 0; i < poses.size(); ++i) {
        raster.clear();
        art.pet(poses[i].pose);
        const QImage& cell = raster.g.image();
        for (int y = 0; y < referenceCell; ++y)
            std::memcpy(sheet.scanLine(y) + i * referenceCell * 4, cell.constScanLine(y), referenceCell * 4);
    }
    return sheet;
}

inline std::string referencePath(const ReferencePet& pet) {
    return std::string(QUILLBOX_SOURCE_DIR) + "/tests/art/references/" + pet.name + ".png";
}

}  // namespace quillbox::testing
