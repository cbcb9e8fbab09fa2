#pragma once
// Mesh colliders on a fresh physics manager: the object model with meshes, mesh filters and the
// mesh collider, a physics module whose mesh slots cook through the engine's cooking (counted),
// and small meshes.

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsCooking.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include <vector>

// A component with an OnControllerColliderHit receiver (test-only class 323).
class ControllerHitProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(ControllerHitProbe, Korvo::Component, 323)
public:
    ControllerHitProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
    static void CleanupClass() {}
};

void InitializeObjectModelWithMeshColliders();

// Forwards the mesh slots to the cooking functions, counting the cooks; installed while it lives.
class CookingPhysicsModule : public IPhysics
{
public:
    CookingPhysicsModule() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~CookingPhysicsModule() override { SetIPhysics(m_Previous); }
    void* CreateNxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int type) override
    {
        ++cooks;
        return CreatePxMeshFromKorvoMesh(mesh, convex, matrix, type);
    }
    void* CreateNxMeshFromNxStream(bool convex, const void* data, size_t size) override
    {
        return CreatePxMeshFromPxStream(convex, data, size);
    }
    void ReleaseNxTriangleMesh(void* mesh) override { ++releases; ReleasePxTriangleMesh(mesh); }
    void ReleaseNxConvexMesh(void* mesh) override { ++releases; ReleasePxConvexMesh(mesh); }

    int cooks = 0;
    int releases = 0;

private:
    IPhysics* m_Previous;
};

// A closed unit cube around the origin as 24 vertices (4 per face) and 12 triangles.
Mesh* MakeCubeMesh(float size = 1.0f);
// A flat quad of size x size in the xz plane as two triangles.
Mesh* MakeFloorMesh(float size);

class MeshColliderWorld
{
public:
    MeshColliderWorld();
    ~MeshColliderWorld();
    Korvo::GameObject* MakeObject(const Vector3f& position, Transform* parent = nullptr);
    MeshCollider* AddMeshCollider(Korvo::GameObject& go, Mesh* mesh, bool convex);
    Rigidbody* AddBody(Korvo::GameObject& go, bool kinematic);
    void Step(int count = 1);
    // The mesh is destroyed with the world, after the objects made later.
    Mesh* Own(Mesh* mesh)
    {
        objects.push_back(mesh->GetInstanceID());
        return mesh;
    }
    static Transform& TransformOf(Korvo::GameObject& go)
    {
        return *static_cast<Transform*>(go.QueryComponentTransform());
    }

    CookingPhysicsModule module;
    PhysicsManager* physics = nullptr;
    std::vector<int> objects; // destroyed in reverse order while they live
};
