#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

KORVO_IMPLEMENT_CLASS_INIT(SkinnedMeshRenderer, false, &SkinnedMeshRenderer::InitializeClass, nullptr,
                           &SkinnedMeshRenderer::CleanupClass)

namespace
{
const int kAnimatorClassID = 95;
const int kCustomBlendShapeBinding = 20;

List<SkinnedMeshRenderer> gActiveSkinnedMeshes;

uint32_t Crc32(const char* text, size_t length) { return CRCDone(CRCFeed(CRCBegin(), text, length)); }

Matrix4x4f TRMatrix(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    InvertMatrix4x4_Full(m.GetPtr(), out.GetPtr());
    return out;
}

AABB BoxOrZero(const MinMaxAABB& box) { return box.IsValid() ? AABB(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)); }

// The path of names from the ancestor's transform (excluded) down to the transform, joined by "/".
bool PathFrom(const Transform& ancestor, const Transform& transform, std::string& path)
{
    std::string out;
    for (const Transform* t = &transform; t != &ancestor; t = t->GetParent())
    {
        if (t == nullptr)
            return false;
        const std::string name = t->GetName();
        out = out.empty() ? name : name + "/" + out;
    }
    path = out;
    return true;
}

// Curves "blendShape.<channel>" on skinned renderers.
class BlendshapePropertyBinding : public Korvo::Animation::IAnimationBinding
{
public:
    virtual ~BlendshapePropertyBinding() = default;
    static SkinnedMeshRenderer* Target(const Korvo::Animation::BoundCurve& bind)
    {
        Object* target = bind.targetObject;
        return target != nullptr && target->Is<SkinnedMeshRenderer>() ? static_cast<SkinnedMeshRenderer*>(target)
                                                                       : nullptr;
    }
    static int Channel(const Korvo::Animation::BoundCurve& bind) { return int(reinterpret_cast<intptr_t>(bind.targetPtr)); }

    float GetFloatValue(const Korvo::Animation::BoundCurve& bind) const override
    {
        const SkinnedMeshRenderer* renderer = Target(bind);
        return renderer != nullptr ? renderer->GetBlendShapeWeight(Channel(bind)) : 0.0f;
    }
    void SetFloatValue(const Korvo::Animation::BoundCurve& bind, float value) const override
    {
        if (SkinnedMeshRenderer* renderer = Target(bind))
            renderer->SetBlendShapeWeight(Channel(bind), value);
    }
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, Korvo::Animation::GenericBinding& out) const override
    {
        static const char kPrefix[] = "blendShape.";
        if (isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kPrefix, sizeof(kPrefix) - 1) != 0)
            return false;
        const char* name = attribute + sizeof(kPrefix) - 1;
        out.attribute = Crc32(name, std::strlen(name));
        return true;
    }
    int BindValue(Object& target, const Korvo::Animation::GenericBinding& binding,
                  Korvo::Animation::BoundCurve& outCurve) const override
    {
        if (!target.Is<SkinnedMeshRenderer>())
            return Korvo::Animation::kUnbound;
        const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
        const int channel = mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), binding.attribute) : -1;
        if (channel < 0)
            return Korvo::Animation::kUnbound;
        outCurve.targetPtr = reinterpret_cast<void*>(intptr_t(channel));
        return Korvo::Animation::kBindResultFloat;
    }
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const override
    {
        static const char kPrefix[] = "m_BlendShapeWeights.Array.data[";
        if (path == nullptr || std::strncmp(path, kPrefix, sizeof(kPrefix) - 1) != 0 || !target.Is<SkinnedMeshRenderer>())
            return std::string();
        const char* digits = path + sizeof(kPrefix) - 1;
        long index = 0;
        const char* p = digits;
        for (; *p >= '0' && *p <= '9' && index < 1000000; ++p)
            index = index * 10 + (*p - '0');
        if (p == digits)
            return std::string();
        const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
        if (mesh == nullptr || size_t(index) >= mesh->GetBlendShapeData().channels.size())
            return std::string();
        return "blendShape." + GetChannelName(mesh->GetBlendShapeData(), int(index));
    }
    std::string CurveAttributeToSerializedPath(const Korvo::Animation::BoundCurve& bind) const override
    {
        return "m_BlendShapeWeights.Array.data[" + std::to_string(Channel(bind)) + "]";
    }
};
BlendshapePropertyBinding* gBlendshapeBinding = nullptr;

// The bone-matrix job: the animation module's function, then the task's mesh hold is released.
struct SkinMatricesJob
{
    CalculateSkinMatricesTask task;
    CalculateSkinMatricesFunc function;
};

void RunSkinMatricesJob(void* user)
{
    SkinMatricesJob* job = static_cast<SkinMatricesJob*>(user);
    job->function(job->task);
    if (job->task.mesh != nullptr)
        job->task.mesh->Release(kMemVertexData);
    delete job;
}
} // namespace

