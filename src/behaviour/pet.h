// The desktop pet's whole behaviour state as one value: where it is and on what, what it
// is doing, every timer and transient mode of its interactions, its random stream and the
// sub-models it owns. Screen geometry is in global points, y up; s is `scale` and every pet
// length is a constant times s; the pet clock is `pose.t`, and a time of -10 means long ago.
//
// Copying a Pet copies the whole simulation: it holds no pointers. The one static is the
// process-wide generator of blink intervals used while `blinkStream` is unset, which no copy
// replays; with `blinkStream` set, a copy replays its blinks too.
// Commands check their own preconditions and return silently when they do not apply.
//
// The operations live in several sources by topic: pet.cpp (creation, geometry, covers,
// the drop), pet_commands.cpp, pet_pointer.cpp, pet_overhead.cpp, pet_toys.cpp,
// pet_stimuli.cpp, pet_solo.cpp, and for the moves among windows pet_navigation.cpp
// (leaps, boarding, climbing, readiness), pet_window_follow.cpp (following the own window),
// pet_jumps.cpp and pet_excursion_planning.cpp (trips of its own), pet_window_calls.cpp and
// pet_pursuit.cpp (invitations and window calls); route search is navigation's Terrain.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "behaviour/activity.h"
#include "behaviour/daily_events.h"
#include "behaviour/expression_track.h"
#include "behaviour/personality.h"
#include "behaviour/pet_records.h"
#include "behaviour/pointer_gesture.h"
#include "model/geometry.h"
#include "model/vocabulary.h"
#include "navigation/arrival.h"
#include "navigation/crossing.h"
#include "navigation/cue.h"
#include "navigation/excursion.h"
#include "navigation/flight.h"
#include "navigation/footing.h"
#include "navigation/grip_jump.h"
#include "navigation/jump_option.h"
#include "navigation/ledge.h"
#include "navigation/rim.h"
#include "navigation/route_step.h"
#include "navigation/terrain.h"
#include "navigation/window_call.h"
#include "navigation/window_motion.h"
#include "rig/motion_chain.h"
#include "rig/pose.h"
#include "rig/spring.h"

namespace quillbox {

struct Pet {
    enum class OverheadAction { swat, reach, ignore };

