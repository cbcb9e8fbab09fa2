#pragma once
// float2: a point of a 2D blend tree as the evaluator stores it ("float2": "x", "y"). A Vector2f
// in memory, but its own type, so that its stored name does not collide with "Vector2f".

#include "Runtime/Math/Vector2.h"

namespace math
{
struct float2 : Vector2f
{
    using Vector2f::Vector2f;
    float2() = default;
    float2(const Vector2f& v) : Vector2f(v) {}
};
static_assert(sizeof(float2) == sizeof(Vector2f), "float2 arrays are Vector2f arrays in memory");
} // namespace math