// The renderer's messages.
struct SkinnedMeshRendererMessages
{
    static SkinnedMeshRenderer& Of(void* receiver)
    {
        return *static_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver));
    }
    static void BecameVisible(void* receiver, int, MessageData&) { Of(receiver).BecameVisible(); }
    static void BecameInvisible(void* receiver, int, MessageData&) { Of(receiver).BecameInvisible(); }
    static void DidDeleteMesh(void* receiver, int, MessageData&)
    {
        SkinnedMeshRenderer& renderer = Of(receiver);
        renderer.m_CachedMesh = nullptr;
        renderer.m_BlendShapeChannelCount = 0;
    }
    static void DidModifyMesh(void*, int, MessageData&) {}
};

// [SECTION] Class callbacks

void SkinnedMeshRenderer::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameVisible, &SkinnedMeshRendererMessages::BecameVisible,
                                              kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameInvisible,
                                              &SkinnedMeshRendererMessages::BecameInvisible, kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &SkinnedMeshRendererMessages::DidDeleteMesh,
                                              Mesh::GetClassIDStatic());
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &SkinnedMeshRendererMessages::DidModifyMesh,
                                              kMessageParameterNone);
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    if (IAnimation* animation = GetIAnimation())
    {
        gBlendshapeBinding = new BlendshapePropertyBinding();
        animation->RegisterIAnimationBinding(kClassID, kCustomBlendShapeBinding, gBlendshapeBinding);
    }
}

void SkinnedMeshRenderer::CleanupClass()
{
    if (gBlendshapeBinding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterIAnimationBinding(kClassID, kCustomBlendShapeBinding, nullptr);
    delete gBlendshapeBinding;
    gBlendshapeBinding = nullptr;
}

List<SkinnedMeshRenderer>& SkinnedMeshRenderer::GetActiveSkinnedMeshes() { return gActiveSkinnedMeshes; }

// [SECTION] Life cycle

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_BlendShapeWeights(label), m_MeshNode(this), m_ActiveNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    m_MeshNode.RemoveFromList();
    m_ActiveNode.RemoveFromList();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::MainThreadCleanup()
{
    ClearCachedAnimatorBinding();
    m_MeshNode.RemoveFromList();
    m_ActiveNode.RemoveFromList();
    m_CachedMesh = nullptr;
    if (IsGfxDevice())
    {
        EndCurrentSkinningInstance();
        GfxDevice& device = GetGfxDevice();
        if (m_PoseBuffer != nullptr)
            device.DeleteGPUSkinPoseBuffer(m_PoseBuffer);
        if (m_SkinnedVertices != nullptr)
            device.DeleteBuffer(m_SkinnedVertices);
    }
    m_PoseBuffer = nullptr;
    m_SkinnedVertices = nullptr;
    m_SkinFence = 0;
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_PoseBuffer == nullptr && IsGfxDevice())
        m_PoseBuffer = GetGfxDevice().CreateGPUSkinPoseBuffer();
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
    const Korvo::GameObject* go = GetGameObjectPtr();
    UpdateVisibleSkinnedMeshQueue(go != nullptr && go->IsActive());
    TransformChanged(-1);
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UpdateVisibleSkinnedMeshQueue(false);
    ClearCachedAnimatorBinding();
}

// [SECTION] Mesh and settings

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        BoundsChanged();
        m_TransformDirty = true;
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    m_BlendShapeChannelCount = mesh != nullptr ? int(mesh->GetBlendShapeData().channels.size()) : 0;
    ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    if (!m_Bones.empty())
        ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    const Korvo::GameObject* go = GetGameObjectPtr();
    UpdateManagerState(go != nullptr && go->IsActive());
    BoundsChanged();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : 1;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& aabb)
{
    m_AABB = aabb;
    m_DirtyAABB = false;
}

void SkinnedMeshRenderer::GetSkinnedMeshLocalAABB(AABB& out)
{
    UpdateTransformInfoIfDirty();
    out = m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

// [SECTION] Blend shapes

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    const int count = std::min(int(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    return index >= 0 && index < count ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value)
{
    if (index < 0 || index >= m_BlendShapeChannelCount)
    {
        char message[96];
        std::snprintf(message, sizeof message, "Array index (%d) is out of bounds (size=%d)", index,
                      m_BlendShapeChannelCount);
        ErrorStringObjectID(message, GetInstanceID());
        return;
    }
    if (m_BlendShapeWeights.size() < size_t(m_BlendShapeChannelCount))
        m_BlendShapeWeights.resize_initialized(size_t(m_BlendShapeChannelCount), 0.0f);
    m_BlendShapeWeights[size_t(index)] = value;
}

// [SECTION] Visibility and the active list

void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool qualifies = active && m_SkinVisible && GetEnabled();
    if (qualifies && !m_ActiveNode.IsInList())
        gActiveSkinnedMeshes.push_back(m_ActiveNode);
    else if (!qualifies)
        m_ActiveNode.RemoveFromList();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_SkinVisible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    const Korvo::GameObject* go = GetGameObjectPtr();
    UpdateVisibleSkinnedMeshQueue(go != nullptr && go->IsActive());
    m_SkinNeeded = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_SkinVisible = false;
    const Korvo::GameObject* go = GetGameObjectPtr();
    UpdateVisibleSkinnedMeshQueue(go != nullptr && go->IsActive());
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        UpdateManagerState(true);
        TransformChanged(-1);
    }
    UpdateVisibleSkinnedMeshQueue(active);
    Super::UpdateRenderer();
}


