#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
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
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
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

void SkinnedMeshRenderer::Render(int, const ChannelAssigns&) {}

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
        if (m_CachedAnimator == nullptr && !CreateCachedAnimatorBinding())
            return false;
        IAnimation* animation = GetIAnimation();
        CalculateSkinMatricesFunc fill = animation != nullptr ? animation->GetCalculateSkinMatricesFunc() : nullptr;
        if (fill == nullptr || int(m_SkeletonIndices.size()) < count)
            return false;
        CalculateSkinMatricesTask task;
        task.animator = m_CachedAnimator;
        task.boneIndices = m_SkeletonIndices.data();
        task.rootIndex = m_RootSkeletonIndex;
        task.count = count;
        task.outPoses = poses;
        fill(task);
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
