#pragma once
// The values a shader's settings are written with, as the parser makes them and the pass state
// keeps them: a number or a material property, and four of them or a vector property.

#include <cstdint>

namespace Vistrel
{
// propertyName -1: value applies; otherwise the number comes from that property and value is 0.
struct FloatVal
{
    float value = 0.0f;
    int32_t propertyName = -1;

    FloatVal() = default;
    FloatVal(float v, int32_t prop) : value(v), propertyName(prop) {}
};
static_assert(sizeof(FloatVal) == 8, "FloatVal is two 32-bit words");

struct VectorVal
{
    FloatVal val[4]; // r, g, b, a
    int32_t propertyName = -1;
};
} // namespace Vistrel