// [SECTION] Animator binding

void SkinnedMeshRenderer::OnAnimatorModified(void* user, int kind)
{
    if (kind == 3)
        static_cast<SkinnedMeshRenderer*>(user)->ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::ClearCachedAnimatorBinding()
{
    if (!m_BoneMatrixFence.IsNull())
        CompleteFenceInternal(m_BoneMatrixFence);
    if (m_CachedAnimator != nullptr)
        if (IAnimation* animation = GetIAnimation())
            animation->RemoveAnimatorModifiedListener(m_CachedAnimator, &OnAnimatorModified, this);
    m_CachedAnimator = nullptr;
    m_SkeletonIndices.clear();
    m_RootSkeletonIndex = -1;
}

bool SkinnedMeshRenderer::CreateCachedAnimatorBinding()
{
    ClearCachedAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    const dynamic_array<uint32_t>& boneHashes = mesh->GetBoneNameHashes();
    if (boneHashes.size() != mesh->GetSharedMeshData().m_BindPose.size())
    {
        ErrorStringObjectID("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    Korvo::GameObject* go = GetGameObjectPtr();
    IAnimation* animation = GetIAnimation();
    if (go == nullptr || animation == nullptr)
        return false;
    Korvo::Component* animator = FindAncestorComponentExactTypeImpl(*go, kAnimatorClassID);
    if (animator == nullptr)
        return false;
    if (!m_BoneMatrixFence.IsNull())
        CompleteFenceInternal(m_BoneMatrixFence);

    int rootIndex = 0;
    if (animator->GetGameObjectPtr() != go)
    {
        uint32_t hash = mesh->GetRootBoneNameHash();
        if (hash == 0)
        {
            const Transform* from = static_cast<const Transform*>(animator->GetGameObject().QueryComponentTransform());
            const Transform* to = static_cast<const Transform*>(go->QueryComponentTransform());
            std::string path;
            if (from == nullptr || to == nullptr || !PathFrom(*from, *to, path))
                return false;
            hash = Crc32(path.data(), path.size());
        }
        uint16_t index = 0;
        if (hash == 0 || !animation->PathHashesToIndices(animator, &hash, 1, &index))
            return false;
        rootIndex = index;
    }
    m_SkeletonIndices.resize_uninitialized(boneHashes.size());
    if (!boneHashes.empty() &&
        !animation->PathHashesToIndices(animator, boneHashes.data(), int(boneHashes.size()), m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
    m_RootSkeletonIndex = rootIndex;
    m_CachedAnimator = animator;
    animation->AddAnimatorModifiedListener(animator, &OnAnimatorModified, this);
    return true;
}

// [SECTION] Bones and poses

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Object* root = Object::IDToPointer(m_RootBone.GetInstanceID()))
        if (root->Is<Transform>())
            return static_cast<Transform*>(root);
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* poses, int count)
{
    Mesh* mesh = m_CachedMesh;
    if (m_Bones.empty() && mesh != nullptr && !mesh->GetSharedMeshData().m_BindPose.empty())
    {
        CalculateSkinMatricesTask* task = CreateSkinMatricesTask(poses, count, false, true);
        if (task == nullptr)
            return false;
        RunSkinMatricesJob(task);
        return true;
    }
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const Transform* bone = m_Bones[size_t(i)];
        poses[i] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        any = any || bone != nullptr;
    }
    return any;
}

bool SkinnedMeshRenderer::CalculateAnimatedPosesWithRoot(const Matrix4x4f& root, Matrix4x4f* poses, int count)
{
    if (!CalculateAnimatedPoses(poses, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f pose = poses[i];
        MultiplyMatrices4x4(&root, &pose, &poses[i]);
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* poses, int count)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSharedMeshData().m_BindPose.size() < size_t(count))
        return false;
    if (!CalculateAnimatedPoses(poses, count))
        return false;
    MultiplyMatrixArrayWithBase4x4_NEON(root.GetPtr(), poses[0].GetPtr(), mesh->GetSharedMeshData().m_BindPose[0].GetPtr(),
                                   poses[0].GetPtr(), size_t(count));
    return true;
}

// [SECTION] Bounds

bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || !mesh->VerifyBoneIndices(count))
        return false;
    const dynamic_array<MinMaxAABB>& bones = mesh->GetCachedBonesBounds();
    if (bones.size() < size_t(count))
        return false;
    out = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        if (!bones[size_t(i)].IsValid())
            continue;
        AABB box;
        TransformAABB(AABB(bones[size_t(i)]), poses[i], box);
        out.Encapsulate(box.GetMin());
        out.Encapsulate(box.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalSpaceBounds(MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    Transform* root = GetActualRootBone();
    if (mesh == nullptr || root == nullptr)
        return false;
    const int count = int(mesh->GetSharedMeshData().m_BindPose.size());
    if (count == 0)
        return false;
    dynamic_array<Matrix4x4f> poses(size_t(count), kMemTempAlloc);
    return CalculateAnimatedPosesWithRoot(root->GetWorldToLocalMatrix(), poses.data(), count) &&
           CalculateBoneBasedBounds(poses.data(), count, out);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* root = GetActualRootBone();
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    TransformType rootType = kTransformNoScale;
    if (root != nullptr)
        rootType = root->GetPositionAndRotationWithTransformType(position, rotation);
    Mesh* mesh = m_CachedMesh;
    const bool skinned = mesh != nullptr && !mesh->GetSharedMeshData().m_Skin.empty();
    const Matrix4x4f rootTR = TRMatrix(position, rotation);
    const Matrix4x4f rootMatrix = root != nullptr ? root->GetLocalToWorldMatrix() : Matrix4x4f::identity;

    if (!skinned && rootType != kTransformNoScale)
    {
        info.worldMatrix = rootMatrix;
        info.transformType = ComputeTransformType(rootMatrix, 0.00001f);
    }
    else
    {
        info.worldMatrix = rootTR;
        info.transformType = rootType & kTransformOddNegativeScale;
    }
    if (GetBonesPerVertex() != 1)
        info.transformType |= kTransformNonUniformScale;

    if (m_UpdateWhenOffscreen && skinned)
    {
        const int count = int(mesh->GetSharedMeshData().m_BindPose.size());
        dynamic_array<Matrix4x4f> poses(size_t(count), kMemTempAlloc);
        MinMaxAABB box;
        if (count > 0 && CalculateAnimatedPoses(poses.data(), count) && CalculateBoneBasedBounds(poses.data(), count, box))
        {
            info.worldAABB = BoxOrZero(box);
            TransformAABB(info.worldAABB, Inverse(rootTR), info.localAABB);
            return;
        }
    }

    if (m_DirtyAABB)
    {
        if (skinned || mesh == nullptr)
        {
            MinMaxAABB box;
            if (CalculateRootLocalSpaceBounds(box))
            {
                m_AABB = BoxOrZero(box);
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        else
        {
            m_AABB = mesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
    }

    if (rootType != kTransformNoScale)
    {
        TransformAABB(m_AABB, rootMatrix, info.worldAABB);
        Matrix4x4f toLocal;
        const Matrix4x4f inverseTR = Inverse(rootTR);
        MultiplyMatrices4x4(&inverseTR, &rootMatrix, &toLocal);
        TransformAABB(m_AABB, toLocal, info.localAABB);
    }
    else
    {
        info.localAABB = m_AABB;
        TransformAABB(m_AABB, rootTR, info.worldAABB);
    }
}

// [SECTION] Drawing

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if ((m_SkinNeeded || m_SkinnedVertices == nullptr) && !SkinMeshImmediate())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*m_CustomProperties);
    EndCurrentSkinningInstance();
    MeshBuffers buffers;
    if (m_SkinnedVertices == nullptr || !mesh->GetMeshBuffers(buffers, channels.GetSourceMap()))
        return;
    buffers.vertexStreams[0].buffer = m_SkinnedVertices;
    DrawUtil::DrawMeshBuffersRaw(buffers, *mesh, channels, subsetIndex);
}

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int userA, int userB, int overrideTagID)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return -1;
    if (mesh->GetVerticesDirty() || mesh->GetIndicesDirty())
        mesh->CreateMesh();
    if ((m_SkinNeeded || m_SkinnedVertices == nullptr) && !SkinMeshImmediate())
        return -1;
    EndCurrentSkinningInstance();
    const int index = FlattenToRenderQueue(queue, *this, userA, userB, overrideTagID);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererSkinnedMesh;
    node.meshIDSmall = GetMeshIDSmall();
    MeshRenderingData* data = new (queue.AllocateExtraData(node, sizeof(MeshRenderingData))) MeshRenderingData();
    data->Init(*mesh, nullptr, GetInstanceID(), m_SkinnedVertices);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

uint32_t SkinnedMeshRenderer::GetMeshIDSmall() const { return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0; }

// [SECTION] Skinning

namespace
{
const unsigned kStackInstructions = 38;

// The channels a vertex data holds in its stream 0.
uint32_t Stream0Channels(const VertexDataInfo& vertices)
{
    uint32_t mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (vertices.GetChannel(c).IsValid() && vertices.GetChannel(c).stream == 0)
            mask |= 1u << c;
    return mask;
}

// The deformation job of the cloth pass: the record stays for the read-back.
void RunDeformJob(void* user) { DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(user)); }
} // namespace

CalculateSkinMatricesTask* SkinnedMeshRenderer::CreateSkinMatricesTask(Matrix4x4f* poses, int count, bool holdMesh,
                                                                       bool posesOnly)
{
    if (m_CachedAnimator == nullptr && !CreateCachedAnimatorBinding())
        return nullptr;
    IAnimation* animation = GetIAnimation();
    CalculateSkinMatricesFunc function = animation != nullptr ? animation->GetCalculateSkinMatricesFunc() : nullptr;
    if (function == nullptr || int(m_SkeletonIndices.size()) < count)
        return nullptr;
    SkinMatricesJob* job = new SkinMatricesJob();
    job->function = function;
    CalculateSkinMatricesTask& task = job->task;
    task.animator = m_CachedAnimator;
    task.boneIndices = m_SkeletonIndices.data();
    task.rootIndex = m_RootSkeletonIndex;
    task.count = count;
    task.outPoses = poses;
    task.posesOnly = posesOnly;
    task.mesh = holdMesh && m_CachedMesh != nullptr ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    return &job->task; // the task is the job's first member
}

bool SkinnedMeshRenderer::DoesQualifyForGPUSkinning() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return GetCloth() == nullptr && m_PoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().hasGPUSkinning;
}

