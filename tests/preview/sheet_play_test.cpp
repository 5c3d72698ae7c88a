#include "preview/sheet_play.h"

#include "preview/preview_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillbox {
namespace {

TEST(PlaySheet, RowMessagesNameTheRow) {
    EXPECT_EQ(playRowError(Prop::food), "第 1 行（food）未完成首次接触，请检查宠物体型和道具设置。");
    EXPECT_EQ(playRowError(Prop::roll), "第 2 行（roll）未完成首次接触，请检查宠物体型和道具设置。");
    EXPECT_EQ(playRowError(Prop::air), "第 3 行（air）未完成首次接触，请检查宠物体型和道具设置。");
}

// Every body plan with each of its toys and both paces, as a pet file would describe it.
const char* const kPets[] = {
    R"({"version":2,"name":"Mimi","species":"cat","coat":"#D98E43"})",
    R"({"version":2,"name":"Mimi","species":"cat","coat":"#222222","play":{"food":"kibble","air":"leaf","pace":"gentle"}})",
    R"({"version":2,"name":"Bo","species":"dog","coat":"#F4EEE6"})",
    R"({"version":2,"name":"Bo","species":"dog","coat":"#F4EEE6","play":{"roll":"chestnut","air":"leaf","pace":"gentle"}})",
    R"({"version":2,"name":"Kiki","species":"monkey","coat":"#8A5A3C","play":{"pace":"playful"}})",
    R"({"version":2,"name":"Kiki","species":"monkey","coat":"#8A5A3C","play":{"roll":"ball","air":"bubbles","food":"kibble"}})",
};

struct Plan {
    Prop kind;
    int before, after;
};
const Plan kPlans[] = {{Prop::food, -80, 24}, {Prop::roll, -17, 21}, {Prop::air, -63, 25}};

// The row's three pictures are the frames an independent run of the same stage gives at the
// first contact, a fixed number of frames before it (or frame 0) and after it; and every row
// of every pet reaches its contact.
TEST(PlaySheet, RowsShowTheFramesAroundTheFirstContact) {
    for (const char* text : kPets) {
        const PetSkin skin = PetSkin::decode(text);
        const PetShow::Model model = PetShow::modelFor(skin.kind(), skin);
        for (const Plan& plan : kPlans) {
            SCOPED_TRACE(std::string(text) + " row " + std::to_string(static_cast<int>(plan.kind)));
            const PlayRow row = playRow(plan.kind, skin, model);
            ASSERT_EQ(row.shots.size(), 3u);
            EXPECT_EQ(row.frames, row.contact + plan.after + 1);

            Pet pet(Rect(0, 0, 1300, 880), 0.8, 41);
            pet.blinkStream = 41;
            pet.center.x = 93;
            pet.rest();
            for (int i = 0; i < 120; ++i) pet.tick(1.0 / 60, Point{0, 0}, false);
            std::optional<ToyPlay> toy;
            if (plan.kind == Prop::food) {
                pet.feed();
            } else {
                pet.prepareToy(false);
                toy.emplace(plan.kind, pet, skin.playbook);
            }
            const int first = std::max(row.contact + plan.before, 0);
            for (int f = 0; f < row.frames; ++f) {
                pet.tick(1.0 / 60, Point{0, 0}, false);
                if (toy) toy->tick(1.0 / 60, pet, model, &skin, std::nullopt);
                const bool touched = toy ? toy->petHits > 0 : pet.food && pet.foodLeft < 1;
                ASSERT_EQ(touched, f >= row.contact) << "frame " << f;
                for (int j = 0; j < 3; ++j) {
                    if (f != (j == 0 ? first : j == 1 ? row.contact : row.frames - 1)) continue;
                    EXPECT_TRUE(row.shots[static_cast<std::size_t>(j)].pet == pet) << "picture " << j;
                    EXPECT_TRUE(row.shots[static_cast<std::size_t>(j)].toy == toy) << "picture " << j;
                }
            }
        }
    }
}

// A row fails with its own message when the frames run out one frame before the last
// picture, and not when they just suffice.
TEST(PlaySheet, ARowThatRunsOutOfFramesFails) {
    const PetSkin skin = PetSkin::decode(kPets[0]);
    const PetShow::Model model = PetShow::modelFor(skin.kind(), skin);
    for (const Plan& plan : kPlans) {
        const PlayRow row = playRow(plan.kind, skin, model);
        EXPECT_NO_THROW(playRow(plan.kind, skin, model, row.frames));
        try {
            playRow(plan.kind, skin, model, row.frames - 1);
            ADD_FAILURE() << "no error";
        } catch (const PreviewError& error) {
            EXPECT_EQ(error.what(), playRowError(plan.kind));
        }
    }
}

}  // namespace
}  // namespace quillbox
