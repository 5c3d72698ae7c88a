/*
 * Builds the named input scripts that a simulated pet lives through, and replays one of them for
 * ten minutes to get a hash. A script mixes commands fired at set times with functions asked for
 * the pointer, windows, keys, scrolling or battery. Those functions keep no state and work only
 * from the time and the pet they are given, so a run can be repeated exactly. Coordinates grow
 * upwards: minY is the bottom of the screen.
 */
#include "sim/scenarios.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/math.h"
#include "sim/state_hash.h"

namespace quillbox::sim {

namespace {

constexpr double pi = std::numbers::pi;

// A resting place for the pointer, 30 in from the left and top edges.
Point corner(const Pet& pet) { return {pet.screen.minX() + 30, pet.screen.maxY() - 30}; }

// A pointer that wanders, approaches the pet, passes it fast, circles over its head,
// waves and shakes near it, in a cycle of 60 s.
Point playfulPointer(double t, const Pet& pet) {
    // Most offsets below are multiplied by the scale and added to the current centre, so the
    // pointer keeps its place relative to a pet that walks or is drawn smaller.
    const double s = pet.scale;
    const Point c = pet.center;
    const double phase = std::fmod(t, 60.0);
    if (phase < 8) return corner(pet);
    // The distance shrinks from 420 to 100 over 12 s; at scale 0.8 that is 336 down to 80.
    // Multiplying by facing keeps the pointer ahead of the pet if it turns round.
    if (phase < 20) {  // a slow approach from in front
        const double k = (phase - 8) / 12;
        return {c.x + pet.facing * mix(420, 100, k) * s, c.y + 10 * s};
    }
    if (phase < 28) {  // fast passes in front of the pet, with a pause at each end
        // One round takes 1.3 s: 0.3 s across, a rest until 0.65, back by 0.95, and a rest to the
        // end. A pass covers 500 in 0.3 s before scaling.
        const double k = std::fmod(phase - 20, 1.3);
        const double x = k < 0.3 ? mix(-250, 250, k / 0.3) : k < 0.65 ? 250 : k < 0.95 ? mix(250, -250, (k - 0.65) / 0.3) : -250;
        return {c.x + x * s, c.y + 20 * s};
    }
    if (phase < 36) {  // circles over the head
        // One turn takes 1.1 s, so the 8 s hold about seven turns.
        const double a = 2 * pi * (phase - 28) / 1.1;
        return {c.x + 60 * s * std::cos(a), c.y + 150 * s + 50 * s * std::sin(a)};
    }
    if (phase < 42) {  // a wave beside the pet
        const double a = 2 * pi * (phase - 36) / 0.5;
        return {c.x + 200 * s + 60 * std::sin(a), c.y + 120 * s};
    }
    if (phase < 46) {  // a shake
        // A swing lasts 0.16 s, only about ten frames at 60 per second; much longer frames would
        // no longer show it as a shake.
        const double a = 2 * pi * (phase - 42) / 0.16;
        return {c.x + 180 * s + 40 * std::sin(a), c.y + 80 * s};
    }
    if (phase < 54) {  // lingering in front, moving a little
        return {c.x + pet.facing * 110 * s + 8 * std::sin(t * 3), c.y + 5 * s};
    }
    // The last 6 s ignore where the pet is. The sine runs on t and not on phase, so this stretch
    // begins at a different place from one cycle to the next.
    return {pet.screen.midX() + 300 * std::sin(t / 3), pet.screen.minY() + 200};
}

// Strokes across the body, back and forth, for 6 s in every 14 s.
Point strokingPointer(double t, const Pet& pet) {
    // After 6 s the pointer jumps to the corner, which ends the stroking until the next 14 s
    // cycle.
    const double phase = std::fmod(t, 14.0);
    if (phase > 6) return corner(pet);
    const double s = pet.scale;
    const Point body = pet.displayCenter() + Point{0, -40 * s};
    return body + Point{45 * s * std::sin(2 * pi * phase / 1.3), 6 * s * std::sin(t)};
}

// Places are worked out from the pet's screen at each call, so the windows follow a change of
// screen. On the 1920 by 1040 screen at (100, 40) the first window's top lies at 340 and the
// second's at 460. The "windows" scenario relies on the first entry being the one to land on.
std::vector<Ledge> twoWindows(const Pet& pet) {
    const Rect sc = pet.screen;
    return {Ledge{11, Rect(sc.minX() + 0.45 * sc.width(), sc.minY() + 40, 420, 260), 0.5},
            Ledge{12, Rect(sc.minX() + 0.15 * sc.width(), sc.minY(), 620, 420), 0.66}};
}

// A desk of windows: two standing on the bottom of the screen, one raised, one small in
// front; and the same desk in motion (moving, raised, closed and reopened).
std::vector<Ledge> desk(const Pet& pet, double t, bool chaos) {
    const Rect sc = pet.screen;
    const double x0 = sc.minX();
    const double y0 = sc.minY();
    std::vector<Ledge> list{
        Ledge{31, Rect(x0 + 0.55 * sc.width(), y0 + 120, 300, 200), 0.4},
        Ledge{32, Rect(x0 + 0.12 * sc.width(), y0, 520, 380), 0.66},
        Ledge{33, Rect(x0 + 0.4 * sc.width(), y0 + 60, 480, 300), 0.5},
        Ledge{34, Rect(x0 + 0.72 * sc.width(), y0, 380, 520), 0.3},
    };
    // The still desk ends here; the steps below depend on the order of the list just built.
    if (!chaos) return list;
    const double phase = std::fmod(t, 40.0);
    // Has to come before the erase, which would shift the indices. The window drifts up to 120 to
    // either side, with its id unchanged.
    list[2].frame = list[2].frame.offsetBy(120 * std::sin(t / 5), 0);
    // Removes id 32 for 7 s of every 40. It is back before the rotation below, which therefore
    // always works on four windows.
    if (phase > 20 && phase < 27) list.erase(list.begin() + 1);             // one closes, then comes back
    // Turns the order 31, 32, 33, 34 into 33, 34, 31, 32, with the frames left where they are.
    if (phase > 30) std::rotate(list.begin(), list.begin() + 2, list.end());   // another is raised
    return list;
}

}  // namespace

std::vector<Rect> screens() { return {Rect(100, 40, 1920, 1040), Rect(0, 0, 1280, 800), Rect(0, 0, 150, 700)}; }

Pet makeSimPet(std::uint64_t seed, Rect screen, double scale) {
    Pet pet(screen, scale, seed);
    // The XOR gives a blink stream that differs from the main seed but still follows from it, so
    // the same seed blinks the same way.
    pet.blinkStream = seed ^ 0xB11CB11CULL;
    return pet;
}

std::uint64_t tenMinuteHash() {
    Script script;
    // The script is found by name. If the scenario were renamed, the script would stay empty and
    // the hash would be that of a pet without a pointer.
    for (Scenario& s : scenarios())
        if (s.name == "pointer") script = s.script;
    FrameDriver driver(makeSimPet(2024, Rect(100, 40, 1920, 1040), 0.8), script, Step{1.0 / 60});
    StateHash hash;
    double nextSample = 0;
    while (driver.time < 600) {
        driver.frame();
        if (driver.time >= nextSample) {
            hash.add(driver.pet);
            // Advances by a fixed half second rather than from the current time, so a sample taken
            // slightly late does not delay the ones after it.
            nextSample += 0.5;
        }
    }
    return hash.value();
}

// Builds a fresh list at each call, so a caller may change its copy. Names label the reports of
// broken rules, and tenMinuteHash looks one up.
std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    {
        Scenario day{"day", 6, {}};
        all.push_back(day);
    }
    {
        Scenario night{"night", 4, {}};
        night.script.hour = [](double) { return 23; };
        all.push_back(night);
    }
    {
        Scenario quiet{"quiet", 5, {}};
        quiet.script.commands.push_back({0.5, [](Pet& p) { p.choose(ActivityLevel::quiet); }});
        all.push_back(quiet);
    }
    {
        Scenario battery{"battery", 5, {}};
        battery.script.battery = [](double) { return 0.1; };
        // The charger goes in halfway through the 300 s run, so both states get equal time.
        battery.script.charging = [](double t) { return std::optional<bool>(t > 150); };
        all.push_back(battery);
    }
    {
        Scenario pointer{"pointer", 5, {}};
        pointer.script.pointer = playfulPointer;
        all.push_back(pointer);
    }
    {
        Scenario stroke{"stroke", 4, {}};
        stroke.script.pointer = strokingPointer;
        // Pats come every 17 s against strokes every 14 s, so they fall at shifting points: 9 s is
        // between strokes, 43 s is during one.
        for (double t = 9; t < 240; t += 17) stroke.script.commands.push_back({t, [](Pet& p) { p.pet(); }});
        // Added after pats that run up to 230 s, so the command list is not in time order. The
        // loop also pats at 111 s, which gives the pet put to sleep here two pats, at 111 and 115.
        stroke.script.commands.push_back({100, [](Pet& p) { p.sleep(true); }});
        stroke.script.commands.push_back({115, [](Pet& p) { p.pet(); }});
        all.push_back(stroke);
    }
    {
        Scenario typing{"typing", 4, {}};
        // Gives the seconds since the last key press. There is none for the first 6 s; then pauses
        // and bursts of 6 s alternate, with the first burst at 12 s.
        typing.script.keyAge = [](double t) -> std::optional<double> {
            const double phase = std::fmod(t, 12.0);
            if (t < 6) return std::nullopt;
            // A press every 0.17 s: the age climbs from 0.01 to just under 0.18 and falls back.
            if (phase < 6) return std::fmod(t, 0.17) + 0.01;
            // In the pause the age keeps growing, as if the last key had been pressed just before
            // the sixth second.
            return phase - 6 + 0.01;
        };
        all.push_back(typing);
    }
    {
        Scenario scroll{"scroll", 4, {}};
        scroll.script.pointer = [](double t, const Pet& p) {
            return Point{p.center.x + (std::fmod(t, 20.0) < 10 ? -300 : 300), p.center.y + 200};
        };
        // Scrolls for 2.5 s in every 9 and changes direction about every 0.35 s, so both signs
        // occur within one spell.
        scroll.script.scroll = [](double t) { return std::fmod(t, 9.0) < 2.5 ? 40.0 * std::sin(t * 9) : 0.0; };
        all.push_back(scroll);
    }
    {
        // The pet is picked up, carried over two windows and dropped.
        Scenario drag{"drag", 4, {}};
        drag.script.windows = [](double, const Pet& p) { return twoWindows(p); };
        drag.script.everyFrame = [](Pet& p, double t) {
            const double phase = std::fmod(t, 24.0);
            // The 0.05 s window covers about three frames at 60 per second, and the activity test
            // prevents a second grab. Frames longer than the window could step over it and miss
            // the lift.
            if (phase >= 6 && phase < 6.05 && p.activity != Activity::held) p.grab();
            if (p.activity == Activity::held) {
                const Rect sc = p.screen;
                // Runs from 0 to 1 over the 3 s of carrying: across from 20% to 70% of the width,
                // and up from 300 to 550 and down again.
                const double k = (phase - 6) / 3;
                p.drag({sc.minX() + sc.width() * (0.2 + 0.5 * k), sc.minY() + 300 + 250 * std::sin(pi * k)}, sc);
                // Comes after the drag, so the pet is let go at the point it was just moved to.
                if (phase >= 9) p.release();
            }
        };
        all.push_back(drag);
    }
    {
        Scenario feed{"feed", 4, {}};
        for (double t = 11; t < 240; t += 23) feed.script.commands.push_back({t, [](Pet& p) { p.feed(); }});
        // Falls 5 s after the feeding at 195 s, and another feeding follows at 218 s.
        feed.script.commands.push_back({200, [](Pet& p) { p.goHome(); }});
        all.push_back(feed);
    }
    {
        Scenario clicks{"clicks", 4, {}};
        for (double t = 7; t < 240; t += 13) {
            // The target is worked out when the command runs, so it lies above the pet wherever it
            // has got to by then.
            clicks.script.commands.push_back({t, [](Pet& p) { p.playAbove(p.center + Point{20, 150} * p.scale); }});
            // Four quick clicks at twice the height, 0.3 s apart. For t = 7 they come at 12, 12.3,
            // 12.6 and 12.9, and the next round starts at 20.
            for (int i = 0; i < 4; ++i)
                clicks.script.commands.push_back(
                    {t + 5 + 0.3 * i, [](Pet& p) { p.playAbove(p.center + Point{-10, 300} * p.scale); }});
        }
        all.push_back(clicks);
    }
    {
        Scenario change{"screens", 4, {}};
        change.script.commands.push_back({60, [](Pet& p) { p.reset(Rect(0, 0, 1280, 800), p.scale); }});
        // Keeps the screen and changes only the size, choosing the value that differs from the
        // present one: 0.8 becomes 0.56, and 0.56 becomes 0.8.
        change.script.commands.push_back({120, [](Pet& p) { p.reset(p.screen, p.scale > 0.6 ? 0.56 : 0.8); }});
        change.script.commands.push_back({180, [](Pet& p) { p.reset(Rect(300, 60, 1600, 900), p.scale); }});
        all.push_back(change);
    }
    {
        Scenario windows{"desk", 5, {}};
        windows.script.windows = [](double t, const Pet& p) { return desk(p, t, false); };
        all.push_back(windows);
    }
    {
        Scenario windows{"chaos", 5, {}};
        windows.script.windows = [](double t, const Pet& p) { return desk(p, t, true); };
        // The start of 20 and the spacing of 45 are repeated in the release test below; change
        // them together, or the pet is held for the wrong time.
        for (double t = 20; t < 300; t += 45) windows.script.commands.push_back({t, [](Pet& p) { p.grab(); }});
        windows.script.everyFrame = [](Pet& p, double t) {
            if (p.activity != Activity::held) return;
            const Rect sc = p.screen;
            // The sideways path starts over every 3 s. The holds begin at 20, 65 and so on, so one
            // second into each the pet is thrown back by 40% of the screen width.
            p.drag({sc.minX() + sc.width() * (0.3 + 0.4 * std::fmod(t, 3.0) / 3), sc.minY() + 600}, sc);
            if (std::fmod(t - 20, 45.0) > 2) p.release();
        };
        all.push_back(windows);
    }
    {
        // Windows to land on: a drop catches their edges and the pet lives up there.
        Scenario windows{"windows", 4, {}};
        windows.script.windows = [](double, const Pet& p) { return twoWindows(p); };
        windows.script.commands.push_back({3, [](Pet& p) { p.grab(); }});
        windows.script.everyFrame = [](Pet& p, double t) {
            if (p.activity != Activity::held) return;
            const Ledge high = twoWindows(p).front();
            // Holds the pet still above the middle of the front window, 160 times its scale over
            // the top edge, so that it drops onto that edge when released.
            p.drag({high.frame.midX(), high.frame.maxY() + 160 * p.scale}, p.screen);
            // The first hold lasts from 3 s to 4.5 s. For the grab at 150 s this is already true,
            // so that hold ends at the first call that finds the pet held, right after the move
            // above the window.
            if (t > 4.5) p.release();
        };
        windows.script.commands.push_back({90, [](Pet& p) { p.feed(); }});
        windows.script.commands.push_back({150, [](Pet& p) { p.grab(); }});
        all.push_back(windows);
    }
    return all;
}

}  // namespace quillbox::sim
