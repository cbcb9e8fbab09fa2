#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace UI
{
KORVO_IMPLEMENT_CLASS_INIT(Canvas, false, &Canvas::InitializeClass, nullptr, &Canvas::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Canvas)

namespace
{
Korvo::Material* s_UIMaterial = nullptr;

const float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

void OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(int(data.data));
}

void OnCanvasHierarchyChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

Canvas* CanvasOn(const Korvo::GameObject& go)
{
    return static_cast<Canvas*>(go.QueryComponentExactTypeImplementation(Canvas::GetClassIDStatic()));
}

bool IsActiveAndEnabled(const Canvas& canvas)
{
    return canvas.GetEnabled() && canvas.GetGameObjectPtr() != nullptr && canvas.GetGameObjectPtr()->IsActive();
}

Transform* TransformOf(const Canvas& canvas)
{
    Korvo::GameObject* go = canvas.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

int ValidSortingLayerID(int id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr && tags->IsSortingLayerUniqueIDValid(id) ? id : 0;
}
} // namespace

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

namespace
{
// Drops the canvas from every nested list under the given canvases.
void ForgetNested(const std::vector<Canvas*>& canvases, const Canvas* gone, int depth)
{
    for (Canvas* canvas : canvases)
    {
        if (canvas == gone || depth > 64)
            continue;
        canvas->RemoveNestedCanvasEntry(gone);
        ForgetNested(canvas->GetNestedCanvases(), gone, depth + 1);
    }
}
}

Canvas::~Canvas() = default;

void Canvas::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage,
                                              kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, 0);
    InitializeCanvasManager();
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&UnloadAllCanvases);
}

void Canvas::CleanupClass()
{
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&UnloadAllCanvases);
    CleanupCanvasManager();
    s_UIMaterial = nullptr;
}

// [SECTION] Life cycle

void Canvas::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    ClearCanvasData(m_Batches.batchJobFence, m_Data);
    m_IntermediateUsers.NotifyAndClear(IntermediateUsers::kDeleted);
    m_Batches.Destroy();
    m_NestedCanvases.clear();
    // A canvas destroyed while some list still names it (its removal never ran) leaves every list.
    // Here and not in the destructor, which may run on the batch-delete thread.
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        manager->RemoveCanvas(this);
        ForgetNested(manager->GetCanvasList(), this, 0);
    }
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetDirty(kBatchesDirty | kOrderDirty);
    if ((mode & (1 | 4)) != 0 && IsActiveAndEnabled(*this))
    {
        m_RectRefreshPending = true;
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }
    if ((mode & (1 | 4 | 8)) != 0)
        RefreshSortingLayerValue();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(0.001f, m_ScaleFactor);
    if (m_ParentCanvas != nullptr && m_InManagerList != m_OverrideSorting)
    {
        if (m_OverrideSorting)
        {
            m_ParentCanvas->RemoveNestedCanvas(this);
            if (CanvasManager* manager = GetCanvasManagerPtr())
                manager->AddCanvas(this);
            m_InManagerList = true;
        }
        else
        {
            if (CanvasManager* manager = GetCanvasManagerPtr())
                manager->RemoveCanvas(this);
            m_ParentCanvas->AddNestedCanvas(this);
            m_InManagerList = false;
        }
    }
    if (GetRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortList();
    if (Korvo::GameObject* go = GetGameObjectPtr())
        if (go->QueryComponentTransform() == nullptr)
            go->AddComponentInternal(ProduceObject<RectTransform>());
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    SetDirty(kBatchesDirty | kOrderDirty);
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    m_InManagerList = true;
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    ResetDataMatrix();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirty(kBatchesDirty | kOrderDirty);
}

void Canvas::RemoveFromManager()
{
    if (m_ParentCanvas != nullptr && !m_InManagerList)
        m_ParentCanvas->RemoveNestedCanvas(this);
    else if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(this);
    m_InManagerList = false;
    // The nested canvases move to the next canvas up, or become roots: none may keep pointing here.
    m_Leaving = true;
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        if (nested->m_ParentCanvas == this)
            nested->SyncTransformParent();
    m_Leaving = false;
    m_NestedCanvases.clear();
    DestroyCanvasData(m_Batches.batchJobFence, m_Data);
    m_Data.dirtyBits = 0;
}

void Canvas::UnloadFromGfxDevice()
{
    m_IntermediateUsers.NotifyAndClear(IntermediateUsers::kDeleted);
    m_Batches.Destroy();
    SetDirty(kBatchesDirty | kOrderDirty);
}

