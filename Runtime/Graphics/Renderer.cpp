#include "Runtime/Graphics/Renderer.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/ExtractInstances.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The update lists: renderers to update this frame, and those that wait for the next full update.
List<Renderer> gRenderersToUpdate;
List<Renderer> gNextFrameUpdateRenderers;
Transform* gIdentityTransform = nullptr;

RendererLODDataFunc s_LODData = nullptr;
RendererLODRemoveFunc s_LODRemove = nullptr;

// Bit 4 of a game object's supported messages: its scripts listen for the visibility messages.
const int kVisibilityListenerBit = 1 << 4;
const int kIdentityTransformHideFlags = 61;

Renderer& ReceiverOf(void* receiver) { return *static_cast<Renderer*>(static_cast<Object*>(receiver)); }

void OnTransformChanged(void* receiver, int, MessageData& data) { ReceiverOf(receiver).TransformChanged(int(data.data)); }

void OnLayerChanged(void* receiver, int, MessageData&)
{
    Renderer& renderer = ReceiverOf(receiver);
    if (renderer.IsInScene())
        Korvo::GetRendererScene().GetNode(renderer.GetSceneHandle()).layer = uint32_t(renderer.GetLayer());
}

TagManager* Tags() { return GetTagManagerPtr(); }
} // namespace

// [SECTION] Registration and class callbacks

Object* Renderer::PRODUCE(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }

void Renderer::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "Renderer", sizeof(Renderer), nullptr, true);
}

void RegisterClass_Renderer()
{
    RegisterInitializeClassCallback(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitializeClass,
                                    &Renderer::PostInitializeClass, &Renderer::CleanupClass);
}

void Renderer::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnLayerChanged, kMessageParameterNone);
    InitializeRendererAnimationBindingInterface();
}

void Renderer::PostInitializeClass()
{
    if (Object::ClassIDToRTTI(Transform::GetClassIDStatic()) == nullptr)
        return;
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    Transform* transform = ProduceObject<Transform>();
    if (go == nullptr || transform == nullptr)
        return;
    go->SetName("Identity Transform");
    go->AddComponentInternal(transform);
    go->SetHideFlags(kIdentityTransformHideFlags);
    gIdentityTransform = transform;
}

void Renderer::CleanupClass()
{
    gIdentityTransform = nullptr;
    CleanupRendererAnimationBindingInterface();
}

Transform* Renderer::GetIdentityTransform() { return gIdentityTransform; }

void SetRendererLODDataFunc(RendererLODDataFunc func) { s_LODData = func; }
void SetRendererLODRemoveFunc(RendererLODRemoveFunc func) { s_LODRemove = func; }

// [SECTION] Life cycle

Renderer::Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode)
    : Korvo::Component(label, mode), BaseRenderer(type), m_UpdateNode(this)
{
    // Scene renderers use light probes and blend reflection probes unless told otherwise.
    m_LightProbeUsage = 1;
    m_ReflectionProbeUsage = 1;
}

Renderer::~Renderer()
{
    ClearCustomProperties();
    m_UpdateNode.RemoveFromList();
}

void Renderer::MainThreadCleanup()
{
    m_UpdateNode.RemoveFromList();
    if (m_LODGroup && s_LODRemove)
        s_LODRemove(*m_LODGroup, *this);
    m_LODGroup = nullptr;
    // A renderer destroyed without being deactivated leaves the scene quietly: the scene must not
    // keep a node pointing at it.
    if (m_SceneHandle != -1)
    {
        Korvo::GetRendererScene().RemoveRenderer(m_SceneHandle);
        m_SceneHandle = -1;
    }
    Super::MainThreadCleanup();
}

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    if ((mode & 0xD) != 0)
        m_SortingLayer = int16_t(Tags() ? Tags()->GetSortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
    Korvo::GameObject* go = GetGameObjectPtr();
    UpdateManagerState(go != nullptr && go->IsActive());
    m_SortingKey = PackSortingKey(m_SortingLayer, m_SortingOrder);
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    HealSubsetIndices();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    if (IsInScene())
        Korvo::GetRendererScene().GetNode(m_SceneHandle).needsCullCallback = (mask & kVisibilityListenerBit) != 0;
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    m_UpdateNode.RemoveFromList();
}

// [SECTION] Visibility and layer

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kRendererBecameVisible);
    if (GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessageAny(kBecameVisible, data);
    }
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessageAny(kBecameInvisible, data);
    }
    InvokeEvent(kRendererBecameInvisible);
}

int Renderer::GetLayer() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetLayer() : 0;
}

// [SECTION] Materials and subsets

PPtr<Korvo::Material> Renderer::GetMaterial(int index) const
{
#if !defined(NDEBUG)
    Assert(index >= 0 && index < GetMaterialCount());
#endif
    return m_Materials[size_t(index)];
}

void Renderer::SetMaterial(PPtr<Korvo::Material> material, int index) { m_Materials[size_t(index)] = material; }

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Korvo::Material>());
    HealSubsetIndices();
    BoundsChanged();
}

