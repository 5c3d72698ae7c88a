#include "behaviour/expression_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviour/random.h"
#include "draws.h"
#include "model/math.h"

namespace quillbox {
namespace {

using Cue = ExpressionTrack::Cue;
using Look = ExpressionTrack::Look;
using testing::splitMixDraws;

constexpr Point centre{600, 200};
constexpr double scale = 0.8;

// One frame of input; the defaults are a calm, idle, awake pet with the pointer far away.
struct Frame {
    double dt = 1.0 / 60;
    Pose pose;
    Activity activity = Activity::idle;
    std::optional<Point> pointer = Point{1400, 800};
    bool touched = false;
    bool playing = false;
    int misses = 0;

    Frame& at(std::optional<Point> p) { pointer = p; return *this; }
    Frame& doing(Activity a) { activity = a; return *this; }
    Frame& touch(bool on) { touched = on; return *this; }
    Frame& play(bool on) { playing = on; return *this; }
    Frame& missed(int n) { misses = n; return *this; }
};

// Drives a track frame by frame and keeps the pet clock.
struct Driver {
    ExpressionTrack track{41};
    Personality mind{41};
    double now = 1;

    EyeExpression step(Frame f) {
        now += f.dt;
        f.pose.t = now;
        return track.advance(f.dt, f.pose, mind, f.activity, f.pointer, centre, scale, f.touched, f.playing, f.misses);
    }
    // Steps once and tells how many values of the stream the frame took.
    int drawsOf(const Frame& f) {
        const std::uint64_t before = track.seed;
        step(f);
        return splitMixDraws(before, track.seed, 32).value_or(-1);
    }
    void idleFor(double seconds, Frame f = {}) {
        for (double t = 0; t < seconds; t += f.dt) step(f);
    }
};

Point atDistance(double petUnits) { return centre + Point{petUnits * scale, 0}; }

TEST(ExpressionTrack, StartsFromThePetSeed) {
    const ExpressionTrack track(41);
    EXPECT_EQ(track.seed, 41 ^ 0xD1B54A32D192ED03ULL);
    EXPECT_EQ(track.current, EyeExpression());
    EXPECT_EQ(track.nextIdle, 4.5);
    EXPECT_EQ(track.started, -20);
}

TEST(ExpressionTrack, EpisodesTakeTheirDraws) {
    // An episode costs four draws (look, duration, strength, next idle time) and an idle
    // glance a fifth for its side. The idle rule itself draws to decide, and a second time
    // to postpone when it decides against an episode.
    int idleStarts = 0;
    int postponed = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Driver d;
        d.track = ExpressionTrack(seed);
        d.now = 5;  // past the first idle time
        const ExpressionTrack before = d.track;
        const int draws = d.drawsOf({});
        if (d.track.lastCue == Cue::idle) {
            EXPECT_EQ(draws, 6);
            EXPECT_GE(d.track.nextIdle, d.now + 4.5);
            ++idleStarts;
        } else {
            EXPECT_EQ(draws, 2);
            EXPECT_EQ(d.track.started, before.started);
            EXPECT_GE(d.track.nextIdle, d.now + 3);
            EXPECT_LT(d.track.nextIdle, d.now + 7);
            ++postponed;
        }
    }
    EXPECT_GT(idleStarts, 0);
    EXPECT_GT(postponed, 0);