void SkinnedMeshRenderer::PrepareVertexBuffer(GfxDevice& device, size_t size, bool onDevice)
{
    if (m_SkinnedVertices == nullptr)
        m_SkinnedVertices = device.CreateVertexBuffer();
    if (m_SkinnedVertices == nullptr)
        return;
    const GfxBufferMode mode = onDevice                            ? kGfxBufferModeStreamOut
                               : int(device.GetRenderer()) == 0 ? kGfxBufferModeCircular
                                                                  : kGfxBufferModeDynamic;
    if (m_SkinnedVertices->GetSize() != size || m_SkinnedVertices->GetMode() != mode)
    {
        EndCurrentSkinningInstance();
        device.UpdateBuffer(m_SkinnedVertices, mode, kGfxBufferLabelDefault, size, nullptr, 0);
    }
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher)
{
    m_SkinNeeded = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    const SharedMeshData& shared = mesh->GetSharedMeshData();
    int boneCount = int(shared.m_BindPose.size());
    int shapes = 0;
    const int weightCount = std::min(int(m_BlendShapeWeights.size()), int(mesh->GetBlendShapeData().channels.size()));
    for (int i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[size_t(i)] > 0.0001f)
            shapes = i + 1;

    bool bonePath = false;
    bool onDevice = false;
    if (boneCount > 0)
    {
        if (!mesh->VerifyBoneIndices(boneCount))
        {
            ErrorStringObjectID("Bone influences do not match bones.", GetInstanceID());
            return nullptr;
        }
        bonePath = !shared.m_Skin.empty() &&
                   (!m_Bones.empty() || m_CachedAnimator != nullptr || CreateCachedAnimatorBinding());
    }
    if (bonePath)
        onDevice = (flags & kSkinPrepareAllowGPU) != 0 && shapes == 0 && DoesQualifyForGPUSkinning();
    else
        boneCount = 0;
    void* cloth = GetCloth();

    m_ChannelsInVBO = mesh->GetAvailableChannels();
    SkinMeshInfo* info = SkinMeshInfo::Allocate(boneCount, shapes);
    info->vertexCount = int(mesh->GetVertexCount());
    info->skinOnGPU = onDevice;
    if (bonePath)
    {
        info->bonesPerVertex = GetBonesPerVertex();
        info->compactSkin = mesh->GetSkinInfluence(info->bonesPerVertex);
        info->influenceCount = int(shared.m_Skin.size());
        const Transform* root = GetActualRootBone();
        const Matrix4x4f rootMatrix = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        if (m_Bones.empty())
        {
            CalculateSkinMatricesTask* task = CreateSkinMatricesTask(info->cachedPose, boneCount, true, false);
            if (task == nullptr)
            {
                SkinMeshInfo::Deallocate(info);
                return nullptr;
            }
            IAnimation* animation = GetIAnimation();
            JobGroupID* animatorFence =
                animation != nullptr ? animation->GetReadWriteGlobalSpaceSkeletonPoseFence(m_CachedAnimator) : nullptr;
            const JobFence dependsOn = animatorFence != nullptr ? *animatorFence : JobFence();
            JobFence fence;
            if (dispatcher != nullptr)
                dispatcher->ScheduleJobDependsInternal(fence, &RunSkinMatricesJob, task, dependsOn);
            else
                ScheduleJobDependsInternal(fence, &RunSkinMatricesJob, task, dependsOn);
            if (animatorFence != nullptr)
                *animatorFence = fence;
            m_BoneMatrixFence = fence;
            info->fence = fence;
        }
        else if (!CalculateSkinningMatrices(rootMatrix, info->cachedPose, boneCount))
        {
            SkinMeshInfo::Deallocate(info);
            return nullptr;
        }
    }
    else if (cloth != nullptr)
    {
        const Transform* root = GetActualRootBone();
        Matrix4x4f scale;
        scale.SetScale(root != nullptr ? root->GetWorldScaleLossy() : Vector3f(1, 1, 1));
        *info->ReservedMatrices() = scale;
        info->cachedPose = info->ReservedMatrices();
    }

    if (shapes > 0)
    {
        std::memcpy(info->blendshapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(shapes));
        info->blendshapeCount = shapes;
        info->blendshapes = &mesh->GetBlendShapeData();
    }

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream0 = vertices.GetStream(0);
    info->inVertices = vertices.GetDataPtr() != nullptr ? vertices.GetDataPtr() + stream0.offset : nullptr;
    info->inStride = int(stream0.stride);
    info->outStride = int(stream0.stride);
    const size_t size = size_t(stream0.stride) * size_t(info->vertexCount);
    GfxDevice& device = GetGfxDevice();
    if ((flags & kSkinPrepareNoVertexBuffer) == 0)
        PrepareVertexBuffer(device, size, onDevice);
    if (onDevice)
        return info;

    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    info->skinNormals = normal.IsValid();
    info->normalOffset = normal.offset;
    info->skinTangents = tangent.IsValid();
    info->tangentOffset = tangent.offset;
    if ((flags & kSkinPrepareToCPUMemory) != 0)
    {
        m_CPUVertices.resize_uninitialized(size);
        info->outVertices = m_CPUVertices.data();
    }
    return info;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinGPU(int flags, JobBatchDispatcher* dispatcher)
{
    SkinMeshInfo* info = PrepareSkinCommon(flags, dispatcher);
    if (info != nullptr && info->skinOnGPU)
    {
        // Uploading a dirty mesh drops its skin sources: upload first so the record's stays alive.
        Mesh& mesh = *m_CachedMesh;
        if (mesh.GetVerticesDirty() || mesh.GetIndicesDirty())
            mesh.CreateMesh();
        info->sourceBuffer = mesh.QueryGpuSkinSourceBuffer(info->bonesPerVertex);
    }
    return info;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinCustom(const Matrix4x4f& root)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSharedMeshData().m_BindPose.empty() || mesh->GetSharedMeshData().m_Skin.empty())
        return nullptr;
    if (m_Bones.empty() && m_CachedAnimator == nullptr && !CreateCachedAnimatorBinding())
        return nullptr;
    const int boneCount = int(mesh->GetSharedMeshData().m_BindPose.size());
    if (!mesh->VerifyBoneIndices(boneCount))
        return nullptr;
    int shapes = 0;
    const int weightCount = std::min(int(m_BlendShapeWeights.size()), int(mesh->GetBlendShapeData().channels.size()));
    for (int i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[size_t(i)] > 0.0001f)
            shapes = i + 1;
    SkinMeshInfo* info = SkinMeshInfo::Allocate(boneCount, shapes);
    info->vertexCount = int(mesh->GetVertexCount());
    info->bonesPerVertex = GetBonesPerVertex();
    info->compactSkin = mesh->GetSkinInfluence(info->bonesPerVertex);
    info->influenceCount = int(mesh->GetSharedMeshData().m_Skin.size());
    if (shapes > 0)
    {
        std::memcpy(info->blendshapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(shapes));
        info->blendshapeCount = shapes;
        info->blendshapes = &mesh->GetBlendShapeData();
    }
    if (!CalculateSkinningMatrices(root, info->cachedPose, boneCount))
    {
        SkinMeshInfo::Deallocate(info);
        return nullptr;
    }
    return info;
}

