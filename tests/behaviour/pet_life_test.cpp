// Whole lives of a pet alone on its screen, driven as the desktop drives it: the rules it
// keeps every frame, what it gets up to over a batch of seeds, and exact replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "behaviour/random.h"
#include "model/math.h"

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

// The name must be in the list, because the search result is dereferenced without a check for the
// end. The reference points into the vector, so a caller keeps that vector in a variable for as
// long as it uses the scenario, as ReplaysExactly does.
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
            // The run number goes on counting from one scenario to the next, so no two runs share
            // a seed: they go 1000, 1007, 1014 and so on.
            const std::uint64_t seed = 1000 + 7 * static_cast<std::uint64_t>(run);
            const double scale = variant % 2 == 0 ? 0.8 : 0.56;
            // Taken modulo the number of screens, consecutive runs step through the list and wrap
            // around at its end.
            const Rect screen = desks[static_cast<std::size_t>(run) % desks.size()];
            const Coverage seen = runScenario(scenario, makeSimPet(seed, screen, scale), stepOf(variant + run, seed));
            // Broken rules come back as text and are reported without stopping the test, so one
            // bad life does not hide the ones after it. Seed, scale, screen and step kind together
            // are what is needed to run that life again.
            for (const std::string& rule : seen.broken)
                ADD_FAILURE() << rule << " (seed " << seed << ", scale " << scale << ", screen " << screen
                              << ", step kind " << (variant + run) % 4 << ")";
        }
    }
}

// Over a batch of seeds the pet reaches every activity it can reach without windows, the
// moments each scenario is about, and excursions among windows. The matrix is printed.
TEST(PetLife, ReachesEveryWindowlessActivity) {
    const std::vector<Scenario> all = scenarios();
    std::map<std::string, Coverage> byScenario;
    Coverage total;
    for (const Scenario& scenario : all) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            // The seeds are 977, 1954 and 2931. The middle one runs at the smaller scale, so each
            // scenario's merged result covers both sizes.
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
        // Pads a name of up to nine letters to ten columns: "pointer" has seven and gets three
        // spaces. The cap at nine leaves a longer name one space and keeps the unsigned
        // subtraction from wrapping around.
        std::cout << scenario << std::string(10 - std::min<std::size_t>(9, scenario.size()), ' ');
        for (const Activity a : activities) std::cout << (seen.activities.contains(a) ? "     x" : "     .");
        std::cout << "  |";
        for (const std::string& event : seen.events) std::cout << ' ' << event << ';';
        std::cout << '\n';
    }
    std::cout << "footings:";
    for (const Footing f : total.footings) std::cout << ' ' << f;
    std::cout << "\noutings:";
    // Indexed by the numeric value of Outing, so the order here must match the enum, and a new
    // outing needs its own entry or the lookup runs past the end.
    const char* outingNames[] = {"stroll", "prowl", "chase", "settleIn", "runOut", "runBack"};
    for (const Outing o : total.outings) std::cout << ' ' << outingNames[static_cast<int>(o)];
    std::cout << '\n';

    // Climb and leap are printed in the matrix but not required here, since they need windows. The
    // desk scenario is asked for one of them at the end of the test.
    for (const Activity a : {Activity::idle, Activity::sit, Activity::roll, Activity::roam, Activity::follow,
                             Activity::rest, Activity::stretch, Activity::sleep, Activity::feed, Activity::eat,
                             Activity::home, Activity::held, Activity::fall})
        EXPECT_TRUE(total.activities.contains(a)) << name(a);
    for (const Footing f : {Footing::dock, Footing::air, Footing::held}) EXPECT_TRUE(total.footings.contains(f)) << f;

    // A scenario name that is not in the map gets a fresh, empty entry from the subscript, so a
    // misspelt name shows up as an event never reached.
    const auto reached = [&](const std::string& scenario, const std::string& event) {
        EXPECT_TRUE(byScenario[scenario].events.contains(event)) << scenario << " never reached " << event;
    };
    reached("night", "asleep");
    // The time has a meaning only together with the check before it, that the event happened at
    // all.
    EXPECT_LT(byScenario["night"].firstAt["asleep"], 120) << "a night pet is asleep within two minutes";
    reached("quiet", "asleep");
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
    // Where a dropped pet lands varies with the run, so any one of the three is enough. A landing
    // on a lower edge counts for the drag scenario but not for the windows scenario.
    EXPECT_TRUE(byScenario["drag"].footings.contains(Footing::lower) ||
                byScenario["drag"].footings.contains(Footing::upper) ||
                byScenario["windows"].footings.contains(Footing::upper))
        << "a drop over windows lands on a window edge";
    EXPECT_LT(byScenario["day"].longestSameActivity, 60) << "an idle pet by day does something every minute";
    // Among windows the pet goes on excursions of its own.
    EXPECT_TRUE(byScenario["desk"].activities.contains(Activity::leap) ||
                byScenario["desk"].activities.contains(Activity::climb))
        << "a desk of windows invites excursions";
}

