// Mutated rigid-body and test-box bytes through the streamed reader in both byte orders and the
// tolerant reader, CheckConsistency and AwakeFromLoad on one active game object, then 10 fixed
// steps: no crash, a mass in range, and a body whose pose stays finite.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Shared/StoredObjectRead.h"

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
        std::fprintf(stderr, "RigidbodyFuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColliderWorld* s_World = new ColliderWorld();
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    const uint8_t bodyBytes = in.Take<uint8_t>();
    korvotest::FuzzInput bodyInput = in.Split(bodyBytes);
    Korvo::GameObject* go = s_World->MakeObject(Vector3f(0, 1, 0));
    s_World->objects.clear();
    Rigidbody* body = s_World->AddBody(*go, false);
    BoxCollider* box = s_World->AddBox(*go, false);
    const bool swap = (mode & 1) != 0, tolerant = (mode & 2) != 0;
    korvotest::ReadStoredObject(*body, korvotest::StoredBytes(bodyInput), swap, tolerant, kTransferSkipHierarchyLinks);
    korvotest::ReadStoredObject(*box, korvotest::StoredBytes(in), swap, tolerant, kTransferSkipHierarchyLinks);
    body->CheckConsistency();
    box->CheckConsistency();
    body->AwakeFromLoad(kDefaultAwakeFromLoad);
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    Require(body->GetMass() >= Rigidbody::kMinMass && body->GetMass() <= Rigidbody::kMaxMass, "mass out of range");
    for (int i = 0; i < 10; ++i)
        s_World->physics->FixedUpdate();
    if (body->GetActor() != nullptr)
    {
        const Vector3f p = body->GetPosition();
        Require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "pose not finite");
    }
    DestroyObjectHighLevel(go);
    return 0;
}
