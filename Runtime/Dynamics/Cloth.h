#pragma once
// Cloth over a skinned mesh: each frame the renderer's skinned positions and normals become motion and
// separation constraints of a kit cloth in the clothing scene, and the simulated particles (blended
// with the constraints by the blend weight) go back into the renderer's buffers with recomputed
// normals. The kit objects are made when skinned buffers first arrive. The component class is not
// registered in this system; a cloth is made over a game object by code. Main thread only.

#include "Platform/PhysX/PxCloth.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

class CapsuleCollider;
class Mesh;
class SkinnedMeshRenderer;
class SphereCollider;
class Transform;

namespace Korvo
{
class GameObject;

class Cloth : public ClothingSceneCloth
{
public:
    // A cloth is known by its game object from construction to destruction (Find).
    explicit Cloth(GameObject& gameObject);
    ~Cloth() override;
    Cloth(const Cloth&) = delete;
    Cloth& operator=(const Cloth&) = delete;

    // Settings: values outside the range are clamped with an error; applied at once to a kit cloth.
    void SetBendingStiffness(float v);
    void SetStretchingStiffness(float v);
    void SetUseTethers(bool v);
    void SetUseGravity(bool v);
    void SetDamping(float v);
    void SetInertiaScale(float v);
    void SetFriction(float v);
    void SetCollisionMassScale(float v);
    void SetUseContinuousCollision(bool v);
    void SetUseVirtualParticles(bool v);
    void SetSolverFrequency(unsigned v);
    void SetSleepThreshold(float v);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetFriction() const { return m_Friction; }
    unsigned GetSolverFrequency() const { return m_SolverFrequency; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    // 1: the simulated positions; below, blended towards the motion constraints.
    void SetBlendWeight(float t) { m_BlendWeight = t; }

    // Per welded vertex; new entries are 3.4028235e38 (no constraint). A distance of 0 fixes it.
    std::vector<float>& MaxDistances() { return m_MaxDistances; }
    std::vector<float>& CollisionSphereDistances() { return m_SphereDistances; }

    // Collision shapes: capsule colliders, and pairs of sphere colliders (a capsule between the two).
    using SpherePair = std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>>;
    std::vector<PPtr<CapsuleCollider>>& CapsuleColliders() { return m_CapsuleColliders; }
    std::vector<SpherePair>& SphereColliders() { return m_SphereColliders; }

    // The cloth made over the game object, or null.
    static Cloth* Find(const GameObject& gameObject);

    void Create();
    void Cleanup();
    // The kit's collision spheres and capsules from the collider lists (each live sphere collider
    // once; a pair of two different live spheres a capsule; each live capsule collider two spheres
    // and a capsule), then UpdateColliders.
    void SetupColliders();
    // Every collision sphere in the root bone's space without scale.
    void UpdateColliders();
    const std::vector<physx::PxClothCollisionSphere>& GetCollisionSpheres() const { return m_CollisionSpheres; }
    void ApplyConfiguration();
    void UpdateNormals();
    // The renderer's skinned buffers of `vertexCount` vertices, `stride` bytes apart (normals may be
    // null); refused when the stride is below a position or fewer vertices than the cloth was built
    // from are given. Creates the kit cloth first when there is none.
    void SetUpSkinnedBuffers(void* positions, void* normals, const void* tangents, int stride, int vertexCount);
    void ReadBackSkinnedBuffers() override;

    physx::PxCloth* GetKitCloth() const { return m_Cloth; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    const dynamic_array<std::uint32_t>& GetTriangles() const { return m_Triangles; }
    const AABB& GetWorldBounds() const { return m_Bounds; }

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Transform* GetRootBone() const;
    void RefreshBounds();

    GameObject* m_GameObject;
    float m_BendingStiffness = 0, m_StretchingStiffness = 1, m_Damping = 0, m_InertiaScale = 1, m_Friction = 0.5f;
    float m_CollisionMassScale = 0, m_SleepThreshold = 0.1f;
    bool m_UseTethers = true, m_UseGravity = true, m_UseContinuousCollision = false, m_UseVirtualParticles = false;
    unsigned m_SolverFrequency = 120;
    bool m_Enabled = true;
    float m_BlendWeight = 1;

    std::vector<float> m_MaxDistances, m_SphereDistances;
    std::vector<PPtr<CapsuleCollider>> m_CapsuleColliders;
    std::vector<SpherePair> m_SphereColliders;
    // The colliders behind the collision spheres: the unique spheres first, then two per capsule.
    std::vector<PPtr<SphereCollider>> m_CollisionSphereColliders;
    std::vector<PPtr<CapsuleCollider>> m_CollisionCapsuleColliders;
    std::vector<physx::PxClothCollisionSphere> m_CollisionSpheres;
    const Mesh* m_CoefficientsMesh = nullptr;
    unsigned m_CoefficientsVertexCount = 0;

    physx::PxCloth* m_Cloth = nullptr;
    physx::PxClothFabric* m_Fabric = nullptr;
    bool m_InScene = false;
    dynamic_array<Vector3f> m_Vertices, m_Normals;
    dynamic_array<std::uint32_t> m_Triangles;
    dynamic_array<int> m_Remap;
    bool m_HasFixedParticles = false;
    std::uint8_t* m_Positions = nullptr;
    std::uint8_t* m_SkinnedNormals = nullptr;
    int m_Stride = 0;
    AABB m_Bounds;
};
} // namespace Korvo