// Random lives: a wandering pointer, windows that appear, move and close, commands at
// random moments and random frame steps, for many seeds; only the rules are checked.
TEST(PetLife, KeepsItsRulesInRandomLives) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        // Unsigned multiplication wraps, which is well defined, and spreads small neighbouring
        // seeds over the whole 64 bits.
        std::uint64_t dice = seed * 0x9E3779B97F4A7C15ULL;
        const auto u = [&dice] { return splitMixDraw(dice); };
        Scenario random{"random", 2, {}};
        // Phase takes the first draw and the command loop takes the later ones. Another draw
        // placed between them would shift all the commands and change the life that belongs to a
        // seed.
        const double phase = u() * 10;
        // The pointer stays on the screen: x swings between 5 and 95 percent of the width, y
        // between 5 and 75 percent of the height. The two periods differ, so the path does not
        // settle into one short loop.
        random.script.pointer = [phase](double t, const Pet& p) {
            const Rect sc = p.screen;
            return Point{sc.midX() + 0.45 * sc.width() * std::sin(t / 2.3 + phase),
                         sc.minY() + sc.height() * (0.4 + 0.35 * std::sin(t / 1.7 + 2 * phase))};
        };
        random.script.windows = [phase](double t, const Pet& p) {
            const Rect sc = p.screen;
            std::vector<Ledge> list;
            // Gives 0 to 3 windows, one more every 11 seconds, then none again. With a phase of
            // 2.5 there are two at the start, three from 5.5 seconds, and at 16.5 seconds the
            // value wraps to 0 and all three close in the same frame, under the pet if it stands
            // there.
            const int count = static_cast<int>(std::fmod(t / 11 + phase, 4.0));
            for (int i = 0; i < count; ++i) {
                // For the first 3 seconds of every 17 the windows sway up to 40 units sideways.
                // The sway does not fade out, so they jump back to their places when it ends.
                const double drift = std::fmod(t, 17.0) < 3 ? 40 * std::sin(t * 3) : 0;
                // The ids 20 to 22 depend on the index alone, so a window that moves or comes back
                // keeps its identity.
                list.push_back(Ledge{static_cast<std::uint32_t>(20 + i),
                                     Rect(sc.minX() + sc.width() * (0.1 + 0.22 * i) + drift,
                                          sc.minY() + 30 + 90 * i, 360, 180 + 70 * i),
                                     0.5});
            }
            return list;
        };
        // An hour passes every 20 seconds, so a two-minute life sees six of them. With a phase of
        // 5 it starts at 15 and ends at 21.
        random.script.hour = [phase](double t) { return static_cast<int>(std::fmod(t / 20 + phase * 3, 24.0)); };
        random.script.battery = [](double t) { return std::optional<double>(0.5 + 0.45 * std::sin(t / 13)); };
        random.script.charging = [](double t) { return std::optional<bool>(std::fmod(t, 50.0) < 25); };
        // Typing lasts 5 seconds out of every 23. Meanwhile the age of the last key climbs from
        // 0.01 to 0.21 and drops back, as if a key were struck five times a second.
        random.script.keyAge = [](double t) -> std::optional<double> {
            return std::fmod(t, 23.0) < 5 ? std::optional(std::fmod(t, 0.2) + 0.01) : std::nullopt;
        };
        random.script.scroll = [](double t) { return std::fmod(t, 13.0) < 1 ? 25.0 : 0.0; };
        // The commands capture nothing and read the pet when they run, so offsets, the activity
        // level and the scale are those of that moment. They come in any order: a release without
        // a grab or a finished toy that was never prepared must also leave the rules intact. The
        // reset swaps between the two scales, so a pet can change size in mid-life.
        const std::function<void(Pet&)> commands[] = {
            [](Pet& p) { p.grab(); },
            [](Pet& p) { p.release(); },
            [](Pet& p) { p.feed(); },
            [](Pet& p) { p.pet(); },
            [](Pet& p) { p.playAbove(p.center + Point{15, 170} * p.scale); },
            [](Pet& p) { p.playAbove(p.center + Point{-40, 320} * p.scale); },
            [](Pet& p) { p.choose(p.activityLevel == ActivityLevel::active ? ActivityLevel::quiet : ActivityLevel::active); },
            [](Pet& p) { p.goHome(); },
            [](Pet& p) { p.sleep(true); },
            [](Pet& p) { p.waveHello(); },
            [](Pet& p) { p.reset(p.screen, p.scale > 0.6 ? 0.56 : 0.8); },
            [](Pet& p) { p.prepareToy(false); },
            [](Pet& p) { p.finishToy(); },
            [](Pet& p) { p.setFree(!p.free); },
        };
        // Commands are 0.5 to 6.5 seconds apart, which makes about 34 in a life, and they are
        // stored in order of time.
        for (double t = 1; t < 120; t += 0.5 + 6 * u()) {
            const auto pick = static_cast<std::size_t>(u() * std::size(commands));
            // A draw of 0.5 gives index 7 of the 14, goHome. The cap keeps the index inside the
            // array even if the product came out at 14.
            random.script.commands.push_back({t, commands[std::min(pick, std::size(commands) - 1)]});
        }
        // While the pet is held it has to be moved along, so it is dragged on a path of its own
        // that swings across the screen at 60 percent of its height.
        random.script.everyFrame = [](Pet& p, double t) {
            if (p.activity == Activity::held) {
                const Rect sc = p.screen;
                p.drag({sc.midX() + 0.4 * sc.width() * std::sin(t), sc.minY() + 0.6 * sc.height()}, sc);
            }
        };
        const Rect screen = screens()[seed % 3];
        // The scale follows the seed's parity and the screen its remainder by 3, so any six seeds
        // in a row pair each of the three screens with both scales.
        const Coverage seen = runScenario(random, makeSimPet(seed, screen, seed % 2 ? 0.8 : 0.56),
                                          Step{1.0 / 60, seed % 3 != 0, seed});
        for (const std::string& rule : seen.broken) ADD_FAILURE() << rule << " (seed " << seed << ")";
    }
}

