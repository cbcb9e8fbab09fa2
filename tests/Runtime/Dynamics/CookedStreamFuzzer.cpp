// Arbitrary bytes as a cooked convex or triangle mesh stream (the first byte picks which): the reader
// gives a mesh or null, never reads past the bytes, and a mesh it gives makes a shape that steps.

#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MeshColliderWorld* s_World = new MeshColliderWorld();
    korvotest::FuzzInput in{data, size};
    const bool convex = (in.Take<uint8_t>() & 1) != 0;
    // A copy of exactly the remaining bytes, so a read past them is caught by the sanitizer.
    std::vector<uint8_t> bytes(in.data, in.data + in.size);
    void* mesh = CreatePxMeshFromPxStream(convex, bytes.empty() ? nullptr : bytes.data(), bytes.size());
    if (mesh == nullptr)
        return 0;
    physx::PxPhysics& sdk = *PhysicsManager::GetDynamicsSDK();
    physx::PxRigidStatic* actor = sdk.createRigidStatic(physx::PxTransform());
    physx::PxMaterial* material = nullptr;
    sdk.getMaterials(&material, 1);
    if (convex)
        actor->createShape(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(mesh)), *material);
    else
        actor->createShape(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(mesh)), *material);
    PhysicsManager::GetDynamicsScene()->addActor(*actor);
    s_World->Step();
    actor->release();
    if (convex)
        ReleasePxConvexMesh(mesh);
    else
        ReleasePxTriangleMesh(mesh);
    return 0;
}