void SkinnedMeshRenderer::EndCurrentSkinningInstance()
{
    if (m_SkinFence == 0)
        return;
    GetGfxDevice().PutGeometryJobFence(m_SkinFence);
    m_SkinFence = 0;
}

void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo* info, bool lastDeviceSkin, GfxDevice& device,
                                   GeometryJobInstruction* instructions, unsigned& count)
{
    EndCurrentSkinningInstance();
    Mesh* mesh = m_CachedMesh;
    if (info->skinOnGPU)
    {
        if (!info->fence.IsNull())
            CompleteFenceInternal(info->fence);
        device.UpdateSkinPoseBuffer(m_PoseBuffer, info->cachedPose, info->boneCount);
        const uint32_t channels = Stream0Channels(mesh->GetVertexData());
        MeshBuffers buffers;
        if (mesh->GetMeshBuffers(buffers, channels, nullptr, true) && buffers.vertexStreamCount > 0)
        {
            // The mesh may have been uploaded again since preparation, which renews its skin source.
            info->sourceBuffer = mesh->QueryGpuSkinSourceBuffer(info->bonesPerVertex);
            device.SkinOnGPU(buffers.vertexStreams[0], info->sourceBuffer, m_PoseBuffer, m_SkinnedVertices,
                             info->vertexCount, info->bonesPerVertex, channels, lastDeviceSkin);
            device.GetFrameStats().AddDeviceSkinnedMesh(uint32_t(info->vertexCount));
        }
        SkinMeshInfo::Deallocate(info);
        return;
    }
    if (m_SkinnedVertices == nullptr)
    {
        SkinMeshInfo::Deallocate(info);
        return;
    }
    if (info->sharedMesh == nullptr)
        info->sharedMesh = mesh->AcquireSharedMeshData();
    m_SkinFence = device.CreateGeometryJobFence();
    GeometryJobInstruction& instruction = instructions[count++];
    instruction = GeometryJobInstruction();
    instruction.fence = m_SkinFence;
    instruction.data = &info->geometry;
    instruction.dependsOn = info->fence;
    instruction.vertexBuffer = m_SkinnedVertices;
    instruction.vertexOffset = 0;
    instruction.vertexSize = uint32_t(m_SkinnedVertices->GetSize());
}