    // ---- State, in declaration order -------------------------------------------------
    Rect screen;                          // visible frame of the pet's screen
    double scale = 1;
    Point center;                         // on a surface, y is the stand height
    Pose pose;                            // this frame's pose; pose.t is the pet clock
    Activity activity = Activity::idle;
    std::optional<Point> food;            // where served food lies
    double foodLeft = 1;                  // share of the food not yet eaten
    std::optional<Point> goal;            // walking target
    ActivityLevel activityLevel = ActivityLevel::active;
    Footing footing = Footing::dock;
    WindowMotion motion;
    std::optional<Rect> localControl;     // a shelf control, relative to the focus window's origin
    std::optional<Cue> buffered;          // an invitation replayed when the pet is free
    std::optional<WindowCall> pursuit;    // a running window call
    std::optional<PausedScout> pausedScout;
    std::optional<MissedWindow> missedWindow;
    bool wantsBound = false;
    double briskUntil = 0;
    std::optional<Invitation> lastInvitation;
    double approachTravel = 0;
    double nextBoundAt = 0;
    Arrival arrival;
    Point velocity;                       // fall velocity
    bool returnHome = false;              // dropping to the Dock to go home
    bool holdForLure = false;             // while set, solo play and following the pointer stay off
    std::vector<Ledge> windows;           // the window list, front to back
    std::optional<std::uint32_t> catchWindow;   // window whose edges a drop may catch
    std::optional<std::uint32_t> fallOrigin;    // window a fall started from
    std::set<std::uint32_t> fallTargets;        // windows a fall may land on
    std::set<std::uint32_t> fallCovers;         // windows that were in front of the fall's origin
    double hiddenTime = 0;
    double landedAt = -10;
    double climbClock = 0;
    double climbDelay = 0;
    double grip = 1;
    std::optional<GripJump> gripJump;
    std::optional<Crossing> wallLaunch;   // a leap planned off a wall
    double gripTravel = 0;
    double catchTime = 0;
    Footing destination = Footing::lower;   // the footing a climb or walk heads for
    bool entering = false;                  // entering a window through a grip
    double gripX = 0;                       // grip x on a wall, relative to the window's minX
    std::uint64_t state = 1;                // the pet's random stream
    bool free = true;                       // the pet may wander and play on its own
    std::optional<Flight> flight;
    std::optional<PlayJump> play;
    Teasing tease;
    std::optional<double> turnAt;
    std::optional<Hunt> hunt;
    double nextHunt = 0;
    double probeAt = -10;
    std::optional<bool> plannedPounce;
    std::optional<double> turnBackAt;
    double nextRun = 0;
    std::optional<Outing> outing;
    std::optional<Outing> lastOuting;
    bool soloJump = false;
    std::optional<QuietGesture> lastQuietGesture;
    double quietNapAt = 0;                  // 0: not planned
    double quietMoveAt = 0;                 // 0: never walked
    double quietTripAfter = 0;
    std::optional<double> peekingSince;
    std::optional<Excursion> excursion;
    double nextExcursion = 0;
    std::optional<std::uint32_t> previousWindow;
    double reverseAfter = 0;
    double wallPlayAfter = 0;
    double dockPlayAfter = 0;
    double remaining = 1.1;                 // seconds the current activity still lasts
    double speed = 0;
    double cooldown = 0;
    double facing = -1;                     // -1 faces left, 1 right
    double turnSpeed = 0;
    bool summoned = false;
    std::optional<Point> shakeAim;
    double greetAfter = 0;
    std::optional<Point> brushPoint;        // last pointer position seen by the stroke tracker
    bool brushContact = false;
    std::optional<double> rubStart;
    double rubTravel = 0;                   // pet units
    double nuzzleAt = -10;
    bool nuzzleReady = false;
    double ledgeTravel = 0;
    double fishingUntil = 0;
    double strokeLength = 0;                // pet units
    double lastStroke = -10;
    double nextRoll = 0;
    double touchSide = 0;
    double touchUntil = -1;
    double greeting = 0;                    // countdown
    double strokedAt = -10;
    bool usingToy = false;
    std::uint64_t toySeed = 1;
    double chasePace = 0;
    double onFloorTime = 0;
    double afterStep = 0;
    double wave = 0;                        // startle countdown
    double love = 0;                        // purr countdown
    double drop = 0;
    double nextBlink = 2.6;
    bool sleepAfter = false;
    bool manualSleep = false;
    bool near = false;
    bool stretchFromFloor = false;
    Point anchor;
    double still = 0;
    double quietUntil = 0;                  // until then the pet does nothing on its own
    std::optional<Ledge> focus;             // the window the pet stands on, climbs or last used
    double slide = 0;
    double sleepTime = 0;
    double washing = 0;                     // countdown
    MotionChain chain;
    Spring lowering;
    Spring unfolding;
    Spring climbing;
    Spring gather;
    Spring spreading;
    DailyEvents daily;
    Personality mind;
    ExpressionTrack expressions;
    std::optional<Reaction> pending;        // a reaction due at its `at`
    double rollClock = 0;
    double sitClock = 0;
    bool archOnly = false;
    double lookUntil = 0;
    double earTime = -10;
    double tapTime = -10;
    double ignoreUntil = 0;
    double nextPointer = 2.8;
    double pointerTravel = 0;
    double autoClimbAfter = 0;
    double noticeWindowAfter = 0;
    std::optional<Point> focusPoint;
    std::optional<double> squeezeSince;

    // ---- Creation and screen changes ---------------------------------------------------
    Pet(Rect screen, double scale, std::uint64_t seed);
    void reset(Rect newScreen, double newScale);

