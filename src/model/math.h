// The scalar and point helpers that pose, rig, drawing and behaviour compute with.
// Their exact results are part of the contract (comparison order, crossed bounds, the
// zero-length guard): std::clamp, std::lerp and fmin differ at the edges, so they are
// not used in their place.
#pragma once

#include <cmath>
#include <numbers>

#include "model/geometry.h"

namespace quillbox {

inline constexpr double pi = std::numbers::pi;

// Raises value to at least lower, then lowers it to at most upper, in that order:
// crossed bounds give upper, and NaN passes through.
constexpr double clamp(double value, double lower = 0, double upper = 1) {
    const double t = value <= lower ? lower : value;
    return upper < t ? upper : t;
}

// a + (b - a) * t in exactly this order; t is not clamped.
constexpr double mix(double a, double b, double t) { return a + (b - a) * t; }

// The fractional part, x - floor(x): unlike fmod it stays in 0...1 for negative x (a stride
// runs negative when the pet walks backwards).
inline double frac(double x) { return x - std::floor(x); }

// Smoothstep of the clamped input.
constexpr double ease(double x) {
    const double t = x <= 0 ? 0 : (x > 1 ? 1 : x);
    return (3 - 2 * t) * (t * t);
}

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point operator*(Point p, double s) { return {p.x * s, p.y * s}; }

inline double length(Point p) { return std::hypot(p.x, p.y); }
inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each axis clamped into the standardised rectangle, as clamp does.
inline Point inside(Point p, const Rect& r) {
    return {clamp(p.x, r.minX(), r.maxX()), clamp(p.y, r.minY(), r.maxY())};
}

constexpr Point toward(Point p, Point q, double t) { return p + (q - p) * t; }
// Halfway, as (a + b) / 2 per axis: not always bit-equal to toward(a, b, 0.5).
constexpr Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Never divides by less than 0.0001: a tiny vector comes out shorter than 1, and a NaN
// length divides by 0.0001 too.
inline Point unit(Point p) {
    const double l = length(p);
    const double d = l > 0.0001 ? l : 0.0001;
    return p * (1 / d);
}

// A quarter turn counter-clockwise in y-up axes (clockwise on screen in the y-down cell).
constexpr Point perpendicular(Point p) { return {-p.y, p.x}; }

}  // namespace quillbox
