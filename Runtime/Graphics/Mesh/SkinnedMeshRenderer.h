#pragma once
// SkinnedMeshRenderer: draws a Mesh deformed by bones and blend shapes. The bones are the
// transforms listed in m_Bones, or, when that list is empty, the skeleton of the nearest animator
// at or above the renderer (through the animation module). The renderer keeps its bounds in its
// root bone's space (m_AABB), or follows the bones every update with m_UpdateWhenOffscreen, and
// holds one weight per blend-shape channel of its mesh.
//
// The renderer is in the active list (gActiveSkinnedMeshes) exactly while it is visible, enabled
// and its game object active; the per-frame skinning pass walks that list.

#include "Runtime/Containers/List.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstdint>

class Mesh;
class Transform;

class SkinnedMeshRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(SkinnedMeshRenderer, Renderer, 137)
    KORVO_DECLARE_SERIALIZE
public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    // [SECTION] Renderer operations
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void BecameVisible();
    void BecameInvisible();

    // [SECTION] Mesh, bones and settings
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_CachedMesh; }
    PPtr<Mesh> GetMeshPPtr() const { return m_Mesh; }
    // A non-empty list drops the animator binding.
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    // The bones per vertex in use: m_Quality, or the quality level's blendWeights for 0.
    int GetBonesPerVertex() const;
    void SetLocalAABB(const AABB& aabb);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool GetDirtyAABB() const { return m_DirtyAABB; }
    // The renderer's local bounds with m_UpdateWhenOffscreen, else m_AABB.
    void GetSkinnedMeshLocalAABB(AABB& out);
    bool IsVisibleSkinned() const { return m_SkinVisible; }
    bool GetSkinNeeded() const { return m_SkinNeeded; }
    void SetSkinNeeded(bool needed) { m_SkinNeeded = needed; }

    // [SECTION] Blend shapes
    float GetBlendShapeWeight(int index) const;
    // Logs "Array index (%d) is out of bounds (size=%d)" for an index past the mesh's channels.
    void SetBlendShapeWeight(int index, float value);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }

    // [SECTION] Bones and bounds
    // The transform of m_RootBone, else the renderer's own; reads the instance table only.
    Transform* GetActualRootBone() const;
    bool CalculateAnimatedPoses(Matrix4x4f* poses, int count);
    bool CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* poses, int count);
    bool CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* poses, int count);
    bool CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& out);
    bool CalculateRootLocalSpaceBounds(MinMaxAABB& out);

    // [SECTION] Animator binding
    bool HasCachedAnimatorBinding() const { return m_CachedAnimator != nullptr; }
    Object* GetCachedAnimator() const { return m_CachedAnimator; }
    const dynamic_array<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    int GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }
    bool CreateCachedAnimatorBinding();
    void ClearCachedAnimatorBinding();
    JobFence& GetBoneMatrixFence() { return m_BoneMatrixFence; }

    // The renderers of the active list, in list order.
    static List<SkinnedMeshRenderer>& GetActiveSkinnedMeshes();

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend struct SkinnedMeshRendererMessages;
    void UpdateCachedMesh();
    void UpdateVisibleSkinnedMeshQueue(bool active);
    static void OnAnimatorModified(void* user, int kind);

    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    bool m_DirtyAABB = true;

    Mesh* m_CachedMesh = nullptr;
    int m_BlendShapeChannelCount = 0;
    bool m_SkinVisible = false; // between the became-visible and became-invisible messages
    bool m_SkinNeeded = false;
    Object* m_CachedAnimator = nullptr;
    dynamic_array<uint16_t> m_SkeletonIndices;
    int m_RootSkeletonIndex = -1;
    ListNode<Object> m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_ActiveNode;
    JobFence m_BoneMatrixFence;
};

void RegisterClass_SkinnedMeshRenderer();
