// The course of a level: how long it is and the shape of its curve.
// Owner: plain functions; the curve is filled in place, the meshes are new and owned by the caller.
#pragma once
#include <memory>

#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"

namespace content {

inline constexpr float kStretch = 15.0f;        // world units between rackets
inline constexpr int kFirstStretches = 4;       // level 1: five rackets
inline constexpr int kMaxStretches = 20;        // from level 33 on: 300 units, 21 rackets
inline constexpr float kStraightStart = 45.0f;  // the first three stretches run straight along z

// Stretches of level `level` (from 1): 4 + (level − 1) / 2, at most 20. One racket more every
// second level keeps each new level a little longer than the last without a jump in difficulty;
// whole stretches keep the last racket at the very end of the curve.
int CourseStretches(int level);
// Nominal course length, world units: 15 × CourseStretches(level) (60, 60, 75, 75, … 300).
float CourseLength(int level);

// Fills `curve` (on a node at the origin, unrotated) with the course of `length`: from the origin
// along +z, straight for the first `straightFor` units, then gentle sideways bends of growing
// amplitude, and back on x = 0 heading along +z for its last 15 units, where the pier and the
// cubes stand. A course no longer than `straightFor` is one straight line.
void BuildCourseCurve(engine::Curve& curve, float length, int level, float straightFor = kStraightStart);

}  // namespace content