void Canvas::ResetDataMatrix()
{
    m_Data.matrix = GetRootWorldToLocalMatrix();
    SetDirty(kBatchesDirty | kOrderDirty);
}

// [SECTION] Getters

Canvas& Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return *c;
}

const Canvas& Canvas::GetRootCanvas() const { return const_cast<Canvas*>(this)->GetRootCanvas(); }

const Canvas& Canvas::GetSortingRoot() const
{
    const Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return *c;
}

Camera* Canvas::GetCamera() const { return GetRootCanvas().m_Camera; }

Canvas::RenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.GetCamera() == nullptr)
        return kScreenSpaceOverlay;
    if (root.m_RenderMode < kScreenSpaceOverlay || root.m_RenderMode > kWorldSpace)
        return kWorldSpace;
    return RenderMode(root.m_RenderMode);
}

bool Canvas::GetPixelPerfect() const
{
    for (const Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        if (c->m_OverridePixelPerfect && c->m_ParentCanvas != nullptr)
            return c->m_PixelPerfect;
    return GetRootCanvas().m_PixelPerfect;
}

int Canvas::GetSortingLayerID() const { return GetSortingRoot().m_SortingLayerID; }
int Canvas::GetSortingLayerValue() const { return GetSortingRoot().m_SortingLayerValue; }
int Canvas::GetSortingOrder() const { return GetSortingRoot().m_SortingOrder; }
int Canvas::GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
float Canvas::GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
float Canvas::GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }

float Canvas::GetSortingBucketNormalizedSize() const
{
    return m_SortingBucketNormalizedSize == 0.0f ? 0.1f : m_SortingBucketNormalizedSize;
}

RectTransform* Canvas::GetRectTransform() const
{
    Transform* t = TransformOf(*this);
    return t != nullptr && t->GetClassID() == RectTransform::GetClassIDStatic() ? static_cast<RectTransform*>(t) : nullptr;
}

Matrix4x4f Canvas::GetRootLocalToWorldMatrix() const
{
    Transform* t = TransformOf(GetRootCanvas());
    return t != nullptr ? t->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetRootWorldToLocalMatrix() const
{
    Transform* t = TransformOf(GetRootCanvas());
    return t != nullptr ? t->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

// [SECTION] Setters

void Canvas::SetRenderMode(RenderMode mode)
{
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetRenderMode(mode);
        return;
    }
    if (m_RenderMode == mode)
        return;
    m_RenderMode = mode;
    if (mode == kScreenSpaceOverlay)
    {
        TagManager* tags = GetTagManagerPtr();
        const int id = tags != nullptr ? ValidSortingLayerID(tags->GetSortingLayerUniqueIDFromName("Default")) : 0;
        if (id != m_SortingLayerID)
        {
            m_SortingLayerID = id;
            RefreshSortingLayerValue();
        }
    }
    UpdateCanvasRectTransform(true);
}

void Canvas::SetCamera(Camera* camera) { m_Camera = camera; }

void Canvas::SetPlaneDistance(float distance) { m_PlaneDistance = distance; }

void Canvas::SetScaleFactor(float factor)
{
    if (m_ParentCanvas != nullptr)
    {
        GetRootCanvas().SetScaleFactor(factor);
        return;
    }
    if (std::isnan(factor))
        return;
    const float value = std::max(0.0001f, factor);
    if (value == m_ScaleFactor)
        return;
    m_ScaleFactor = value;
    UpdateCanvasRectTransform(true);
    BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    if (m_ParentCanvas != nullptr)
    {
        GetRootCanvas().SetReferencePixelsPerUnit(value);
        return;
    }
    if (std::isnan(value))
        return;
    const float stored = std::max(0.0001f, value);
    if (stored == m_ReferencePixelsPerUnit)
        return;
    m_ReferencePixelsPerUnit = stored;
    BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    const int valid = ValidSortingLayerID(id);
    if (valid == m_SortingLayerID)
        return;
    m_SortingLayerID = valid;
    RefreshSortingLayerValue();
}

void Canvas::SetSortingLayerName(const std::string& name)
{
    TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(name) : 0);
}

