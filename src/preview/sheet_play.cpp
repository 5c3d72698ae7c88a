#include "preview/sheet_play.h"

#include <algorithm>

#include "art/art.h"
#include "play/meal_center.h"
#include "play/served_food_art.h"
#include "preview/preview_error.h"

namespace quillbox {

namespace {

constexpr double kFrame = 1.0 / 60;

// What a row shows: its background, and which frames around the first contact it draws.
struct RowPlan {
    int background;
    int after;   // frames kept after the contact; the last of them is the third picture
    int before;  // the first picture, relative to the contact (clamped at frame 0)
};

RowPlan planOf(Prop kind) {
    switch (kind) {
        case Prop::food: return {0xFFEFDA, 24, -80};
        case Prop::roll: return {0xE9E4FF, 21, -17};
        case Prop::air: return {0xDCEDFF, 25, -63};
    }
    return {0xFFEFDA, 24, -80};
}

const char* nameOf(Prop kind) {
    switch (kind) {
        case Prop::food: return "food";
        case Prop::roll: return "roll";
        case Prop::air: return "air";
    }
    return "food";
}

// The pet of every row: near the left edge of an invented 1300-point floor, settled.
Pet rowPet() {
    Pet pet(Rect(0, 0, 1300, 880), 0.8, 41);
    pet.blinkStream = 41;  // blinks replay too, so the sheet depends only on the description
    pet.center.x = 93;
    pet.rest();
    for (int i = 0; i < 120; ++i) pet.tick(kFrame, Point{0, 0}, false);
    return pet;
}

bool touched(const PlayShot& shot) {
    if (shot.toy) return shot.toy->petHits > 0;
    return shot.pet.food && shot.pet.foodLeft < 1;  // the pet has begun to eat
}

// How far right of the first picture's pet a picture reaches, in pet units.
double reach(const PlayShot& shot, Prop kind, double x0, double s0) {
    const Pet& pet = shot.pet;
    double toy = 0;
    if (shot.toy) {
        toy = (shot.toy->foot(pet).x - x0) / s0 + shot.toy->position.x + (kind == Prop::air ? 88 : 38);
    } else {
        toy = ((pet.food ? pet.food->x : x0) - x0) / s0 + 32;
    }
    return std::max((pet.center.x - x0) / s0 + 100, toy);
}

// One picture in a frame of pet units with y down and the floor line at y 0, the first
// picture's pet at x 0.
void drawShot(const Art& art, const PlayShot& shot, const PetSkin& skin, PetShow::Model model, double x0,
              double s0) {
    const Pet& pet = shot.pet;
    const PetShow::Frame shown = shot.toy ? shot.toy->presentation(pet, model) : PetShow::live(pet, model, std::nullopt);
    art.local((pet.center.x - x0) / s0 - 100, -184 - shown.rise / s0, [&] { art.pet(shown.pose, true); });
    if (shot.toy) {
        // The toy layer with its anchor on the floor line, 58 from its left edge: the rows'
        // plays always go right, the pet starting at the left of a wide floor.
        art.local((shot.toy->foot(pet).x - x0) / s0 - 58, -268, [&] { shot.toy->draw(art); });
    } else if (const std::optional<Point> meal = mealCenter(pet, skin.playbook.food)) {
        art.local((meal->x - x0) / s0 - 32, (pet.center.y - meal->y) / s0 - 116,
                  [&] { serve(art, skin.playbook.food, pet); });
    }
}

}  // namespace

std::string playRowError(Prop kind) {
    return "第 " + std::to_string(static_cast<int>(kind) + 1) + " 行（" + nameOf(kind) +
           "）未完成首次接触，请检查宠物体型和道具设置。";
}

PlayRow playRow(Prop kind, const PetSkin& skin, PetShow::Model model, int maxFrames) {
    const RowPlan plan = planOf(kind);
    PlayShot now{rowPet(), std::nullopt};
    if (kind == Prop::food) {
        now.pet.feed();
    } else {
        now.pet.prepareToy(false);
        now.toy.emplace(kind, now.pet, skin.playbook);
    }

    // Every frame is kept until the pictures are chosen: the first may lie well before the
    // contact.
    std::vector<PlayShot> frames;
    std::optional<int> contact;
    for (int f = 0;; ++f) {
        now.pet.tick(kFrame, Point{0, 0}, false);
        if (now.toy) now.toy->tick(kFrame, now.pet, model, &skin, std::nullopt);
        if (!contact && touched(now)) contact = f;
        frames.push_back(now);
        if (contact && f == *contact + plan.after) {
            PlayRow row;
            row.contact = *contact;
            row.frames = f + 1;
            for (const int i : {std::max(*contact + plan.before, 0), *contact, f})
                row.shots.push_back(frames[static_cast<std::size_t>(i)]);
            return row;
        }
        if ((now.toy && now.toy->finished) || f >= maxFrames - 1 || (!now.toy && !now.pet.food))
            throw PreviewError(playRowError(kind));
    }
}

PlayLayout playLayout(const std::vector<PlayShot>& shots, Prop kind) {
    const bool air = kind == Prop::air;
    PlayLayout layout;
    if (!shots.empty()) {
        const double x0 = shots.front().pet.center.x;
        const double s0 = shots.front().pet.scale;
        for (const PlayShot& shot : shots) layout.m = std::max(layout.m, reach(shot, kind, x0, s0));
    }
    // Scaled so that the widest picture fits its column with 11 to spare on each side; the
    // floor line a little below the row's middle.
    layout.k = std::min(338 / (layout.m + 100), air ? 0.96 : 1.2);
    layout.floor = 280 * static_cast<int>(kind) + 140 + layout.k * (air ? 119 : 88);
    return layout;
}

std::unique_ptr<Raster> playSheet(const PetSkin& skin) {
    constexpr double rowHeight = 280;
    auto sheet = std::make_unique<Raster>(1620, 420 * static_cast<int>(allProps.size()), 1.5);
    Canvas& g = sheet->g;
    const Art art(g, skin.kind(), &skin);
    const PetShow::Model model = PetShow::modelFor(skin.kind(), skin);

    for (const Prop kind : allProps) {
        const int r = static_cast<int>(kind);
        g.setFillColor(color(planOf(kind).background));
        g.fillPath(Path::rect(Rect(0, rowHeight * r, 1080, rowHeight)));

        const PlayRow row = playRow(kind, skin, model);

        const PlayLayout layout = playLayout(row.shots, kind);
        const double x0 = row.shots.front().pet.center.x;
        const double s0 = row.shots.front().pet.scale;
        for (std::size_t j = 0; j < row.shots.size(); ++j) {
            art.local(layout.columnX(static_cast<int>(j)), layout.floor, 0, layout.k, layout.k,
                      [&] { drawShot(art, row.shots[j], skin, model, x0, s0); });
        }
    }
    return sheet;
}

}  // namespace quillbox
