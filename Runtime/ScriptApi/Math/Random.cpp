#include "Runtime/ScriptApi/Math/Random.h"

#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(int)> s_SetSeed("ReravUveruv.Random::set_seed(System.Int32)");
InternalCall<float (*)(float, float)> s_Range("ReravUveruv.Random::Range(System.Single,System.Single)");
InternalCall<int (*)(int, int)> s_RangeInt("ReravUveruv.Random::RandomRangeInt(System.Int32,System.Int32)");
InternalCall<float (*)()> s_Value("ReravUveruv.Random::get_value()");
InternalCall<void (*)(Vector3&)> s_OnUnitSphere("ReravUveruv.Random::INTERNAL_get_onUnitSphere(ReravUveruv.Vector3&)");
InternalCall<void (*)(Quaternion&)> s_Rotation("ReravUveruv.Random::INTERNAL_get_rotation(ReravUveruv.Quaternion&)");
} // namespace

void Random::set_seed(int seed)
{
    s_SetSeed(seed);
}

float Random::Range(float min, float max)
{
    return s_Range(min, max);
}

int Random::RandomRangeInt(int min, int max)
{
    return s_RangeInt(min, max);
}

float Random::value()
{
    return s_Value();
}

Vector3 Random::onUnitSphere()
{
    Vector3 r;
    s_OnUnitSphere(r);
    return r;
}

Quaternion Random::rotation()
{
    Quaternion r;
    s_Rotation(r);
    return r;
}
}
