#include "Runtime/Export/Math/Random.h"

#include "Runtime/Export/Math/InternalCallLookup.h"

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
    if (auto fn = s_SetSeed.Get())
        fn(seed);
}

float Random::Range(float min, float max)
{
    auto fn = s_Range.Get();
    return fn ? fn(min, max) : 0.0f;
}

int Random::RandomRangeInt(int min, int max)
{
    auto fn = s_RangeInt.Get();
    return fn ? fn(min, max) : 0;
}

float Random::value()
{
    auto fn = s_Value.Get();
    return fn ? fn() : 0.0f;
}

Vector3 Random::onUnitSphere()
{
    Vector3 r;
    if (auto fn = s_OnUnitSphere.Get())
        fn(r);
    return r;
}

Quaternion Random::rotation()
{
    Quaternion r;
    if (auto fn = s_Rotation.Get())
        fn(r);
    return r;
}
}