// The same seed and script give the same pet on every frame; a copy taken midway lives
// on exactly like the original; another seed lives differently.
TEST(PetLife, ReplaysExactly) {
    const std::vector<Scenario> all = scenarios();
    for (const char* which : {"pointer", "drag", "clicks"}) {
        const Scenario& scenario = named(all, which);
        // Both drivers are built from equal values. The third differs in the pet's seed alone and
        // shares the step seed, so a difference between the lives comes from the pet.
        FrameDriver a(makeSimPet(42, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        FrameDriver b(makeSimPet(42, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        FrameDriver other(makeSimPet(43, Rect(100, 40, 1920, 1040), 0.8), scenario.script, Step{1.0 / 60, true, 5});
        bool differs = false;
        for (int i = 0; i < 60 * 60 * 2; ++i) {
            a.frame();
            b.frame();
            other.frame();
            // Checked on every frame of the two minutes and fatal, because the first frame that
            // differs is the useful one; those after it would differ as a consequence.
            ASSERT_TRUE(a.pet == b.pet) << which << ": the runs part at frame " << i;
            // Remembers a single differing frame, since the two pets may well look alike again
            // later.
            differs = differs || !(other.pet == a.pet);
        }
        EXPECT_TRUE(differs) << which;
        // The whole driver is copied and not just the pet, so the copy also carries on from the
        // same place in the script and in the sequence of steps.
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
    // The hex setting sticks to the stream, so it is set back to decimal for whatever is printed
    // next.
    std::cout << "state hash after ten minutes: 0x" << std::hex << value << std::dec << '\n';
    EXPECT_EQ(value, kTenMinuteHash) << "a change of behaviour that is meant takes the new value into "
                                        "kTenMinuteHash in tests/behaviour/sim/scenarios.h";
}

}  // namespace
}  // namespace quillbox::sim