    // ---- Geometry (global points) ------------------------------------------------------
    [[nodiscard]] double radius() const { return 100 * scale; }
    [[nodiscard]] double dockY() const { return screen.minY() + 84 * scale; }
    [[nodiscard]] Rect bounds() const;
    [[nodiscard]] Point home() const;
    [[nodiscard]] ClosedRange floorSpan() const;
    [[nodiscard]] std::optional<ClosedRange> span(const std::optional<Ledge>& ledge) const;
    [[nodiscard]] ClosedRange range() const;
    [[nodiscard]] ClosedRange playSpan() const { return range(); }
    [[nodiscard]] double height(Footing footing, const Ledge& on) const;
    [[nodiscard]] std::optional<Rect> controlFrame() const;
    [[nodiscard]] std::optional<Ledge> ledge() const;
    [[nodiscard]] Point displayCenter() const;
    [[nodiscard]] double maxJumpHeight() const { return 110 * scale; }
    [[nodiscard]] double invitationDistance() const { return 216 * scale; }
    [[nodiscard]] bool lowCeiling() const;
    [[nodiscard]] double gestureRadius() const;

    // ---- Status ------------------------------------------------------------------------
    [[nodiscard]] bool onSurface() const;
    [[nodiscard]] bool resting() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool hunting() const { return hunt.has_value(); }
    [[nodiscard]] bool chasingWindow() const { return pursuit.has_value(); }
    [[nodiscard]] bool planningJump() const { return excursion.has_value(); }
    [[nodiscard]] bool crossingWindows() const;
    [[nodiscard]] bool runningRim() const;
    [[nodiscard]] bool isSoloOuting() const;   // an outing, solo jump, peek or excursion
    [[nodiscard]] bool isSoloDockTrip() const;
    [[nodiscard]] bool isSoloClimbing() const;
    [[nodiscard]] bool isSoloCrossing() const;

    // ---- Covers and the drop -----------------------------------------------------------
    // The windows drawn in front of the pet's window, front to back.
    [[nodiscard]] std::vector<Ledge> covers() const;
    [[nodiscard]] bool hiddenByWindows() const;
    bool callFromBehind(std::optional<Point> point);
    void dropToDock(double vx, double vy, bool catchEdges, std::optional<std::uint32_t> source);

    // ---- Commands and handling ---------------------------------------------------------
    void stop(double seconds);
    void interrupt(double seconds);
    void engage();
    void setFree(bool on);
    void choose(ActivityLevel level);
    void rest();
    void wake();
    void stretch(bool thenSleep);
    void sit();
    void washFace();
    void rollOver();
    void sleep(bool manual);
    void goHome();
    void observe(std::optional<Ledge> ledge, std::optional<double> at);
    void grab();
    void drag(Point point, Rect toScreen);
    void release();
    void pet();
    void waveHello();
    void scare();
    [[nodiscard]] bool canRespond() const;
    [[nodiscard]] bool canPlayNow() const;
    void retreatOnWall();
    void cancelTakeoff(Flight takeoff);

    // ---- Pointer strokes and gestures --------------------------------------------------
    void strokePointer(Point point, bool onBody, bool enabled, bool onTail);
    void react(const PointerGesture& gesture);

    // ---- Clicks above the head ---------------------------------------------------------
    [[nodiscard]] std::optional<OverheadAction> overheadAction(Point point) const;
    bool playAbove(Point point);

    // ---- Food and toys -----------------------------------------------------------------
    [[nodiscard]] bool canPlaceToy() const;
    void prepareToy(bool solo);
    void finishToy();
    void followToy(double x);
    void chaseBall(double x, double toward, double pace);
    void brakeForToy();
    void feed();
    void stroll();

    // ---- Stimuli, typing and shelf controls --------------------------------------------
    void consider(Stimulus stimulus, std::optional<Point> point);
    bool chooseHunt();
    void sampleTyping(std::optional<double> age, double now);
    [[nodiscard]] bool trackingControl() const;
    [[nodiscard]] bool validControl(const Rect& control, const Ledge& in) const;
    void updateControl(std::optional<Rect> control);

    // ---- Solo play and quiet gestures --------------------------------------------------
    bool readyForSoloToy();
    bool playOnOwn();
    void playUnderCover();
    void quietStep();
    bool quietMove(bool settling);
    void peerOverEdge();
    void jumpOnOwn();