bool SkinnedMeshRenderer::SkinMeshImmediate()
{
    GfxDevice& device = GetGfxDevice();
    const int renderer = int(device.GetRenderer());
    const int flags = renderer == 11 || renderer == 14 || renderer == 17 ? 0 : kSkinPrepareAllowGPU;
    SkinMeshInfo* info = PrepareSkinGPU(flags, nullptr);
    if (info == nullptr)
        return false;
    GeometryJobInstruction instruction;
    unsigned count = 0;
    SkinMesh(info, flags != 0, device, &instruction, count);
    if (count != 0)
        device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshJob, &instruction, count);
    return true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int kind, dynamic_array<SkinnedMeshRenderer*>* out)
{
    struct Prepared
    {
        SkinnedMeshRenderer* renderer;
        SkinMeshInfo* info;
    };
    dynamic_array<Prepared> prepared(kMemTempAlloc);
    JobBatchDispatcher dispatcher;
    const SkinMeshInfo* lastOnDevice = nullptr;
    for (ListNode<SkinnedMeshRenderer>& node : gActiveSkinnedMeshes)
    {
        SkinnedMeshRenderer* renderer = node.GetData();
        const bool cloth = renderer->GetCloth() != nullptr;
        if (cloth != (kind == kSkinUpdateCloth))
            continue;
        SkinMeshInfo* info =
            renderer->PrepareSkinGPU(kind == kSkinUpdateCloth ? kSkinPrepareToCPUMemory : kSkinPrepareAllowGPU, &dispatcher);
        if (info == nullptr)
            continue;
        info->deallocateAfterJob = !cloth;
        prepared.push_back({renderer, info});
        if (info->skinOnGPU)
            lastOnDevice = info;
    }
    dispatcher.KickJobs();

    if (kind == kSkinUpdateRender && !prepared.empty())
    {
        GfxDevice& device = GetGfxDevice();
        GeometryJobInstruction onStack[kStackInstructions];
        dynamic_array<GeometryJobInstruction> onHeap(kMemTempAlloc);
        GeometryJobInstruction* instructions = onStack;
        if (prepared.size() > kStackInstructions)
        {
            onHeap.resize_uninitialized(prepared.size());
            instructions = onHeap.data();
        }
        unsigned count = 0;
        for (const Prepared& p : prepared)
            p.renderer->SkinMesh(p.info, p.info == lastOnDevice, device, instructions, count);
        if (count != 0)
            device.ScheduleGeometryJobsInternal(&DeformSkinnedMeshJob, instructions, count);
    }
    else if (kind == kSkinUpdateCloth && !prepared.empty())
    {
        dynamic_array<JobFence> fences(prepared.size(), JobFence(), kMemTempAlloc);
        JobBatchDispatcher deform;
        for (size_t i = 0; i < prepared.size(); ++i)
            deform.ScheduleJobDependsInternal(fences[i], &RunDeformJob, prepared[i].info, prepared[i].info->fence);
        deform.KickJobs();
        for (size_t i = 0; i < prepared.size(); ++i)
        {
            CompleteFenceInternal(fences[i]);
            prepared[i].renderer->ReadSkinningDataForCloth(*prepared[i].info, false);
            SkinMeshInfo::Deallocate(prepared[i].info);
        }
    }

    if (out != nullptr)
    {
        out->clear();
        for (const Prepared& p : prepared)
            out->push_back(p.renderer);
    }
}