// A subset list that does not cover material i (stored data that was never healed) answers i, as an
// empty list does, so no caller reads past it.
int Renderer::GetSubsetIndex(int materialIndex) const
{
    if (materialIndex >= 0 && size_t(materialIndex) < m_SubsetIndices.size())
        return int(m_SubsetIndices[size_t(materialIndex)]);
    return materialIndex;
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(size_t(GetMaterialCount()));
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (materialIndex >= 0 && size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(materialIndex)] = uint32_t(subsetIndex);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    const size_t count = size_t(GetMaterialCount());
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == count)
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(count);
    for (size_t i = old; i < count; ++i)
        m_SubsetIndices[i] = uint32_t(i);
    BoundsChanged();
}

Korvo::Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode)
{
    Korvo::Material* material = index >= 0 && index < GetMaterialCount() ? (Korvo::Material*)m_Materials[size_t(index)] : nullptr;
    Korvo::Material* instance = Korvo::Material::GetInstantiatedMaterial(material, *this, allowInEditMode);
    if (instance == material || index < 0)
        return instance;
    if (GetMaterialCount() < index + 1)
        SetMaterialCount(index + 1);
    m_Materials[size_t(index)] = instance;
    return instance;
}

// [SECTION] Custom properties

ShaderPropertySheet& Renderer::GetCustomPropertiesRememberToUpdateHash()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new ShaderPropertySheet(kMemShader);
    else if (m_CustomProperties->GetRefCount() > 1)
    {
        ShaderPropertySheet* copy = new ShaderPropertySheet(kMemShader, *m_CustomProperties);
        m_CustomProperties->Release();
        m_CustomProperties = copy;
    }
    return *m_CustomProperties;
}

void Renderer::ClearCustomProperties()
{
    if (m_CustomProperties)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
}

// [SECTION] Sorting

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    TagManager* tags = Tags();
    const bool valid = tags != nullptr ? tags->IsSortingLayerUniqueIDValid(id) : id == 0;
    if (!valid)
    {
        ErrorStringObjectID("Invalid layer id. Please use the unique id of the layer (which is not the same as its "
                            "index in the list).",
                            GetInstanceID());
        return;
    }
    m_SortingLayerID = id;
    m_SortingLayer = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(id) : 0);
    m_SortingKey = PackSortingKey(m_SortingLayer, m_SortingOrder);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    m_SortingKey = PackSortingKey(m_SortingLayer, m_SortingOrder);
}

// [SECTION] Scene membership

bool Renderer::ShouldBeInScene() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return m_Enabled && m_Visible && go != nullptr && go->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool shouldBeInScene = ShouldBeInScene();
    if (shouldBeInScene == IsInScene())
        return;
    if (shouldBeInScene)
    {
        if (!m_UpdateNode.IsInList())
            gRenderersToUpdate.push_front(m_UpdateNode);
        return;
    }
    RemoveFromScene();
    m_UpdateNode.RemoveFromList();
    InvokeEvent(kRendererBecameInvisible);
}

void Renderer::UpdateManagerState(bool on)
{
    if (on == m_UpdateNode.IsInList())
        return;
    if (on)
        gRenderersToUpdate.push_front(m_UpdateNode);
    else
        m_UpdateNode.RemoveFromList();
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneHandle();
    }
    else
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    m_SceneHandle = Korvo::GetRendererScene().AddRenderer(*this);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    Korvo::GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (IsVisibleInScene())
        RendererBecameInvisible();
}

void Renderer::UpdateSceneHandle()
{
    if (m_SceneHandle == -1)
        return;
    RendererScene& scene = Korvo::GetRendererScene();
    GetWorldAABB(scene.GetBoundingBox(m_SceneHandle));
    SceneNode& node = scene.GetNode(m_SceneHandle);
    node.dirtyAABB = false;
    const Korvo::GameObject* go = GetGameObjectPtr();
    node.needsCullCallback = go != nullptr && (go->GetSupportedMessages() & kVisibilityListenerBit) != 0;
    node.layer = uint32_t(GetLayer());
    uint16_t lodIndex = 0;
    uint32_t lodMask = 0;
    if (m_LODGroup && s_LODData)
        s_LODData(*m_LODGroup, *this, lodIndex, lodMask);
    node.lodGroupIndex = lodIndex;
    node.lodIndexMask = lodMask;
    node.lodGroupCollection = 0;
}

void Renderer::UpdateAllRenderersInternal(bool includeDeferred)
{
    if (includeDeferred)
        gRenderersToUpdate.append(gNextFrameUpdateRenderers);
    List<Renderer> walk;
    walk.append(gRenderersToUpdate);
    while (!walk.empty())
    {
        ListNode<Renderer>& node = walk.front();
        node.RemoveFromList();
        node.GetData()->UpdateRenderer();
    }
    // Linked again during the walk: the next full update takes them.
    gNextFrameUpdateRenderers.append(gRenderersToUpdate);
}

size_t Renderer::GetUpdateListCount() { return gRenderersToUpdate.size(); }
size_t Renderer::GetDeferredUpdateListCount() { return gNextFrameUpdateRenderers.size(); }

// [SECTION] Changes and transform

void Renderer::BoundsChanged()
{
    m_BoundsDirty = true;
    if (m_SceneHandle != -1)
        Korvo::GetRendererScene().SetDirtyAABB(m_SceneHandle);
}

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

Transform* Renderer::GetTransformPtr() const
{
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot)
            return root;
        if (gIdentityTransform)
            return gIdentityTransform;
    }
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        if (Transform* transform = GetTransformPtr())
            m_TransformInfo.transformType = int(transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix));
        else
        {
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}
