#include "preview/sheet_play.h"

#include "preview/preview_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillbox {
namespace {

TEST(PlaySheet, RowMessagesNameTheRow) {
    EXPECT_EQ(playRowError(Prop::food), "第 1 行（food）未完成首次接触，请检查宠物体型和道具设置。");
    EXPECT_EQ(playRowError(Prop::roll), "第 2 行（roll）未完成首次接触，请检查宠物体型和道具设置。");
    EXPECT_EQ(playRowError(Prop::air), "第 3 行（air）未完成首次接触，请检查宠物体型和道具设置。");
}

struct Plan {
    Prop kind;
    int before, after;
};
const Plan kPlans[] = {{Prop::food, -80, 24}, {Prop::roll, -17, 21}, {Prop::air, -63, 25}};

// A pet file of the species with the one playbook entry the row plays with and a pace.
std::string petFile(const std::string& species, const std::string& entry, const std::string& pace) {
    return R"({"version":2,"name":"Pip","species":")" + species + R"(","coat":"#8A5A3C","play":{)" + entry +
           R"(,"pace":")" + pace + R"("}})";
}

// Every pet a file may describe, for the row of each kind: each body plan with each food,
// rolling toy or air toy it may have, at both paces.
std::vector<std::string> petsFor(Prop kind) {
    std::vector<std::string> pets;
    for (const std::string species : {"cat", "dog", "monkey"}) {
        std::vector<std::string> entries;
        if (kind == Prop::food) {
            const std::string own = species == "cat" ? "fish" : species == "dog" ? "biscuit" : "banana";
            entries = {R"("food":")" + own + R"(")", R"("food":"kibble")"};
        } else if (kind == Prop::roll) {
            entries = {R"("roll":"ball")", R"("roll":"chestnut")"};
            if (species == "cat") entries.push_back(R"("roll":"yarn")");
        } else {
            entries = {R"("air":"bubbles")", R"("air":"leaf")"};
        }
        for (const std::string& entry : entries)
            for (const std::string pace : {"gentle", "playful"}) pets.push_back(petFile(species, entry, pace));
    }
    return pets;
}

// The row's three pictures are the frames an independent run of the same stage gives at the
// first contact, a fixed number of frames before it (or frame 0) and after it; and every row
// reaches its contact with every pet a file may describe.
TEST(PlaySheet, RowsShowTheFramesAroundTheFirstContact) {
    for (const Plan& plan : kPlans) {
        for (const std::string& text : petsFor(plan.kind)) {
            SCOPED_TRACE(text);
            const PetSkin skin = PetSkin::decode(text);
            const PetShow::Model model = PetShow::modelFor(skin.kind(), skin);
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
    const PetSkin skin = PetSkin::decode(petFile("cat", R"("air":"leaf")", "gentle"));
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

// A narrow scene takes the largest scale (1.2, or 0.96 in the air row); a wide one shrinks
// until every picture, from 100 behind the first pet to the farthest food or toy, fills 338
// points centred in its 360-point column.
TEST(PlaySheet, PicturesFitTheirColumns) {
    const PetSkin skin = PetSkin::decode(petFile("cat", R"("air":"leaf")", "playful"));
    const PetShow::Model model = PetShow::modelFor(skin.kind(), skin);

    std::vector<PlayShot> food = playRow(Prop::food, skin, model).shots;
    const Point first = food.front().pet.center;
    const double s = food.front().pet.scale;
    for (PlayShot& shot : food) {
        shot.pet.center.x = first.x;
        shot.pet.food = Point{first.x + 60 * s, first.y};
    }
    PlayLayout layout = playLayout(food, Prop::food);
    EXPECT_EQ(layout.m, 100);
    EXPECT_EQ(layout.k, 1.2);
    EXPECT_DOUBLE_EQ(layout.floor, 140 + 1.2 * 88);
    EXPECT_DOUBLE_EQ(layout.columnX(1), 540);

    std::vector<PlayShot> air = playRow(Prop::air, skin, model).shots;
    for (PlayShot& shot : air) {
        shot.pet.center.x = air.front().pet.center.x;
        shot.toy->position.x = (air.front().pet.center.x - shot.toy->foot(shot.pet).x) / s;
    }
    layout = playLayout(air, Prop::air);
    EXPECT_EQ(layout.m, 100);
    EXPECT_EQ(layout.k, 0.96);
    EXPECT_DOUBLE_EQ(layout.floor, 560 + 140 + 0.96 * 119);

    food[2].pet.food = Point{first.x + 600 * s, first.y};
    layout = playLayout(food, Prop::food);
    EXPECT_DOUBLE_EQ(layout.m, 632);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(layout.columnX(j) - 100 * layout.k, 360 * j + 11, 1e-9);
        EXPECT_NEAR(layout.columnX(j) + layout.m * layout.k, 360 * j + 349, 1e-9);
    }
}

}  // namespace
}  // namespace quillbox
