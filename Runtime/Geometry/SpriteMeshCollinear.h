#pragma once
// Removal of collinear points from closed sprite outlines.

#include "Runtime/Geometry/SpriteMeshPath.h"

#include <vector>

// True when p lies within 1e-4 of the segment a b.
bool IsStraightLine(const Vector2f& p, const Vector2f& a, const Vector2f& b);

// Erases every point lying on the line through its neighbours, walking forward, then the first
// and the last point when they lie between their neighbours across the closing edge.
void ProcessVertices(std::vector<SpriteMeshPath::vertex>& points,
                     bool (*isStraight)(const Vector2f&, const Vector2f&, const Vector2f&) = IsStraightLine);
