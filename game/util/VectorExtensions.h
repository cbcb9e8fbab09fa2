#pragma once
// Component swizzles and conversions between the script API's vectors and colour. The swizzles
// are generated from the component lists: every pair of x, y, z on a Vector3 and every pair and
// triple of x, y, z, w on a Vector4.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

namespace Game
{
struct VectorExtensions
{
    using Vector2 = ReravUveruv::Vector2;
    using Vector3 = ReravUveruv::Vector3;
    using Vector4 = ReravUveruv::Vector4;
    using Color = ReravUveruv::Color;

#define KORVO_SWIZZLE2(From, a, b) \
    static Vector2 a##b(From v) { return Vector2(v.a, v.b); }
#define KORVO_SWIZZLE3(From, a, b, c) \
    static Vector3 a##b##c(From v) { return Vector3(v.a, v.b, v.c); }
#define KORVO_SWIZZLE2_ROW(From, a, EACH) EACH(From, a, x) EACH(From, a, y) EACH(From, a, z)
#define KORVO_SWIZZLE2_ROW4(From, a, EACH) EACH(From, a, x) EACH(From, a, y) EACH(From, a, z) EACH(From, a, w)
#define KORVO_SWIZZLE3_ROW4(From, a, b) \
    KORVO_SWIZZLE3(From, a, b, x) KORVO_SWIZZLE3(From, a, b, y) KORVO_SWIZZLE3(From, a, b, z) KORVO_SWIZZLE3(From, a, b, w)
#define KORVO_SWIZZLE3_PLANE4(From, a, _unused) \
    KORVO_SWIZZLE3_ROW4(From, a, x) KORVO_SWIZZLE3_ROW4(From, a, y) KORVO_SWIZZLE3_ROW4(From, a, z) KORVO_SWIZZLE3_ROW4(From, a, w)
    // Vector3 -> Vector2: 9.
    KORVO_SWIZZLE2_ROW(Vector3, x, KORVO_SWIZZLE2)
    KORVO_SWIZZLE2_ROW(Vector3, y, KORVO_SWIZZLE2)
    KORVO_SWIZZLE2_ROW(Vector3, z, KORVO_SWIZZLE2)
    // Vector4 -> Vector2: 16.
    KORVO_SWIZZLE2_ROW4(Vector4, x, KORVO_SWIZZLE2)
    KORVO_SWIZZLE2_ROW4(Vector4, y, KORVO_SWIZZLE2)
    KORVO_SWIZZLE2_ROW4(Vector4, z, KORVO_SWIZZLE2)
    KORVO_SWIZZLE2_ROW4(Vector4, w, KORVO_SWIZZLE2)
    // Vector4 -> Vector3: 64.
    KORVO_SWIZZLE3_PLANE4(Vector4, x, )
    KORVO_SWIZZLE3_PLANE4(Vector4, y, )
    KORVO_SWIZZLE3_PLANE4(Vector4, z, )
    KORVO_SWIZZLE3_PLANE4(Vector4, w, )
#undef KORVO_SWIZZLE3_PLANE4
#undef KORVO_SWIZZLE3_ROW4
#undef KORVO_SWIZZLE2_ROW4
#undef KORVO_SWIZZLE2_ROW
#undef KORVO_SWIZZLE3
#undef KORVO_SWIZZLE2

    static Vector3 xy0(Vector2 v) { return Vector3(v.x, v.y, 0); }
    static Vector3 xy1(Vector2 v) { return Vector3(v.x, v.y, 1); }
    static Vector4 xy00(Vector2 v) { return Vector4(v.x, v.y, 0, 0); }
    static Vector4 xy11(Vector2 v) { return Vector4(v.x, v.y, 1, 1); }
    static Vector4 xyz0(Vector3 v) { return Vector4(v.x, v.y, v.z, 0); }
    static Vector4 xyz1(Vector3 v) { return Vector4(v.x, v.y, v.z, 1); }
    static Color rgb(Vector3 v) { return Color(v.x, v.y, v.z, 1); }
    static Color rgb(Vector4 v) { return Color(v.x, v.y, v.z, 1); }
    static Color rgba(Vector4 v) { return Color(v.x, v.y, v.z, v.w); }
    static Vector3 xyz(Color c) { return Vector3(c.r, c.g, c.b); }
    static Vector4 xyza(Color c) { return Vector4(c.r, c.g, c.b, c.a); }
    static Vector2 asVector2(float f) { return Vector2(f, f); }
    static Vector3 asVector3(float f) { return Vector3(f, f, f); }
    static Vector4 asVector4(float f) { return Vector4(f, f, f, f); }
};
}
