/*
 * Checks chosen cells of the pose sheet and the turn sheet against fixed pose values. Sleeping
 * poses are looked up by species at index 4 of the pose sheet. Turn sheet poses are looked up by
 * row and column, with columns 0 and 6 as the ends and 3 as the middle.
 */
#include "preview/sheet_poses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillbox {
namespace {

PetSkin skinOf(PetSkin::Species species) {
    PetSkin skin;
    skin.name = "Test";
    skin.species = species;
    return skin;
}

TEST(SheetPoses, SleepingCellFollowsTheSpecies) {
    for (PetSkin::Species species : {PetSkin::Species::cat, PetSkin::Species::dog}) {
        const Pose p = poseSheetPoses(skinOf(species))[4];
        EXPECT_EQ(p.lie, 1);
        EXPECT_EQ(p.seated, 0);
        EXPECT_EQ(p.nap, 1);
    }
    // The monkey naps sitting up, well inside its nap clip (fully asleep, eyes shut).
    const Pose monkey = poseSheetPoses(skinOf(PetSkin::Species::monkey))[4];
    EXPECT_DOUBLE_EQ(monkey.t, 3.1);
    EXPECT_EQ(monkey.seated, 1);
    EXPECT_EQ(monkey.lie, 0);
    EXPECT_DOUBLE_EQ(monkey.nap, 1);
    EXPECT_DOUBLE_EQ(monkey.closed, 1);
    EXPECT_DOUBLE_EQ(monkey.crouch, 0.71);
    EXPECT_DOUBLE_EQ(monkey.nod, 0.8);
    EXPECT_DOUBLE_EQ(monkey.sway, 0.63 + 0.16 * std::sin(7.5));
    // Everything else keeps the default pose.
    Pose rest = monkey;
    rest.t = 0; rest.seated = 0; rest.nap = 0; rest.closed = 0;
    rest.crouch = 0; rest.nod = 0; rest.sway = 0; rest.rub = 0;
    EXPECT_EQ(rest, Pose());
}

TEST(SheetPoses, TurnSheetEndsAndMiddle) {
    // In row 0, column 3 of 0 to 6 gives a progress of 3 / 6 = 0.5, where turn passes through 0 on
    // its way from -1 to 1.
    const Pose start = turnSheetPose(0, 0), middle = turnSheetPose(0, 3), end = turnSheetPose(0, 6);
    EXPECT_EQ(start.turn, -1);
    EXPECT_EQ(start.turnProgress, 0);
    EXPECT_EQ(middle.turn, 0);
    EXPECT_EQ(middle.tailLag, 0);
    EXPECT_EQ(middle.yaw, 0);
    EXPECT_EQ(middle.turnProgress, 0.5);
    EXPECT_EQ(end.turn, 1);
    EXPECT_EQ(end.yaw, 0.5);
    // Row 1 whirls through half a circle, from a quarter turn to three quarters.
    EXPECT_DOUBLE_EQ(turnSheetPose(1, 0).whirl, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(turnSheetPose(1, 6).whirl, 1.5 * std::numbers::pi);
    // Row 2 goes from the ground to the wall, with wall rising from 0 to 1.
    EXPECT_EQ(turnSheetPose(2, 0).wall, 0);
    EXPECT_EQ(turnSheetPose(2, 6).wall, 1);
    EXPECT_EQ(turnSheetPose(2, 0).walk, 1);
}

}  // namespace
}  // namespace quillbox