// [SECTION] Baking

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const PPtr<Transform> rootBone = m_RootBone;
    m_RootBone = PPtr<Transform>();
    SkinMeshInfo* info = PrepareSkinCommon(kSkinPrepareNoVertexBuffer, nullptr);
    if (info == nullptr)
    {
        m_RootBone = rootBone;
        return;
    }
    target.SetBoneWeights(nullptr, 0);
    const VertexData& source = mesh->GetVertexData();
    const uint32_t channels = m_ChannelsInVBO;
    const unsigned vertexCount = source.GetVertexCount();
    if (&target != mesh)
    {
        VertexData& destination = target.GetWritableSharedMeshData().m_VertexData;
        destination.Resize(vertexCount, channels, destination.GetChannelMask() & ~channels, source.GetStreamsLayout(),
                           source.GetChannelsLayout());
        info->outVertices = destination.GetDataPtr();
        DeformSkinnedMesh(*info);
        const uint32_t cold = channels & ~Stream0Channels(source);
        if (cold != 0)
            CopyVertexDataChannels(vertexCount, cold, source, destination);
        SkinMeshInfo::Deallocate(info);
        if (&target.GetSharedMeshData() != &mesh->GetSharedMeshData())
        {
            SharedMeshData& to = target.GetWritableSharedMeshData();
            to.m_IndexBuffer = mesh->GetSharedMeshData().m_IndexBuffer;
            to.m_SubMeshes = mesh->GetSharedMeshData().m_SubMeshes;
        }
    }
    else
    {
        // Baking into the source: deform a copy of its stream 0 back into place.
        dynamic_array<uint8_t> copy(kMemTempAlloc);
        const size_t bytes = size_t(info->inStride) * size_t(info->vertexCount);
        copy.assign(static_cast<const uint8_t*>(info->inVertices), static_cast<const uint8_t*>(info->inVertices) + bytes);
        info->inVertices = copy.data();
        VertexData& destination = target.GetWritableSharedMeshData().m_VertexData;
        info->outVertices = destination.GetDataPtr() + destination.GetStream(0).offset;
        DeformSkinnedMesh(*info);
        SkinMeshInfo::Deallocate(info);
    }
    target.SetVertexColorsSwizzled(mesh->GetVertexColorsSwizzled());
    target.SetChannelsDirty(channels, true);

    const int boneCount = int(mesh->GetSharedMeshData().m_BindPose.size());
    const Korvo::GameObject* go = GetGameObjectPtr();
    const Transform* own = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    if (boneCount > 0 && own != nullptr)
    {
        dynamic_array<Matrix4x4f> poses(size_t(boneCount), kMemTempAlloc);
        MinMaxAABB box;
        if (CalculateAnimatedPosesWithRoot(own->GetWorldToLocalMatrixNoScale(), poses.data(), boneCount) &&
            CalculateBoneBasedBounds(poses.data(), boneCount, box))
            target.SetLocalAABB(BoxOrZero(box));
    }
    m_RootBone = rootBone;
}

