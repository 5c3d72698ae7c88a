/*
 * Plays one scenario frame by frame and gathers what happened into a Coverage. Each pass copies
 * the pet, lets the driver advance it, and then compares the two states: first for broken rules,
 * then for activities, footings and events worth noting. Most events are read from the new state
 * alone, while starts and endings need both. Results of several runs can be folded together with
 * merge.
 */
#include "sim/life_run.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "behaviour/pet_show.h"

namespace quillbox::sim {

// Sets are joined and the longest stretch is the larger of the two, not their sum. Broken rules
// are appended without a cap, so a merged list can grow past what a single run reports.
void Coverage::merge(const Coverage& other) {
    activities.insert(other.activities.begin(), other.activities.end());
    footings.insert(other.footings.begin(), other.footings.end());
    outings.insert(other.outings.begin(), other.outings.end());
    events.insert(other.events.begin(), other.events.end());
    // The earlier time wins: 12.5 here and 8 in the other give 8. contains has to be tested first,
    // because operator[] would insert a 0 that no real time could beat.
    for (const auto& [event, t] : other.firstAt)
        if (!firstAt.contains(event) || t < firstAt[event]) firstAt[event] = t;
    longestSameActivity = std::max(longestSameActivity, other.longestSameActivity);
    broken.insert(broken.end(), other.broken.begin(), other.broken.end());
}

// Can be called on every frame an event lasts, since only the first call sets its time.
void Coverage::note(const std::string& event, double t) {
    events.insert(event);
    if (!firstAt.contains(event)) firstAt[event] = t;
}

namespace {
const char* leapName(const LeapKind& kind) {
    if (kind.is<LeapKind::Board>()) return "leap board";
    if (kind.is<LeapKind::Bound>()) return "leap bound";
    if (kind.is<LeapKind::Crossing>()) return "leap crossing";
    if (kind.is<LeapKind::Snack>()) return "leap snack";
    return "leap toDock";
}
}  // namespace

Coverage runScenario(const Scenario& scenario, Pet pet, Step step, double minutes) {
    Coverage seen;
    FrameDriver driver(std::move(pet), scenario.script, step);
    Watch watch;
    // Zero or a negative value, such as the default -1, selects the scenario's own length: 6
    // minutes give 360 seconds.
    const double seconds = 60 * (minutes > 0 ? minutes : scenario.minutes);
    double since = 0;
    while (driver.time < seconds) {
        // A full copy, taken before the driver moves on. A reference would show the new state and
        // hide every change.
        const Pet before = driver.pet;
        const double dt = driver.frame();
        const Pet& p = driver.pet;
        const double t = driver.time;
        // Stops checking once five reports are in, while coverage goes on being recorded. One
        // frame may add several reports, so the list can end a little longer than five.
        if (seen.broken.size() < 5) {
            for (std::string& rule : watch.check(p, before, dt, driver.beforeTick))
                seen.broken.push_back(scenario.name + ": " + rule);
        }
        // The drawn pose is finite too, and its rise stays under the top of the bounds.
        if (seen.broken.size() < 5) {
            // Reading the random state without drawing from it varies the model from frame to
            // frame, yet leaves the pet's life unchanged and the run repeatable.
            const auto model = PetShow::allModels[p.state % 3];
            for (const std::optional<double> catchTime : {std::optional<double>(), std::optional<double>(1.2)}) {
                const PetShow::Frame shown = PetShow::live(p, model, catchTime);
                bool finite = std::isfinite(shown.rise) && std::isfinite(shown.pose.gaze.x);
                for (double Pose::*field : PetShow::channels) finite = finite && std::isfinite(shown.pose.*field);
                // Clamped at zero, or a centre above the top of the bounds would make even a rise
                // of 0 fail.
                const double room = std::max(0.0, p.bounds().maxY() - p.center.y);
                // The finite test is needed on its own, as both comparisons are false for a NaN
                // rise. The 1e-9 allows for rounding.
                if (!finite || shown.rise < 0 || shown.rise > room + 1e-9) {
                    std::ostringstream out;
                    out << scenario.name << ": t=" << p.pose.t << ": the drawn pose is off (rise " << shown.rise << ")";
                    seen.broken.push_back(out.str());
                }
            }
        }
        seen.activities.insert(p.activity);
        seen.footings.insert(p.footing);
        if (p.outing) seen.outings.insert(*p.outing);
        // Restarts the stretch at the frame of the change. The first activity counts from time 0.
        if (p.activity != before.activity) since = t;
        seen.longestSameActivity = std::max(seen.longestSameActivity, t - since);
        if (p.flight && !before.flight) seen.note(leapName(p.flight->kind), t);
        // The hunt is gone from the new state, so its outcome is read from the copy made before
        // the frame.
        if (before.hunt && !p.hunt) {
            if (before.hunt->abort) {
                seen.note("hunt lost", t);
            } else {
                seen.note(before.hunt->caught == true ? "hunt caught" : "hunt missed", t);
            }
            seen.note(before.hunt->quick ? "quick hunt" : "stalked hunt", t);
        }
        if (p.activity == Activity::sleep) seen.note("asleep", t);
        if (p.pose.typing > 0.5) seen.note("typing paws", t);
        if (std::fabs(p.pose.balance) > 0.05) seen.note("scroll tilt", t);
        if (p.pose.purr > 0.5) seen.note("purr", t);
        if (p.play) seen.note("play jump", t);
        if (p.tease.started) seen.note("reach", t);
        if (p.turnAt) seen.note("spin", t);
        if (p.pose.curlUp > 0.3) seen.note("curl", t);
        // powerUntil is a deadline on the pet's own clock, so it is compared with pose.t and not
        // with the driver's time.
        if (p.daily.powerUntil > p.pose.t) seen.note("plug-in", t);
        if (p.activity == Activity::eat && p.foodLeft < 0.001) seen.note("food eaten", t);
        // A manual sleep that ends while the pet sleeps on does not count as waking.
        if (before.manualSleep && !p.manualSleep && p.activity != Activity::sleep) seen.note("woken", t);
        if (p.activity == Activity::follow) seen.note("follow", t);
        if (p.greeting > 0) seen.note("greeting", t);
        if (p.pose.dizzy > 0.3) seen.note("dizzy", t);
        if (p.pose.contact) seen.note("paw contact", t);
        // Eyes closed in sleep are left out, or every nap would count as a blink.
        if (p.pose.closed > 0.9 && p.activity != Activity::sleep) seen.note("blink", t);
    }
    return seen;
}

}  // namespace quillbox::sim