void Canvas::SetSortingOrder(int order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = int16_t(order);
    if (GetRenderMode() == kScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortList();
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    if (IsActiveAndEnabled(*this))
    {
        CanvasManager* manager = GetCanvasManagerPtr();
        if (value)
        {
            m_ParentCanvas->RemoveNestedCanvas(this);
            if (manager != nullptr)
                manager->AddCanvas(this);
            m_InManagerList = true;
        }
        else
        {
            m_ParentCanvas->AddNestedCanvas(this);
            if (manager != nullptr)
                manager->RemoveCanvas(this);
            m_InManagerList = false;
        }
    }
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    ResetDataMatrix();
}

void Canvas::AddNestedCanvas(Canvas* canvas)
{
    m_NestedCanvases.push_back(canvas);
    SetDirty(kOrderDirty);
}

void Canvas::RemoveNestedCanvasEntry(const Canvas* canvas)
{
    m_NestedCanvases.erase(std::remove(m_NestedCanvases.begin(), m_NestedCanvases.end(), canvas), m_NestedCanvases.end());
}

void Canvas::RemoveNestedCanvas(Canvas* canvas)
{
    auto it = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), canvas);
    if (it != m_NestedCanvases.end())
        m_NestedCanvases.erase(it);
    SetDirty(kOrderDirty);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveAllDirtyRenderers(canvas);
}

void Canvas::MarkAllNestedCanvasesDirty()
{
    for (Canvas* nested : m_NestedCanvases)
    {
        nested->SetDirty(kOrderDirty);
        nested->MarkAllNestedCanvasesDirty();
    }
}

void Canvas::RefreshSortingLayerValue()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
}

void Canvas::BroadcastToHierarchy(const MessageIdentifier& message)
{
    if (Transform* t = TransformOf(*this))
    {
        MessageData data;
        t->BroadcastMessageAny(message, data);
    }
}

float CalculateNestedAlpha(const Transform* from, const Transform* stop, float parentAlpha)
{
    float product = 1.0f;
    for (const Transform* t = from; t != nullptr; t = t->GetParent())
    {
        if (t == stop)
            return product * parentAlpha;
        Korvo::GameObject* go = t->GetGameObjectPtr();
        const int groupID = CanvasGroup::GetClassIDStatic();
        const CanvasGroup* group =
            go != nullptr ? static_cast<const CanvasGroup*>(go->QueryComponentExactTypeImplementation(groupID)) : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        product *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return product;
    }
    return product * parentAlpha;
}

float Canvas::CalculateCanvasAlpha() const
{
    if (m_ParentCanvas == nullptr)
        return CalculateNestedAlpha(TransformOf(*this), nullptr, 1.0f);
    return CalculateNestedAlpha(TransformOf(*this), TransformOf(*m_ParentCanvas), m_ParentCanvas->CalculateCanvasAlpha());
}

// [SECTION] Fitting and matrices

Matrix4x4f Canvas::GetProjectionMatrix() const
{
    const ScreenManager& screen = GetScreenManager();
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(screen.GetWidth()), 0.0f, float(screen.GetHeight()), -1000.0f, 1000.0f);
    projection *= GetRootLocalToWorldMatrix();
    return projection;
}

void Canvas::SetupOverlayMatrices() const
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void Canvas::UpdateCanvasRectTransform(bool align)
{
    RectTransform* rt = GetRectTransform();
    // A stored mode outside the three counts as world space (GetRenderMode).
    const RenderMode mode = GetRenderMode();
    if (rt != nullptr && mode != kWorldSpace && m_ParentCanvas == nullptr)
    {
        rt->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rt->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rt->SetPivot(Vector2f(0.5f, 0.5f));

        float w = 0.0f, h = 0.0f, k = m_ScaleFactor;
        if (mode == kScreenSpaceOverlay)
        {
            const ScreenManager& screen = GetScreenManager();
            w = float(screen.GetWidth());
            h = float(screen.GetHeight());
        }
        else
        {
            Camera* camera = GetCamera();
            const Rectf pixels = camera->GetCameraRect(true);
            w = pixels.width;
            h = pixels.height;
            float unitsPerPixel = 1.0f;
            if (h != 0.0f && !std::isnan(h))
                unitsPerPixel = camera->GetOrthographic()
                                    ? (2.0f * camera->GetOrthographicSize()) / h
                                    : (2.0f * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * kDegreesToRadians)) / h;
            k = unitsPerPixel * m_ScaleFactor;
        }

        const Vector2f size(w / m_ScaleFactor, h / m_ScaleFactor);
        if (size != rt->GetSizeDelta())
            rt->SetSizeDelta(size);

        int mask = 0;
        const Vector3f scale = mode == kScreenSpaceOverlay ? Vector3f(k, k, 1.0f) : Vector3f(k, k, k);
        if (!(scale == rt->GetLocalScale()))
        {
            rt->SetLocalScaleWithoutNotification(scale);
            rt->RecalculateTransformType();
            mask |= kChangedScale;
        }
        if (mode == kScreenSpaceCamera)
        {
            if (align)
                AlignCanvasRectTransformWithCamera(mask);
        }
        else
        {
            rt->SetAnchoredPosition(Vector2f(w * 0.5f, h * 0.5f));
            const Quaternionf& q = rt->GetLocalRotation();
            if (!(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f))
            {
                rt->SetRotationWithoutNotification(Quaternionf::identity());
                mask |= kChangedRotation;
            }
        }
        if (mask != 0)
            rt->SendTransformChanged(mask);
    }
    for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
        nested->UpdateCanvasRectTransform(true);
}

