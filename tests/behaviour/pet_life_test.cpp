// Whole lives of a pet alone on its screen, driven as the desktop drives it: the rules it
// keeps every frame, what it gets up to over a batch of seeds, and exact replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "sim/frame_driver.h"
#include "sim/life_run.h"
#include "sim/scenarios.h"

namespace quillbox::sim {
namespace {

Step stepOf(int kind, std::uint64_t seed) {
    switch (kind % 4) {
        case 0: return Step{1.0 / 60};
        case 1: return Step{1.0 / 24};
        case 2: return Step{1.0 / 20};
        default: return Step{1.0 / 60, true, seed};
    }
}

const Scenario& named(const std::vector<Scenario>& all, const std::string& name) {
    return *std::find_if(all.begin(), all.end(), [&](const Scenario& s) { return s.name == name; });
}

// Every scenario under several seeds, both scales, every screen and every kind of frame
// step, with the rules checked on every frame.
TEST(PetLife, KeepsItsRulesEveryFrame) {
    const std::vector<Scenario> all = scenarios();
    const std::vector<Rect> desks = screens();
    int run = 0;
    for (const Scenario& scenario : all) {
        for (int variant = 0; variant < 4; ++variant, ++run) {
            const std::uint64_t seed = 1000 + 7 * static_cast<std::uint64_t>(run);
            const double scale = variant % 2 == 0 ? 0.8 : 0.56;
            const Rect screen = desks[static_cast<std::size_t>(run) % desks.size()];
            const Coverage seen = runScenario(scenario, makeSimPet(seed, screen, scale), stepOf(variant + run, seed));
            for (const std::string& rule : seen.broken)
                ADD_FAILURE() << rule << " (seed " << seed << ", scale " << scale << ", screen " << screen
                              << ", step kind " << (variant + run) % 4 << ")";
        }
    }
}

// Over a batch of seeds the pet reaches every activity it can reach without window
// navigation, and the moments each scenario is about. The matrix is printed.
TEST(PetLife, ReachesEveryWindowlessActivity) {
    const std::vector<Scenario> all = scenarios();
    std::map<std::string, Coverage> byScenario;
    Coverage total;
    for (const Scenario& scenario : all) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            const Coverage seen =
                runScenario(scenario, makeSimPet(seed * 977, Rect(100, 40, 1920, 1040), seed == 2 ? 0.56 : 0.8),
                            Step{1.0 / 60});
            byScenario[scenario.name].merge(seen);
            total.merge(seen);
        }
    }

    std::cout << "activity matrix over 3 seeds per scenario\n";
    const Activity activities[] = {Activity::idle,  Activity::sit,  Activity::roll,  Activity::roam, Activity::follow,
                                   Activity::rest,  Activity::stretch, Activity::sleep, Activity::feed, Activity::eat,
                                   Activity::home,  Activity::held, Activity::climb, Activity::leap, Activity::fall};
    std::cout << "          ";
    for (const Activity a : activities) std::cout << ' ' << std::string(name(a)).substr(0, 5);
    std::cout << '\n';
    for (const auto& [scenario, seen] : byScenario) {
        std::cout << scenario << std::string(10 - std::min<std::size_t>(9, scenario.size()), ' ');
        for (const Activity a : activities) std::cout << (seen.activities.contains(a) ? "     x" : "     .");
        std::cout << "  |";
        for (const std::string& event : seen.events) std::cout << ' ' << event << ';';
        std::cout << '\n';
    }
    std::cout << "footings:";
    for (const Footing f : total.footings) std::cout << ' ' << f;
    std::cout << "\noutings:";
    for (const Outing o : total.outings) std::cout << ' ' << static_cast<int>(o);
    std::cout << '\n';

    for (const Activity a : {Activity::idle, Activity::sit, Activity::roll, Activity::roam, Activity::follow,
                             Activity::rest, Activity::stretch, Activity::sleep, Activity::feed, Activity::eat,
                             Activity::home, Activity::held, Activity::fall})
        EXPECT_TRUE(total.activities.contains(a)) << name(a);
    for (const Footing f : {Footing::dock, Footing::air, Footing::held}) EXPECT_TRUE(total.footings.contains(f)) << f;

    const auto reached = [&](const std::string& scenario, const std::string& event) {
        EXPECT_TRUE(byScenario[scenario].events.contains(event)) << scenario << " never reached " << event;
    };
    reached("night", "asleep");
    EXPECT_LT(byScenario["night"].firstAt["asleep"], 120) << "a night pet is asleep within two minutes";
    reached("battery", "curl");
    reached("battery", "plug-in");
    reached("pointer", "stalked hunt");
    reached("pointer", "quick hunt");
    reached("pointer", "follow");
    reached("pointer", "greeting");
    reached("stroke", "purr");
    reached("stroke", "woken");
    reached("typing", "typing paws");
    reached("scroll", "scroll tilt");
    reached("feed", "food eaten");
    reached("clicks", "play jump");
    reached("clicks", "reach");
    reached("clicks", "spin");
    EXPECT_TRUE(byScenario["drag"].footings.contains(Footing::lower) ||
                byScenario["drag"].footings.contains(Footing::upper) ||
                byScenario["windows"].footings.contains(Footing::upper))
        << "a drop over windows lands on a window edge";
    EXPECT_LT(byScenario["day"].longestSameActivity, 60) << "an idle pet by day does something every minute";
}

// The same seed and script give the same pet on every frame; a copy taken midway lives
// on exactly like the original; another seed lives differently.
TEST(PetLife, ReplaysExactly) {
    const std::vector<Scenario> all = scenarios();
    for (const char* which : {"pointer", "drag", "clicks"}) {
        const Scenario& scenario = named(all, which);
        FrameDriver a(makeSimPet(42, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        FrameDriver b(makeSimPet(42, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        FrameDriver other(makeSimPet(43, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        bool differs = false;
        for (int i = 0; i < 60 * 60 * 2; ++i) {
            a.frame();
            b.frame();
            other.frame();
            ASSERT_TRUE(a.pet == b.pet) << which << ": the runs part at frame " << i;
            differs = differs || !(other.pet == a.pet);
        }
        EXPECT_TRUE(differs) << which;
        FrameDriver copy = a;
        for (int i = 0; i < 60 * 30; ++i) {
            a.frame();
            copy.frame();
            ASSERT_TRUE(a.pet == copy.pet) << which << ": the copy parts at frame " << i;
        }
    }
}

// Ten simulated minutes fold into a fixed value in every build type. When a change of
// behaviour is intended, the new value is printed to take over.
TEST(PetLife, StateHashAfterTenMinutes) {
    const std::uint64_t value = tenMinuteHash();
    std::cout << "state hash after ten minutes: 0x" << std::hex << value << std::dec << '\n';
    EXPECT_EQ(value, kTenMinuteHash);
}

}  // namespace
}  // namespace quillbox::sim
