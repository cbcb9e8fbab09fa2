#pragma once
// The mesh collider (class 64): a kit convex mesh or triangle mesh cooked from a render mesh. Plain
// axis-aligned scales share the mesh's cached kit mesh with a mesh scale; mirrored or skewed scales
// (and stale meshes) cook a private copy with the scale baked in, released with the shape.

#include "Runtime/Containers/List.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

class MeshCollider : public Collider
{
    KORVO_DECLARE_OBJECT(MeshCollider, Collider, 64)
    KORVO_DECLARE_SERIALIZE
public:
    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        Super::Transfer(transfer);
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void MainThreadCleanup() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void Cleanup() override;
    void SetIsTrigger(bool trigger) override;
    bool IsConcaveMesh() const override { return !m_Convex; }
    // ", Mesh asset path \"\" Mesh name \"<name>\"" with a mesh (the player has no asset paths).
    std::string GetReportDetail() const override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // True for a mirrored (a negative diagonal) or skewed (an off-diagonal above 0.01) scale.
    bool IsScaleBakingRequired() const;
    // The kit mesh for the current transform (shared or private), with the mesh scale to use.
    void* ExtractMeshGeometry(Vector3f& scale);
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    void MeshModified() { m_MeshDirty = true; }

private:
    void CreateShape(void* kitMesh, const Rigidbody* ignore, const Vector3f& scale);
    void QueueSetupError(const char* message);
    void ReleaseKitMesh(void* kitMesh, bool convex) const;

    bool m_Convex = false;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_ShapeMesh;
    bool m_UsesSharedMesh = false;
    bool m_MeshDirty = false;
    bool m_SetupErrorQueued = false;
    ListNode<Object> m_MeshUserNode;
};

// The texture coordinate under a ray hit on a mesh collider: the barycentric blend of the hit
// triangle's coordinates of channel 1 when asked for and present, else of channel 0; (0, 0) for no
// collider, another collider kind, no mesh, a face the mesh lacks or no coordinates.
Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  int faceIndex, int texcoordChannel);

void RegisterClass_MeshCollider();
