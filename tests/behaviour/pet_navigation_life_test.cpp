// The moves among windows in whole frames, driven as the desktop drives the pet: a call
// into a window it has to board, climb and leap to, following that window as it moves,
// and the drop when it closes.
#include <gtest/gtest.h>

#include <functional>

#include "sim/frame_driver.h"
#include "sim/scenarios.h"

namespace quillbox::sim {
namespace {

const Rect kScreen(0, 0, 1440, 875);
const Ledge kTarget{21, Rect(250, 250, 560, 400)};   // too high above the Dock to board
const Ledge kStep{22, Rect(850, 60, 350, 250)};      // boardable where the pet starts; a leap from its top

// Runs frames until the predicate holds or the time limit passes; the time it held, if it did.
std::optional<double> runUntil(FrameDriver& driver, double limit, const std::function<bool(const Pet&)>& done) {
    while (driver.time < limit) {
        driver.frame();
        if (done(driver.pet)) return driver.time;
    }
    return std::nullopt;
}

TEST(PetNavigationLife, ACallLeadsOverAnotherWindow) {
    for (const std::uint64_t seed : {3u, 17u, 40u}) {
        SCOPED_TRACE(seed);
        Script script;
        double shift = 0;   // the target moves once the pet is on it
        bool closed = false;
        script.windows = [&](double, const Pet&) {
            std::vector<Ledge> list;
            if (!closed) list.push_back(Ledge{kTarget.id, kTarget.frame.offsetBy(shift, 0), kTarget.fraction});
            list.push_back(kStep);
            return list;
        };
        const Point aim{600, 450};
        script.commands.push_back({3, [aim](Pet& p) { p.comeHere(aim, false, std::nullopt); }});
        FrameDriver driver(makeSimPet(seed, kScreen, 0.8), script);
        bool boarded = false, climbed = false;
        const auto arrived = runUntil(driver, 40, [&](const Pet& p) {
            boarded = boarded || (p.focus && p.focus->id == kStep.id && p.footing == Footing::lower);
            climbed = climbed || (p.focus && p.focus->id == kStep.id && p.footing == Footing::upper);
            return p.focus && p.focus->id == kTarget.id && p.footing == Footing::lower && !p.pursuit && !p.goal;
        });
        ASSERT_TRUE(arrived) << "the pet reaches the target's bottom edge";
        EXPECT_TRUE(boarded && climbed) << "by way of the step window's edges";
        EXPECT_LT(std::fabs(driver.pet.center.x - aim.x), 216 * 0.8);

        // The window moves: the pet moves with it.
        const double x = driver.pet.center.x;
        shift = 60;
        runUntil(driver, driver.time + 0.5, [](const Pet&) { return false; });
        ASSERT_TRUE(driver.pet.focus && driver.pet.focus->id == kTarget.id);
        EXPECT_EQ(driver.pet.footing, Footing::lower);
        EXPECT_NEAR(driver.pet.center.x - x, 60, 30) << "it may have walked a little on its own";

        // The window closes: the pet is on the Dock soon after.
        closed = true;
        const double at = driver.time;
        const auto down = runUntil(driver, at + 2.5, [](const Pet& p) { return p.footing == Footing::dock; });
        EXPECT_TRUE(down) << "back on the Dock within 2.5 s";
    }
}


// A call over two windows, each reached by climbing the side of the window the pet stands
// on and leaping from there: the window it lands on after the first leap is where the
// second leg starts, so the call goes on from it.
TEST(PetNavigationLife, ACallClimbsAndLeapsTwice) {
    const Ledge first{31, Rect(100, 150, 400, 300)};    // not boardable: 150 above the Dock
    const Ledge middle{32, Rect(560, 230, 200, 300)};   // 80 higher than the first
    const Ledge last{33, Rect(880, 310, 300, 300)};     // 80 higher again, out of reach from the first
    for (const std::uint64_t seed : {5u, 9u}) {
        SCOPED_TRACE(seed);
        Script script;
        script.windows = [&](double, const Pet&) { return std::vector<Ledge>{last, middle, first}; };
        const Point aim{1000, 500};
        script.commands.push_back({1, [&](Pet& p) { ASSERT_TRUE(p.chaseWindow(aim, last, false)); }});
        Pet pet = makeSimPet(seed, kScreen, 0.8);
        pet.windows = {last, middle, first};
        pet.focus = first;
        pet.footing = Footing::lower;
        pet.center = {400, pet.height(Footing::lower, first)};
        FrameDriver driver(pet, script);
        bool onMiddle = false;
        const auto arrived = runUntil(driver, 40, [&](const Pet& p) {
            onMiddle = onMiddle || (p.focus && p.focus->id == middle.id && p.footing == Footing::lower);
            return p.focus && p.focus->id == last.id && p.footing == Footing::lower;
        });
        EXPECT_TRUE(onMiddle) << "by way of the middle window";
        EXPECT_TRUE(arrived) << "the pet reaches the last window";
    }

    // The target closes while the pet is in the air, on its way to the middle window: the
    // call waits out the leap and ends on the first frame after the landing.
    Script script;
    bool closed = false;
    script.windows = [&](double, const Pet&) {
        return closed ? std::vector<Ledge>{middle, first} : std::vector<Ledge>{last, middle, first};
    };
    script.commands.push_back({1, [&](Pet& p) { ASSERT_TRUE(p.chaseWindow({1000, 500}, last, false)); }});
    Pet pet = makeSimPet(5, kScreen, 0.8);
    pet.windows = {last, middle, first};
    pet.focus = first;
    pet.footing = Footing::lower;
    pet.center = {400, pet.height(Footing::lower, first)};
    FrameDriver driver(pet, script);
    ASSERT_TRUE(runUntil(driver, 20, [](const Pet& p) { return p.flight && p.flight->elapsed > p.flight->prep; }))
        << "off the wall (a call that ends during the crouch cancels the take-off)";
    closed = true;
    while (driver.pet.footing == Footing::air && driver.time < 25) {
        ASSERT_TRUE(driver.pet.pursuit) << "the call waits while the pet is in the air";
        driver.frame();
    }
    ASSERT_EQ(driver.pet.footing, Footing::lower);
    EXPECT_EQ(driver.pet.focus->id, middle.id);
    driver.frame();
    EXPECT_FALSE(driver.pet.pursuit);
}

}  // namespace
}  // namespace quillbox::sim