    // ---- Moves among windows -----------------------------------------------------------
    void observeWindows(const std::vector<Ledge>& list, std::optional<double> clock);
    void applyWindow(std::optional<Ledge> window, std::optional<double> clock);
    [[nodiscard]] std::optional<ClosedRange> soloSpan() const;
    [[nodiscard]] std::vector<ClosedRange> visibleRims(const Ledge& of, Footing edge, double rise,
                                                       double below) const;
    // The first visible stretch of the edge that holds the pet's x, with rise of headroom.
    [[nodiscard]] std::optional<ClosedRange> stretchUnder(const Ledge& of, Footing edge, double rise = 0) const;
    // The screen with its windows as a place to move over; valid while `windows` is unchanged.
    [[nodiscard]] Terrain terrain() const { return Terrain{windows, screen, scale}; }
    [[nodiscard]] std::optional<RouteStep> route(const Ledge& to, Point aim, const std::vector<std::uint32_t>& visited,
                                                 bool fromDock) const;
    [[nodiscard]] double scoutLimit(const Ledge& on, double side) const;
    // The point of the window's visible bottom edge nearest to the pet's x.
    [[nodiscard]] std::optional<double> nearestSill(const Ledge& of) const;
    // Whether x lies on another visible stretch of the pet's own bottom edge than the pet.
    [[nodiscard]] bool separated(const Ledge& on, double x) const;
    void settle();
    void launch(const LeapKind& kind, double x, double y, double clearance);
    [[nodiscard]] bool stillReachable(const Excursion& trip) const;
    [[nodiscard]] std::optional<Point> neighborPoint(const Ledge& neighbor, const Ledge& on) const;
    [[nodiscard]] std::vector<JumpOption> nearbyJumps(const Rim& from, double x,
                                                      std::optional<std::uint32_t> only) const;
    std::optional<Crossing> chooseJump(const std::vector<JumpOption>& options);
    // A jump between the two edges of the pet's own window (draws one value per stretch
    // it prices) and a hop from a bottom edge down to the Dock.
    std::optional<JumpOption> shortWindowJump(const Rim& from);
    [[nodiscard]] std::optional<Excursion> lowSillHop(const Ledge& window, ClosedRange path) const;
    // Nothing in front of the source or the landing window stands in the jump's way.
    [[nodiscard]] bool clearGap(const Crossing& hop, const Ledge& source) const;
    // Whether a climb of that length (either way) is done within 3.5 s.
    [[nodiscard]] bool shortGrip(double distance) const;
    void startExcursion(Excursion trip);
    void landedOnExcursion(Excursion trip, Point from);
    bool tryExcursion();
    bool startRimRun(ClosedRange on);
    // The wall play: a short climb up the own window's side and a jump back onto its edge.
    bool tryWallPlay(const Ledge& window, ClosedRange path);
    [[nodiscard]] bool readyToExplore() const;
    [[nodiscard]] bool readyForSoloAction() const;
    void pursueWindow();
    void replayCue();

    // ---- Invitations and window calls --------------------------------------------------
    // A double-click at p (global): the pet chases the window there, walks toward p or
    // remembers the invitation. The control is a shelf frame in global points, or none.
    void comeHere(Point p, bool continuing, std::optional<Rect> control);
    // Starts or renews a window call to p inside w; true when the pet took up or kept it.
    bool chaseWindow(Point p, const Ledge& w, bool continuing);
    // Whether p repeats the aim of the current call to w, or of a scouting paused for it.
    [[nodiscard]] bool continuesRoute(Point p, const Ledge& w) const;
    // Whether p repeats a spot the pet is inspecting, or one it recently missed, in w.
    [[nodiscard]] bool repeatsProbe(Point p, const Ledge& w) const;
    // The walk credit of an invitation at p; records it for streaks of quick repetitions.
    double invitationCredit(Point p, std::optional<std::uint32_t> window, bool continuing);
    // A walk toward x limited by the credit (216 s without one), which may end in boarding
    // or climbing the window, stepping onto the control or reaching the top edge.
    void lure(double x, std::optional<Ledge> window, std::optional<Rect> control, bool continuing,
              std::optional<double> credit, bool toTop);
    // Up to the top edge of the pet's own window.
    void climb(std::optional<Ledge> window);
    void startReach(Point point);
    [[nodiscard]] std::optional<Point> climbTarget(const Ledge& ledge) const;
    void beginClimb(const Ledge& ledge, bool entry);
    // Takes hold of the window's side grip points from its left edge and starts the climb.
    void holdOnWall(double grip);
    void board(const Ledge& ledge, double x);
    static double climbPace(double clock, double stride, double remaining);

