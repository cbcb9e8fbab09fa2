#include "Runtime/Graphics/LOD/LODGroup.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <type_traits>

KORVO_IMPLEMENT_CLASS_INIT(LODGroup, false, &LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass)

namespace
{
// An LOD as groups of version 1 and older stored it, with its own fade mode.
struct LODGroupStoredLODVersion1
{
    float screenRelativeHeight = 0.0f;
    int32_t fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODGroup::LODRenderer> renderers;
    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

void OnLODGroupTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(static_cast<Object*>(receiver))->OnTransformChanged(int(data.data));
}

void LODGroupRendererLODData(LODGroup& group, const Renderer& renderer, uint16_t& lodIndex, uint32_t& lodMask)
{
    uint32_t index = 0;
    group.GetLODGroupIndexAndMask(renderer, index, lodMask);
    lodIndex = uint16_t(index);
}

void LODGroupRendererRemoved(LODGroup& group, Renderer& renderer) { group.RemoveFromCachedRenderers(renderer); }

void LODGroupIndexChanged(LODGroup& group, int newIndex) { group.NotifyLODGroupManagerIndexChange(newIndex); }

SceneNode* LODGroupSceneNodeOf(const Renderer& renderer)
{
    if (!renderer.IsInScene())
        return nullptr;
    return &Korvo::GetRendererScene().GetNode(renderer.GetSceneHandle());
}

template <class TransferFunction>
constexpr bool kLODGroupTolerantReader = std::is_same_v<TransferFunction, SafeBinaryRead>;
} // namespace

// [SECTION] Class callbacks

void LODGroup::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnLODGroupTransformChanged,
                                              kMessageParameterInt);
    SetRendererLODDataFunc(&LODGroupRendererLODData);
    SetRendererLODRemoveFunc(&LODGroupRendererRemoved);
    SetLODGroupIndexChangeFunc(&LODGroupIndexChanged);
}

void LODGroup::CleanupClass()
{
    SetRendererLODDataFunc(nullptr);
    SetRendererLODRemoveFunc(nullptr);
    SetLODGroupIndexChangeFunc(nullptr);
}

// [SECTION] Life cycle

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Korvo::Component(label, mode), m_CachedRenderers(kMemRenderer)
{
}

LODGroup::~LODGroup() = default;

void LODGroup::MainThreadCleanup()
{
    // A group destroyed while registered (never deactivated) must not stay in the manager or in its
    // renderers.
    Cleanup();
    Super::MainThreadCleanup();
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Cleanup();
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        Create();
    // The manager holds the current parameters.
    if (IsRegistered())
    {
        Cleanup();
        Create();
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::SmartReset()
{
    Super::SmartReset();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        lod.fadeTransitionWidth = 0.0f;
        m_LODs.push_back(lod);
    }
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// [SECTION] Registration

void LODGroup::Create()
{
    if (m_Enabled)
    {
        LODGroupManager* manager = GetLODGroupManagerPtr();
        if (manager == nullptr)
            return;
        m_LODGroupManagerIndex = manager->AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceScale() * m_Size);
    }
    else
        m_LODGroupManagerIndex = 0;
    RegisterCachedRenderers();
}

void LODGroup::Cleanup()
{
    if (!IsRegistered())
        return;
    ClearCachedRenderers();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Only this group's own record: a manager made anew since the registration holds other groups.
    if (m_LODGroupManagerIndex != 0 && manager != nullptr && m_LODGroupManagerIndex < manager->GetSelectionDataCount() &&
        manager->GetSelectionData(m_LODGroupManagerIndex).lodGroup == this)
        manager->RemoveLODGroup(m_LODGroupManagerIndex);
    m_LODGroupManagerIndex = -1;
}

float LODGroup::GetWorldSpaceScale() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->GetWorldScaleLossy();
    float largest = std::fabs(scale.x);
    if (std::fabs(scale.y) > largest)
        largest = std::fabs(scale.y);
    if (std::fabs(scale.z) > largest)
        largest = std::fabs(scale.z);
    return largest;
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

void LODGroup::OnTransformChanged(int changeMask)
{
    if (m_LODGroupManagerIndex < 1)
        return;
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr)
        return;
    if ((changeMask & kChangedScale) != 0)
        manager->UpdateLODGroupParameters(m_LODGroupManagerIndex, *this, GetWorldReferencePoint(),
                                          GetWorldSpaceScale() * m_Size);
    else
        manager->SetWorldReferencePoint(m_LODGroupManagerIndex, GetWorldReferencePoint());
}

