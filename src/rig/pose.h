// The pet's whole animation state for one frame: clock, gait phase, facing, about ninety posture
// and gesture weights, the solved gait, an optional paw contact and the eye expression.
//
// A plain aggregate: every field has its default, and a pose is written with designated
// initialisers naming only what differs (Pose{.walk = 1, .turn = 1}); Pose() is the pose of a
// new or reset pet. Unless noted a field is a weight in 0...1 where 0 means absent. Points are in
// the pet frame: x = 0 on the pet's centre line, y down from the top of the 200-point cell, the
// surface at y = 184. "chain" marks what the motion chain overwrites at the end of every frame.
#pragma once

#include <optional>

#include "model/geometry.h"
#include "rig/eye_expression.h"
#include "rig/gait.h"
#include "rig/paw_contact.h"

namespace quillbox {

struct Pose {
    double t = 0;  // pet clock in seconds, advanced by each frame's dt; the time base of every periodic motion
    double stride = 0;  // gait phase in radians; one step cycle is 2 pi (a foot's phase is stride/2 pi)
    double walk = 0;  // walking weight
    double cycle = 88;  // step length in points (88 when walking on the level; the update sets it from the run and crawl weights)
    Point gaze = {0, 0};  // where the pet looks: x toward screen right, y downward, each about -1...1; turned into yaw and nod by the chain
    Point gripDirection = {0, 1};  // unit direction of the current climb in screen coordinates (y up), turned so that its y is never negative; the climbing drawing moves the planted paws along it
    double hello = 0;  // greeting (raised front paw)
    double beckon = 0;  // beckoning swing of the greeting paw, -1...1
    double prepare = 0;  // anticipation at the start of the greeting
    double onPaws = 0;  // gathered, standing on all paws ready to walk
    double fall = 0;  // falling
    double floorGap = 200;  // height of the pet's standing line above the Dock line (the bottom of the screen's visible area), in pet points, never negative; the rig keeps paws from sinking below that line
    double stretchPhase = 0;  // progress of a stretch, 0...1 over its duration
    double meal = 0;  // eating
    double bite = 0;  // bite pulses while eating
    double purr = 0;  // purring while touched
    double rub = 0;  // rubbing against the pointer, signed by the touched side, about -1.4...1.4
    Gait gait{};  // the walking solution of the frame; chain
    double tap = 0;  // a short paw tap or tail flick, rising and falling over 0.8 s (sin^2)
    double sway = 0;  // sideways sway while upright, -1...1
    double pivot = 0;  // facing sign (-1 or +1) of an in-place turn under way, 0 when none
    double turnProgress = 0;  // progress of that in-place turn
    double seated = 0;  // seated posture
    double roll = 0;  // rolling over on the back
    double rollHip = 0;  // hip roll that follows roll
    double fold = 0;  // folded legs while rolling
    double brace = 0;  // bracing in a startle, between the arch and the swipe
    double shift = 0;  // weight shift while the pet sits down
    double settle = 0;  // settling after a landing
    double kick = 0;  // leg kicks while rolling, -1...1
    double tailSettle = 0;  // tail settled by lying or being seated; chain
    double rollTail = 0;  // tail roll following rollHip; chain
    double carry = 0;  // sideways balance of the body; chain
    double yaw = 0;  // head turn, -1...1; chain
    double nod = 0;  // head nod, -1...1, positive is down; chain
    double attend = 0;  // attention while looking at something
    double flick = 0;  // ear flick, a decaying oscillation, -1...1
    double transfer = 0;  // weight transfer; chain
    double shoulderLead = 0;  // shoulders leading the turn; chain
    double headBob = 0;  // head bob; chain
    double rootSwing = 0;  // tail-root and haunch swing; chain
    double tipSwing = 0;  // tail-tip swing; chain
    double closed = 0;  // eyes closed (sleep, wiping, purring, blinking)
    double alert = 0;  // alertness (held, typing, power events)
    double nap = 0;  // depth of sleep
    double lift = 0;  // lifted and carried by the user
    double landing = 0;  // landing bounce, a damped oscillation, about -1...1
    double stretch = 0;  // stretching
    double turn = -1;  // facing, -1...1: -1 faces left as the key drawings are drawn, +1 faces right (mirrored), values between pass through the front view
    double run = 0;  // running
    double hop = 0;  // small hop inside a reaction
    double paw = 0;  // swiping with a front paw
    double side = 1;  // screen side (-1 left, +1 right) toward which a one-sided gesture goes: swipe, test paw, inspection
    double arch = 0;  // arched back (startle)
    double upright = 0;  // standing on the hind legs
    double reaction = 0;  // seconds since an affection reaction began (0...1.95), 0 when none
    double crouch = 0;  // crouch before a jump or in a reaction
    double lie = 0;  // lying down
    double chin = 0;  // chin lowered in sleep
    double wall = 0;  // clinging to a wall (climbing)
    double air = 0;  // airborne in a leap
    double pitch = 0;  // body pitch in flight, -0.48...0.48, negative while rising
    double perch = 0;  // resting on a window edge
    double tight = 0;  // closeness of the pet's centre to the top of the screen's visible area: 0 at 75 pet points or more below it, 1 at it
    double wash = 0;  // washing the face
    double wipe = 0;  // paw strokes while washing
    double backKick = 0;  // hind-leg kick at take-off
    double swing = 0;  // sideways swing while carried or falling, -1...1
    double tailLag = -1;  // facing as seen by the tail, lagging turn; chain
    double sniff = 0;  // sniffing
    double peek = 0;  // peeking
    double crawl = 0;  // crawling low (stalking or under a low ceiling)
    double crawlPhase = 0;  // gait phase of the crawl in radians (follows stride while walking)
    double sweep = 0;  // ball play: sweeping paw
    double sweepArc = 0;  // ball play: progress along the sweep
    double sweepSide = 1;  // ball play: side of the sweep, -1 or +1
    double backswing = 0;  // ball play: paw drawn back before a sweep
    double ballGrip = 0;  // ball play: toy held between the paws
    double ballX = 0;  // ball play: x of the toy relative to the pet
    double pounce = 0;  // height of a play jump, 4p(1 - p) over its progress p
    double swat = 0;  // swat in a play jump
    double swatPhase = 0;  // progress of the swat
    double windup = 0;  // hunt: wind-up before the pounce
    double wiggle = 0;  // hunt: rear wiggle, -1...1
    double huntAir = 0;  // hunt: height of the pounce arc
    double huntReach = 0;  // hunt: paws reaching for the prey
    double clasp = 0;  // hunt: paws clasping the catch
    double search = 0;  // hunt: searching after a miss
    double probe = 0;  // probing touch with a paw
    Point huntSpot = {0, 0};  // hunt: where the pouncing paws aim, x in front of the centre line (51...75 points), y in cell coordinates (71...163)
    double nuzzle = 0;  // nuzzling the pointer
    double fish = 0;  // fishing with a paw over a window edge
    double fishX = 52;  // forward reach of the fishing paw in points (29...77 while fishing)
    double whirl = 0;  // angle of a spin in place, radians (0...4 pi, two turns)
    double whirlWeight = 0;  // weight of the spin
    double lookUp = 0;  // looking up while inspecting
    double reachUp = 0;  // reaching upward
    double edgeLean = 0;  // leaning toward an edge, signed, about -0.76...0.76
    double typing = 0;  // typing along with the user
    double typeLeft = 0;  // stroke of the left paw while typing
    double typeRight = 0;  // stroke of the right paw while typing
    double balance = 0;  // balancing against scrolling, -1...1
    double curlUp = 0;  // curled up
    double testPaw = 0;  // testing a neighbouring window with a paw (toward side)
    double dizzy = 0;  // dizziness after a spin
    std::optional<PawContact> contact{};  // the paw contact under way (landing, swat, hunt)
    double launchStance = 0;  // stance gathered for a leap
    EyeExpression expression{};  // eye expression weights

    // How much of the back faces the viewer (climbing, or the far half of a spin).
    [[nodiscard]] double backView() const;
    // How far a held fruit is raised.
    [[nodiscard]] double fruitLift() const;
    // Where a fruit held in the paws is drawn, pet frame.
    [[nodiscard]] Point fruitCenter() const;

    bool operator==(const Pose&) const = default;
};

}  // namespace quillbox