    struct Case {
        std::string name;
        Frame frame;
        Cue cue;
    };
    Frame held;
    held.activity = Activity::held;
    Frame stroked;
    stroked.touched = true;
    Frame missed;
    missed.misses = 1;
    Frame playing;
    playing.playing = true;
    const std::vector<Case> cases{
        {"surprise", held, Cue::surprise},
        {"stroke", stroked, Cue::stroke},
        {"miss", missed, Cue::miss},
        {"play", playing, Cue::play},
    };
    for (const Case& c : cases) {
        Driver d;
        d.step({});
        EXPECT_EQ(d.drawsOf(c.frame), 4) << c.name;
        EXPECT_EQ(d.track.lastCue, c.cue) << c.name;
        EXPECT_EQ(d.track.started, d.now) << c.name;
        EXPECT_GE(d.track.duration, 0.78) << c.name;
        EXPECT_LT(d.track.duration, 0.78 + 0.58) << c.name;
        EXPECT_GE(d.track.strength, 0.76) << c.name;
        EXPECT_TRUE(d.track.animating) << c.name;
    }
}

TEST(ExpressionTrack, ApproachOncePerEntryIntoTheRing) {
    Driver d;
    d.track.nextIdle = 1000;  // keep idle glances out of the way
    d.step(Frame().at(atDistance(200)));
    d.idleFor(1);

    int approaches = 0;
    double lastStart = -100;
    auto watch = [&](Point p) {
        const double before = d.track.started;
        d.step(Frame().at(p));
        if (d.track.started != before && d.track.lastCue == Cue::approach) {
            ++approaches;
            EXPECT_GE(d.track.started - lastStart, 1.55);
            lastStart = d.track.started;
        }
    };
    watch(atDistance(113));
    EXPECT_EQ(approaches, 1);
    // Moving about inside the ring, even out to 150, is the same visit.
    for (int i = 0; i < 120; ++i) watch(atDistance(100 + 50 * (i % 2)));
    EXPECT_EQ(approaches, 1);
    // Out beyond 150 and back in: a new visit.
    watch(atDistance(151));
    watch(atDistance(110));
    EXPECT_EQ(approaches, 2);
    // Back in again too soon after the last start: no episode, and the visit is spent.
    watch(atDistance(160));
    watch(atDistance(110));
    EXPECT_EQ(approaches, 2);
    EXPECT_TRUE(d.track.nearby);
    // A vanished pointer also ends the visit.
    d.idleFor(2, Frame().at(std::nullopt));
    EXPECT_FALSE(d.track.nearby);
    watch(atDistance(200));
    watch(atDistance(110));
    EXPECT_EQ(approaches, 3);
}

TEST(ExpressionTrack, ApproachWaitsForTheLastEpisode) {
    Driver d;
    d.track.nextIdle = 1000;
    d.step(Frame().at(atDistance(200)));
    d.step(Frame().at(atDistance(200)).touch(true));  // a stroke starts now
    ASSERT_EQ(d.track.lastCue, Cue::stroke);
    const double stroke = d.track.started;
    d.idleFor(0.5, Frame().at(atDistance(200)));
    d.step(Frame().at(atDistance(100)));
    EXPECT_EQ(d.track.started, stroke);  // within 0.65 s of the stroke
    EXPECT_TRUE(d.track.nearby);
}

TEST(ExpressionTrack, OneSurprisePerAlarm) {
    Driver d;
    d.track.nextIdle = 1000;
    int surprises = 0;
    for (const Activity a : {Activity::idle, Activity::held, Activity::held, Activity::fall, Activity::fall,
                             Activity::idle, Activity::fall}) {
        for (int i = 0; i < 30; ++i) {
            const double before = d.track.started;
            d.step(Frame().doing(a));
            if (d.track.started != before) {
                EXPECT_EQ(d.track.lastCue, Cue::surprise);
                ++surprises;
            }
        }
    }
    EXPECT_EQ(surprises, 2);
}

TEST(ExpressionTrack, StrokeOnTheFirstFrameOfATouch) {
    Driver d;
    d.track.nextIdle = 1000;
    d.step({});
    std::vector<double> starts;
    for (int i = 0; i < 200; ++i) {
        const bool touched = i < 100 || i >= 150;
        const double before = d.track.started;
        d.step(Frame().touch(touched));
        if (d.track.started != before) starts.push_back(d.now);
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(d.track.lastCue, Cue::stroke);
}

TEST(ExpressionTrack, MissHoldsBackPlay) {
    Driver d;
    d.track.nextIdle = 1000;
    d.step({});
    d.step(Frame().missed(1));
    ASSERT_EQ(d.track.lastCue, Cue::miss);
    const double miss = d.track.started;
    // Play begins 0.5 s later: held back, and it is no new play once it has been seen.
    d.idleFor(0.5, Frame().missed(1));
    d.idleFor(0.5, Frame().play(true).missed(1));
    EXPECT_EQ(d.track.started, miss);
    // Play that begins after 0.85 s starts its own episode.
    d.idleFor(0.2, Frame().missed(1));
    d.step(Frame().play(true).missed(1));
    EXPECT_EQ(d.track.lastCue, Cue::play);
    EXPECT_EQ(d.track.started, d.now);
}

TEST(ExpressionTrack, PoseSetsTheTargetsOfOneFrame) {
    Driver d;  // before the first idle time and with no episode: the pose alone speaks
    Frame f;
    f.pose.purr = 1;
    f.pose.lookUp = 1;
    f.pose.windup = 0.1;
    const EyeExpression e = d.step(f);
    const double k = 1 - std::exp(-14.0 / 60);
    const double curious = (1 - 0.84) * 0.92;
    EXPECT_DOUBLE_EQ(e.pleased, 0.84 * k);
    EXPECT_DOUBLE_EQ(e.curious, curious * k);
    EXPECT_DOUBLE_EQ(e.focused, (1 - 0.84) * 0.1 * k);
    EXPECT_EQ(e.sleepy, 0);  // full energy: no sleepiness
    EXPECT_EQ(e.annoyed, 0);
    EXPECT_FALSE(d.track.animating);

    // A tired pet looks sleepy unless something holds its attention.
    Driver tired;
    tired.mind.energy = 0.3;
    const EyeExpression t = tired.step({});
    EXPECT_DOUBLE_EQ(t.sleepy, clamp((0.59 - 0.3) * 1.2) * k);
    Frame alert;
    alert.pose.alert = 1;
    EXPECT_EQ(Driver{.mind = tired.mind}.step(alert).sleepy, 0);
}

TEST(ExpressionTrack, ZeroStepMovesOnlyTheBlink) {
    Driver d;
    d.track.nextIdle = 1000;
    Frame purring;
    purring.pose.purr = 1;
    purring.pose.lookUp = 1;
    d.idleFor(0.3, purring);
    ExpressionTrack track = d.track;
    track.current.blink = 0.3;
    const EyeExpression before = track.current;
    Pose pose = purring.pose;
    pose.t = d.now;
    track.advance(0, pose, d.mind, Activity::idle, Point{1400, 800}, centre, scale, false, false, 0);
    EXPECT_EQ(track.current, before);
    EXPECT_NE(before.pleased, 0);
}

TEST(ExpressionTrack, AsleepOnlyPeeks) {
    Driver d;
    d.track.nextIdle = 1000;
    Frame lively;
    lively.pose.lookUp = 1;
    lively.pose.purr = 0.5;
    lively.pose.windup = 0.6;
    d.idleFor(1, lively);
    ASSERT_GT(d.track.current.curious + d.track.current.pleased + d.track.current.focused, 0.5);

    Frame asleep = lively;
    asleep.activity = Activity::sleep;
    asleep.pose.nap = 1;
    d.step(asleep);
    EXPECT_EQ(d.track.duration, 0);  // falling asleep ends the episode
    d.idleFor(3, asleep);
    const EyeExpression e = d.track.current;
    EXPECT_LT(e.curious + e.pleased + e.focused + e.annoyed + e.sleepy + std::abs(e.glance), 0.001);
    EXPECT_EQ(e.peek, 0);

    // A pointer coming near a deeply sleeping pet may make it peek, at most every 4.8 s.
    int peeks = 0;
    int checks = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Driver s;
        s.track = ExpressionTrack(seed);
        s.idleFor(0.5, asleep);
        s.step(Frame().doing(Activity::sleep).at(atDistance(200)));
        asleep.pointer = atDistance(90);
        const std::uint64_t before = s.track.seed;
        s.step(asleep);
        const int draws = splitMixDraws(before, s.track.seed, 16).value_or(-1);
        ++checks;
        EXPECT_EQ(s.track.nextPeek, s.now + 4.8);
        if (s.track.lastCue == Cue::doze) {
            ++peeks;
            EXPECT_EQ(draws, 5);
            EXPECT_EQ(s.track.lastLook, Look::peek);
            s.idleFor(0.4, asleep);
            EXPECT_GT(s.track.current.peek, 0.05);
            EXPECT_EQ(s.track.current.peekSide, 1);  // the pointer is on the right
            EXPECT_TRUE(s.track.animating);
        } else {
            EXPECT_EQ(draws, 1);
        }
        asleep.pointer = Point{1400, 800};
    }
    EXPECT_GT(peeks, 0);
    EXPECT_LT(peeks, checks);
}

TEST(ExpressionTrack, WakesAndSnacks) {
    struct Case {
        Activity before;
        Activity after;
        Cue cue;
    };
    for (const Case& c : {Case{Activity::sleep, Activity::idle, Cue::wake}, Case{Activity::eat, Activity::idle, Cue::snack}}) {
        Driver d;
        d.track.nextIdle = 1000;
        d.step(Frame().doing(c.before));
        d.step(Frame().doing(c.after));
        EXPECT_EQ(d.track.lastCue, c.cue);
    }
}

TEST(ExpressionTrack, CopiesReplay) {
    Driver a;
    for (int i = 0; i < 300; ++i) {
        a.step(Frame().at(centre + Point{300 * std::cos(i * 0.05), 50}).touch(i % 97 < 20).missed(i / 120));
    }
    Driver b = a;
    for (int i = 0; i < 600; ++i) {
        const Frame f = Frame().at(centre + Point{200 * std::sin(i * 0.03), 20}).play(i % 150 < 40);
        EXPECT_EQ(a.step(f), b.step(f));
    }
    EXPECT_EQ(a.track, b.track);
}

}  // namespace
}  // namespace quillbox