// [SECTION] Cloth

void* SkinnedMeshRenderer::GetCloth() const
{
    IPhysics* physics = GetIPhysics();
    Korvo::GameObject* go = GetGameObjectPtr();
    return physics != nullptr && go != nullptr ? physics->GetSkinnedCloth(*go) : nullptr;
}

void SkinnedMeshRenderer::ReadSkinningDataForCloth(const SkinMeshInfo& info, bool initial)
{
    void* cloth = GetCloth();
    IPhysics* physics = GetIPhysics();
    if (cloth == nullptr || physics == nullptr || info.outVertices == nullptr)
        return;
    const uint8_t* base = static_cast<const uint8_t*>(info.outVertices);
    physics->SetUpSkinnedBuffersOnSkinnedCloth(cloth, base, info.skinNormals ? base + info.normalOffset : nullptr,
                                               info.skinTangents ? base + info.tangentOffset : nullptr, info.outStride,
                                               initial);
}

void SkinnedMeshRenderer::UpdateClothData()
{
    if (GetCloth() == nullptr)
        return;
    SkinMeshInfo* info = PrepareSkinCommon(kSkinPrepareNoVertexBuffer | kSkinPrepareToCPUMemory, nullptr);
    if (info == nullptr)
        return;
    DeformSkinnedMesh(*info);
    ReadSkinningDataForCloth(*info, true);
    SkinMeshInfo::Deallocate(info);
}

void SkinnedMeshRenderer::UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice& device = GetGfxDevice();
    IPhysics* physics = GetIPhysics();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_CPUVertices.empty() || renderer->m_SkinnedVertices == nullptr)
            continue;
        renderer->EndCurrentSkinningInstance();
        const size_t size = std::min(renderer->m_CPUVertices.size(), renderer->m_SkinnedVertices->GetSize());
        if (void* mapped = device.BeginBufferWrite(renderer->m_SkinnedVertices, 0, size))
        {
            std::memcpy(mapped, renderer->m_CPUVertices.data(), size);
            device.EndBufferWrite(renderer->m_SkinnedVertices, size);
        }
        AABB world;
        void* cloth = renderer->GetCloth();
        const Transform* root = renderer->GetActualRootBone();
        if (physics != nullptr && cloth != nullptr && root != nullptr && physics->GetClothWorldBounds(cloth, world))
        {
            TransformAABB(world, root->GetWorldToLocalMatrix(), renderer->m_AABB);
            renderer->m_DirtyAABB = false;
            renderer->BoundsChanged();
        }
    }
}

// [SECTION] Serialization

namespace
{
// The stored box: "AABB" with "m_Center" and "m_Extent".
struct StoredAABB
{
    AABB* box;
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box->m_Center, "m_Center");
        transfer.Transfer(box->m_Extent, "m_Extent");
    }
};
} // namespace

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    StoredAABB box = {&m_AABB};
    transfer.Transfer(box, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}

template void SkinnedMeshRenderer::Transfer(StreamedBinaryWrite<false>&);
template void SkinnedMeshRenderer::Transfer(StreamedBinaryWrite<true>&);
template void SkinnedMeshRenderer::Transfer(StreamedBinaryRead<false>&);
template void SkinnedMeshRenderer::Transfer(StreamedBinaryRead<true>&);
template void SkinnedMeshRenderer::Transfer(RemapPPtrTransfer&);
template void SkinnedMeshRenderer::Transfer(ProxyTransfer&);
template void SkinnedMeshRenderer::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(SkinnedMeshRenderer)
