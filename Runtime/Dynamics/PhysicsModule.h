#pragma once
// The 3D physics module: the one IPhysics, forwarding to the manager, the bodies and the colliders.

#include "Runtime/Modules/ModuleInterfaces.h"

class PhysicsModule : public IPhysics
{
public:
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override;
    void GetRigidBodyState(Rigidbody& body, RigidBodyState& out) override;
    Vector3f GetRigidBodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(CapsuleCollider& capsule, float height) override;
    ScriptingObject* ConvertContactToZamo(void* contact) override;
    int GetColliderMaterialInstanceID(Collider& collider) override;
    int GetColliderSharedMeshInstanceID(MeshCollider& collider) override;
    void* CreateNxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType) override;
    bool BakeNxMeshStreamFromKorvoMesh(Mesh* mesh, bool convex, int flags, std::vector<uint8_t>& out) override;
    // The cloth's skinned buffers of the renderer mesh's vertex count; with `readBack`, read back at once.
    void SetUpSkinnedBuffersOnSkinnedCloth(void* cloth, const void* vertices, const void* normals, const void* tangents,
                                           int stride, bool readBack) override;
    // A kit height field from a PxHeightFieldDesc (null without the kit or for a bad description).
    void ReleaseHeightField(void* heightField) override;
    void* CreateNxHeightField(const void* description) override;
    void ReleaseNxTriangleMesh(void* mesh) override;
    void ReleaseNxConvexMesh(void* mesh) override;
    void* CreateNxMeshFromNxStream(bool convex, const void* data, size_t size) override;
    void DeleteMemoryStream(PhysicsModuleStream* stream) override;

    // The Korvo::Cloth over the game object, and its world bounds once it has kit objects.
    void* GetSkinnedCloth(Korvo::GameObject& gameObject) override;
    bool GetClothWorldBounds(void* cloth, AABB& out) override;
};

// The module's set-up (creates the module and installs it) and clean-up (installs null).
void InitializePhysicsModule();
void CleanupPhysicsModule();
// Hands the module's set-up and clean-up to the module registration.
void LinkPhysicsModule();

// The script Collision object for the record's current side; null without the script classes.
// Set by the script side of 3D physics.
using ContactToScriptFunction = ScriptingObject* (*)(void* contact);
void SetContactToScriptFunction(ContactToScriptFunction function);
