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
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class GPUSkinPoseBuffer;
class JobBatchDispatcher;
class Mesh;
class Transform;
struct CalculateSkinMatricesTask;
struct GeometryJobInstruction;
struct SkinMeshInfo;

// Flags of PrepareSkinCommon.
enum SkinPrepareFlags
{
    kSkinPrepareNoVertexBuffer = 1, // leave the device vertex buffer alone
    kSkinPrepareToCPUMemory = 2,    // deform into the renderer's CPU vertex array
    kSkinPrepareAllowGPU = 8,       // the device may skin
};

// Passes of UpdateAllSkinnedMeshes.
enum SkinUpdateKind
{
    kSkinUpdateCloth = 0,  // renderers with cloth, deformed into CPU memory and handed to the cloth
    kSkinUpdateRender = 1, // the others, deformed into their device vertex buffers
};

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
    // Skins first when the renderer was not skinned since it became visible; draws the mesh with
    // stream 0 taken from the skinned vertex buffer.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int userA = -1, int userB = -1, int overrideTagID = -1) override;
    uint32_t GetMeshIDSmall() const override;
    void BecameVisible();
    void BecameInvisible();

    // [SECTION] Mesh, bones and settings
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const override { return m_CachedMesh; }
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

    // [SECTION] Skinning
    // One deformation record for the renderer's current state, or null when it cannot be skinned.
    SkinMeshInfo* PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher);
    // PrepareSkinCommon, with the mesh's device skin source when the device skins.
    SkinMeshInfo* PrepareSkinGPU(int flags, JobBatchDispatcher* dispatcher);
    // A record with skinning matrices relative to root for callers that read skinned data
    // themselves; it has no input or output set.
    SkinMeshInfo* PrepareSkinCustom(const Matrix4x4f& root);
    // Skins a prepared record on the device, or appends its geometry job at instructions[count].
    void SkinMesh(SkinMeshInfo* info, bool lastDeviceSkin, GfxDevice& device, GeometryJobInstruction* instructions,
                  unsigned& count);
    // Waits for the pending deformation job and forgets it.
    void EndCurrentSkinningInstance();
    bool SkinMeshImmediate();
    bool DoesQualifyForGPUSkinning() const;
    // Writes the deformed vertices, the topology and the bounds into target (relative to the
    // renderer's own transform).
    void BakeMesh(Mesh& target);
    // The per-frame pass over the active list; out receives the prepared renderers in order.
    static void UpdateAllSkinnedMeshes(int kind, dynamic_array<SkinnedMeshRenderer*>* out = nullptr);

    GfxBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertices; }
    GPUSkinPoseBuffer* GetPoseBuffer() const { return m_PoseBuffer; }
    bool HasPendingSkinning() const { return m_SkinFence != 0; }
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }
    const dynamic_array<uint8_t>& GetCPUVertices() const { return m_CPUVertices; }

    // [SECTION] Cloth
    // The cloth the physics module attaches to the game object, or null.
    void* GetCloth() const;
    void UpdateClothData();
    void ReadSkinningDataForCloth(const SkinMeshInfo& info, bool initial);
    // Copies each renderer's cloth-skinned CPU vertices to its device buffer and its bounds from the cloth.
    static void UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers);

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
    // A skin-matrix task for the animation module (the animator binding made when missing).
    CalculateSkinMatricesTask* CreateSkinMatricesTask(Matrix4x4f* poses, int count, bool holdMesh, bool posesOnly);
    void PrepareVertexBuffer(GfxDevice& device, size_t size, bool onDevice);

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
    GfxBuffer* m_SkinnedVertices = nullptr; // stream 0 after deformation
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;
    UniqueSmallID m_SkinFence = 0; // the pending deformation's geometry-job fence
    uint32_t m_ChannelsInVBO = 0;  // the mesh's channels at the last preparation
    dynamic_array<uint8_t> m_CPUVertices;
};

void RegisterClass_SkinnedMeshRenderer();
