// Mutated box, sphere or capsule collider bytes through the streamed reader in both byte orders and
// the tolerant reader, CheckConsistency and AwakeFromLoad on an active game object, then 10 fixed
// steps: no crash, a live shape holds the collider's whole address, bounds without NaN and a
// geometry with finite positive sizes.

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
    Collider* collider = nullptr;
    switch ((mode >> 2) % 3)
    {
    case 0: collider = ProduceObject<BoxCollider>(); break;
    case 1: collider = ProduceObject<SphereCollider>(); break;
    default: collider = ProduceObject<CapsuleCollider>(); break;
    }
    go->AddComponentInternal(collider);
    korvotest::ReadStoredObject(*collider, korvotest::StoredBytes(in), (mode & 1) != 0, (mode & 2) != 0,
                               kTransferSkipHierarchyLinks);
    collider->CheckConsistency();
    collider->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (physx::PxShape* shape = collider->GetShape())
    {
        const physx::PxFilterData words = shape->getSimulationFilterData();
        Require(WordsToPointer(words.word1, words.word3) == collider, "filter words lost the collider address");
        const AABB bounds = collider->GetBounds();
        // Shapes at the edge of the float range may have infinite bounds, never NaN ones.
        for (int i = 0; i < 3; ++i)
            Require(!std::isnan(bounds.m_Center[i]) && !std::isnan(bounds.m_Extent[i]), "bounds are NaN");
        const physx::PxGeometry& g = shape->getGeometry();
        auto positive = [](float v) { return std::isfinite(v) && v > 0; };
        switch (g.type)
        {
        case physx::PxGeometryType::eBOX:
            Require(positive(g.halfExtents.x) && positive(g.halfExtents.y) && positive(g.halfExtents.z),
                    "box extent not positive");
            break;
        case physx::PxGeometryType::eCAPSULE:
            Require(positive(g.halfHeight), "capsule half height not positive");
            [[fallthrough]];
        default: Require(positive(g.radius), "radius not positive"); break;
        }
    }
    for (int i = 0; i < 10; ++i)
        s_World->physics->FixedUpdate();
    DestroyObjectHighLevel(go);
    return 0;
}
