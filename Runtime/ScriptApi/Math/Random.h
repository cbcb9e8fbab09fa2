#pragma once
// Random: the scripts' view of the engine's script random generator; every member is an internal call.

#include "Runtime/ScriptApi/Math/Quaternion.h"

namespace ReravUveruv
{
struct Random
{
    static void set_seed(int seed);
    // u * min + (1 - u) * max with u the next value in [0, 1].
    static float Range(float min, float max);
    // max excluded; min when both are equal.
    static int Range(int min, int max) { return RandomRangeInt(min, max); }
    static int RandomRangeInt(int min, int max);
    // The next value in [0, 1], both ends included.
    static float value();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};
}