void LODGroup::NotifyLODGroupManagerIndexChange(int newIndex)
{
    m_LODGroupManagerIndex = newIndex;
    for (Renderer* renderer : m_CachedRenderers)
        if (SceneNode* node = LODGroupSceneNodeOf(*renderer))
            node->lodGroupIndex = uint16_t(newIndex);
}

void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& index, uint32_t& mask) const
{
    const int instanceID = renderer.GetInstanceID();
    mask = 0;
    const size_t count = m_LODs.size() < 32 ? m_LODs.size() : 32;
    for (size_t i = 0; i < count; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == instanceID)
            {
                mask |= 1u << i;
                break;
            }
    index = m_LODGroupManagerIndex > 0 ? uint32_t(m_LODGroupManagerIndex) : 0u;
}

void LODGroup::RemoveFromCachedRenderers(Renderer& renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
        if (m_CachedRenderers[i] == &renderer)
        {
            m_CachedRenderers[i] = m_CachedRenderers[m_CachedRenderers.size() - 1];
            m_CachedRenderers.pop_back();
            return;
        }
}

void LODGroup::RegisterCachedRenderers()
{
    const uint16_t index = uint16_t(m_LODGroupManagerIndex > 0 ? m_LODGroupManagerIndex : 0);
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        const uint32_t bit = i < 32 ? 1u << i : 0u;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                if (SceneNode* node = LODGroupSceneNodeOf(*renderer))
                {
                    node->lodGroupIndex = index;
                    node->lodIndexMask = bit;
                }
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner == this)
            {
                if (SceneNode* node = LODGroupSceneNodeOf(*renderer))
                    node->lodIndexMask |= bit;
            }
            else
                WarningStringObjectID(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                             renderer->GetName(), GetName(), owner->GetName()),
                                      renderer->GetInstanceID());
        }
    }
}

void LODGroup::ClearCachedRenderers()
{
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (SceneNode* node = LODGroupSceneNodeOf(*renderer))
        {
            node->lodGroupIndex = 0;
            node->lodIndexMask = 0;
        }
    }
    m_CachedRenderers.clear();
}

// [SECTION] Serialization

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", kTransferMetaFlag0x200000);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    bool lodsRead = false;
    if constexpr (kLODGroupTolerantReader<TransferFunction>)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            std::vector<LODGroupStoredLODVersion1> stored;
            transfer.Transfer(stored, "m_LODs");
            if (transfer.DidReadLastProperty())
            {
                m_LODs.clear();
                for (LODGroupStoredLODVersion1& old : stored)
                {
                    LOD lod;
                    lod.screenRelativeHeight = old.screenRelativeHeight;
                    lod.fadeTransitionWidth = old.fadeTransitionWidth;
                    lod.renderers = std::move(old.renderers);
                    m_LODs.push_back(std::move(lod));
                }
                // The old per-LOD modes 1 and 2 are the group modes 2 and 1.
                if (!stored.empty())
                {
                    if (stored[0].fadeMode == 1)
                        m_FadeMode = kFadeModeAcrossRange;
                    else if (stored[0].fadeMode == 2)
                        m_FadeMode = kFadeModeCrossFade;
                }
            }
            lodsRead = true;
        }
    }
    if (!lodsRead)
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
}

template void LODGroup::Transfer(StreamedBinaryWrite<false>&);
template void LODGroup::Transfer(StreamedBinaryWrite<true>&);
template void LODGroup::Transfer(StreamedBinaryRead<false>&);
template void LODGroup::Transfer(StreamedBinaryRead<true>&);
template void LODGroup::Transfer(RemapPPtrTransfer&);
template void LODGroup::Transfer(ProxyTransfer&);
template void LODGroup::Transfer(SafeBinaryRead&);

KORVO_IMPLEMENT_SERIALIZE(LODGroup)
