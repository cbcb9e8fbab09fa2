#pragma once
// Plane: normal and distance; the signed distance of p is normal . p + d, positive inside.

#include "Runtime/Math/Vector3.h"

class Plane
{
public:
    Vector3f normal;
    float distance;

    Plane() : normal(0.0f, 0.0f, 0.0f), distance(0.0f) {}
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    const Vector3f& GetNormal() const { return normal; }
    // Scales normal and distance so that the normal has unit length.
    void NormalizeUnsafe()
    {
        const float inv = 1.0f / Magnitude(normal);
        normal *= inv;
        distance *= inv;
    }
};