void Canvas::AlignCanvasRectTransformWithCamera(int& mask)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return;
    Camera* camera = GetCamera();
    RectTransform* rt = GetRectTransform();
    if (rt == nullptr || camera == nullptr || camera->GetGameObjectPtr() == nullptr)
        return;
    Transform* cameraTransform = static_cast<Transform*>(camera->GetGameObject().QueryComponentTransform());
    if (cameraTransform == nullptr)
        return;
    for (const Transform* t = cameraTransform->GetParent(); t != nullptr; t = t->GetParent())
        if (t == rt)
            return;
    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    if (!(rt->GetPosition() == target))
    {
        rt->SetPositionWithoutNotification(target);
        mask |= kChangedPosition;
    }
    if (!(rt->GetRotation() == cameraRotation))
    {
        rt->SetRotationWithoutNotification(cameraRotation);
        mask |= kChangedRotation;
    }
}

void Canvas::AlignCanvasRectTransformWithCamera()
{
    int mask = 0;
    AlignCanvasRectTransformWithCamera(mask);
    if (mask != 0)
        if (RectTransform* rt = GetRectTransform())
            rt->SendTransformChanged(mask);
}

// [SECTION] Hierarchy

Canvas* Canvas::FindParentCanvas() const
{
    Transform* t = TransformOf(*this);
    for (Transform* p = t != nullptr ? t->GetParent() : nullptr; p != nullptr; p = p->GetParent())
    {
        Korvo::GameObject* go = p->GetGameObjectPtr();
        Canvas* c = go != nullptr ? CanvasOn(*go) : nullptr;
        if (c != nullptr && !c->m_Leaving && IsActiveAndEnabled(*c))
            return c;
    }
    return nullptr;
}

void Canvas::SyncTransformParent()
{
    Canvas* parent = FindParentCanvas();
    if (parent == m_ParentCanvas)
        return;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_InManagerList)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else if (m_ParentCanvas != nullptr)
        m_ParentCanvas->RemoveNestedCanvas(this);
    m_ParentCanvas = parent;
    if (parent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
        m_InManagerList = true;
    }
    else
    {
        parent->AddNestedCanvas(this);
        m_InManagerList = false;
    }
    ResetDataMatrix();
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsActiveAndEnabled(*this))
        return;
    if ((mask & kChangedParent) != 0)
        SyncTransformParent();
    if ((mask & kChangedSiblingOrder) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirty(kOrderDirty);
    SendIgnoreNextTransformChangedRecursive(TransformOf(*this), this);
    ResetDataMatrix();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllCanvasesDirty();
    if (IsActiveAndEnabled(*this))
        SyncTransformParent();
}

// [SECTION] Default material

Korvo::Material* GetDefaultUIMaterial()
{
    if (s_UIMaterial != nullptr)
        return s_UIMaterial;
    Shader* shader = ScriptMapper::FindShader("UI/Default");
    if (shader == nullptr)
    {
        Object* builtin = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), "UI/UI-Default.shader");
        shader = builtin != nullptr && builtin->Is<Shader>() ? static_cast<Shader*>(builtin) : nullptr;
    }
    if (shader == nullptr)
        shader = Shader::GetDefault();
    if (shader == nullptr)
        return nullptr;
    s_UIMaterial = Korvo::Material::CreateMaterial(*shader, 61, false);
    s_UIMaterial->SetName("Default UI Material");
    return s_UIMaterial;
}
} // namespace UI
