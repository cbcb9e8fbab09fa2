// Mutated test-box collider bytes through the streamed reader in both byte orders and the tolerant
// reader, CheckConsistency and AwakeFromLoad on an active game object, then 10 fixed steps: no
// crash, and a live shape holds the collider's whole address and finite bounds.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "ColliderFuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColliderWorld* s_World = new ColliderWorld();
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    Korvo::GameObject* go = s_World->MakeObject(Vector3f(0, 1, 0));
    s_World->objects.clear();
    TestBoxCollider* box = s_World->AddBox(*go, false);
    korvotest::ReadStoredObject(*box, korvotest::StoredBytes(in), (mode & 1) != 0, (mode & 2) != 0,
                               kTransferSkipHierarchyLinks);
    box->CheckConsistency();
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (physx::PxShape* shape = box->GetShape())
    {
        const physx::PxFilterData words = shape->getSimulationFilterData();
        Require(WordsToPointer(words.word1, words.word3) == box, "filter words lost the collider address");
        const AABB bounds = box->GetBounds();
        Require(std::isfinite(bounds.m_Center.x) && std::isfinite(bounds.m_Extent.y), "bounds not finite");
    }
    for (int i = 0; i < 10; ++i)
        s_World->physics->FixedUpdate();
    DestroyObjectHighLevel(go);
    return 0;
}