    // ==== The life frame by frame: the per-frame update and the steps it runs ==========
    // (pet_tick.cpp, pet_locomotion.cpp, pet_reactions.cpp, pet_leaps.cpp, pet_pose.cpp,
    // pet_excursions.cpp, pet_hunt.cpp, pet_ambient.cpp)

    // One frame: dt in seconds (0...0.06 from the shell), the pointer in global points,
    // and whether the pointer may engage the pet this frame.
    void tick(double dt, Point mouse, bool interactive);
    // The walking step toward goal; called by tick while a goal is set and not leaping.
    void move(double dt, Point toward, Point mouse, bool interactive);
    // Carries out a reaction chosen earlier by the temperament.
    void respond(Reaction reaction, Point mouse);
    // One frame of the spin after the tail, elapsed seconds after it began.
    void turnInPlace(double elapsed);
    // A key press right now.
    void noticeTyping();
    // Hour of the day (0...23), battery level (absent without a battery) and charging
    // (absent when unknown).
    void ambient(int hour, std::optional<double> battery, std::optional<bool> charging);
    // A scroll of amount points (signed) with the pointer at point.
    void scroll(double amount, Point point);

    // Where blink intervals come from. Absent: the system generator, so the desktop pet
    // blinks irregularly. Set: a seeded stream of its own that is replayed exactly, for
    // tests and preview sheets.
    std::optional<std::uint64_t> blinkStream;

private:
    // Steps of tick.
    void autonomy();
    void launchExcursion();
    void runBack();
    void escapeSqueeze();
    void crossToNeighbor();
    void soloGate();
    void fishAndPeek(double dt, Point mouse, bool interactive);
    void dispatch(double dt, Point mouse);
    void playJumpStep(double dt);
    void huntStep(double dt, Point mouse, bool interactive);
    void crawlStep(double dt, Point mouse, bool interactive);
    void stalkEnd(Point mouse, bool interactive);
    void endOuting();
    void flightStep(double dt);
    void fallStep(double dt);
    void climbStep(double dt);
    void shapePose(double dt, Point mouse);
    void ambientGestures(double dt);
    double blinkInterval();
    [[nodiscard]] double roomAhead() const;
    [[nodiscard]] bool screenContains(Point p) const { return screen.contains(p); }

public:
    // ==== End of the life frame by frame ===============================================

    bool operator==(const Pet&) const = default;

private:
    [[nodiscard]] double now() const { return pose.t; }
    [[nodiscard]] bool onWindowFooting() const;   // lower, shelf, wall or upper
    [[nodiscard]] bool awakeTime() const;
    double draw();                                // one unit value of the pet's stream
    // Following the own window: the motion estimate of a move by dx at clock t, giving the
    // fling speed when the move shakes the pet off; the watch for a sliding neighbour.
    std::optional<double> followMotion(double dx, double t);
    bool takeWindowStep(WindowCall& call, const Ledge& source, const Ledge& target, Point aim);
    void walkToTakeoff(double x, WindowCall& call);
    bool excursionFromDock();
    bool excursionFromWindow(ClosedRange solo);
    bool watchNeighbors(const std::vector<Ledge>& list, const std::vector<Ledge>& old, const Ledge& oldOwn);
    void lookAt(Point point, double seconds);
    // Under a low ceiling the pet answers with a quick duck and a look instead of moving.
    void glanceUp(Point point);
    void approachFood();
    void teaseAbove(Point point);
    void startSwat(Point point);
    void playNearPointer(PointerPlay::Motion motion, Point mouse);
    void resetTypingListener();
};

}  // namespace quillbox
