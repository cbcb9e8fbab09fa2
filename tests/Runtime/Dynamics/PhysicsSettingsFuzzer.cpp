// Mutated physics-settings bytes through the streamed reader in both byte orders and the tolerant
// reader, CheckConsistency and AwakeFromLoad, then 10 fixed steps of an empty scene: no crash, a
// matrix of 32 entries, iterations in 1..100 and a positive contact offset.

#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Shared/StoredObjectRead.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "PhysicsSettingsFuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PhysicsManagerFixture* s_Fixture = new PhysicsManagerFixture();
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    PhysicsManager& physics = *s_Fixture->physics;
    physics.Reset();
    korvotest::ReadStoredObject(physics, korvotest::StoredBytes(in), (mode & 1) != 0, (mode & 2) != 0, 0);
    physics.CheckConsistency();
    physics.AwakeFromLoad(kDefaultAwakeFromLoad);
    Require(physics.GetLayerCollisionMatrix().size() == 32, "matrix of other than 32 entries");
    Require(physics.GetSolverIterationCount() >= 1 && physics.GetSolverIterationCount() <= 100, "iterations");
    Require(physics.GetDefaultContactOffset() > 0, "contact offset");
    for (int i = 0; i < 10; ++i)
        physics.FixedUpdate();
    return 0;
}
