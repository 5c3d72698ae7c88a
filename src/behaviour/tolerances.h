// The slack that the pet's moves among windows allow where a value computed one way is
// compared with a limit or a spot computed another way, so that rounding does not decide.
#pragma once

namespace quillbox {

// On a jump's reach limits (110 s of height, 76 s of climb before a leap): a height that
// meets a limit exactly may come out a rounding error over it and still be in reach.
inline constexpr double kReachTolerance = 0.0001;

// How far, in points, the pet may be from a spot planned for it (a take-off point, the
// height of the rim it leaves from, the top of its bounds) and still count as there.
inline constexpr double kSpotTolerance = 0.001;

}  // namespace quillbox
