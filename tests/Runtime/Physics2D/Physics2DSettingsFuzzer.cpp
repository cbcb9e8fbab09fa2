// Mutated 2D-settings bytes through the streamed reader in both byte orders and the tolerant
// reader, CheckConsistency and AwakeFromLoad, then 10 fixed steps of the 2D manager: no crash, a matrix
// of 32 entries, iterations of at least 1 and every tuning value inside its clamp.

#include "tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Modules/ModuleManager.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "Physics2DSettingsFuzzer: %s\n", what);
        std::abort();
    }
}

bool Within(float value, float low, float high) { return value >= low && value <= high; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Physics2DSettingsFixture* s_Fixture = [] {
        Physics2DSettingsFixture* fixture = new Physics2DSettingsFixture();
        InitializePhysics2DModule();
        return fixture;
    }();
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    Physics2DSettings& settings = *s_Fixture->settings;
    settings.Reset();
    korvotest::ReadStoredObject(settings, korvotest::StoredBytes(in), (mode & 1) != 0, (mode & 2) != 0, 0);
    settings.CheckConsistency();
    settings.AwakeFromLoad(kDefaultAwakeFromLoad);
    Require(settings.GetLayerCollisionMatrix().size() == 32, "matrix of other than 32 entries");
    Require(settings.GetVelocityIterations() >= 1 && settings.GetPositionIterations() >= 1, "iterations");
    Require(Within(settings.GetMinPenetrationForPenalty(), 0.0001f, 1), "penetration");
    Require(Within(settings.GetTimeToSleep(), 0.0001f, 1000000), "time to sleep");
    Require(Within(b2_maxRotation, 0, 1000000), "rotation");
    for (int i = 0; i < 10; ++i)
        GetIPhysics2D()->FixedUpdate();
    return 0;
}
