#include "Runtime/ScriptApi/Math/Random.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(int)> s_SetSeed(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_set_seed));
InternalCall<float (*)(float, float)> s_Range(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_Range));
InternalCall<int (*)(int, int)> s_RangeInt(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_RandomRangeInt));
InternalCall<float (*)()> s_Value(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_get_value));
InternalCall<void (*)(Vector3&)> s_OnUnitSphere(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_INTERNAL_get_onUnitSphere));
InternalCall<void (*)(Quaternion&)> s_Rotation(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_INTERNAL_get_rotation));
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
