#include "Runtime/UI/RectTransform.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <algorithm>
#include <cmath>

namespace UI
{
static_assert(sizeof(RectTransformVector) == sizeof(Vector2f), "a stored vector is two floats");

KORVO_IMPLEMENT_CLASS_INIT(RectTransform, false, &RectTransform::InitializeClass, nullptr, &RectTransform::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(RectTransform)

namespace
{
bool NearlyEqual(float a, float b)
{
    const float limit = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8e-5f);
    return std::fabs(a - b) < limit;
}

void OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(int(data.data));
}

void SendDimensionsChange(Transform& t)
{
    if (Korvo::GameObject* go = t.GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
}

RectTransform* AsRectTransform(Transform* t)
{
    return t != nullptr && t->GetClassID() == RectTransform::GetClassIDStatic() ? static_cast<RectTransform*>(t)
                                                                                : nullptr;
}
} // namespace

bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b)
{
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode) : Transform(label, mode) {}

RectTransform::~RectTransform() = default;

void RectTransform::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage,
                                              kMessageParameterInt);
}

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DirtyRect();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_CachedRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::SmartReset()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    const int rendererID = SpriteRenderer::GetClassIDStatic();
    const SpriteRenderer* renderer =
        go != nullptr ? static_cast<const SpriteRenderer*>(go->QueryComponentExactTypeImplementation(rendererID)) : nullptr;
    if (renderer == nullptr)
        return;
    const Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // A sprite without pixels per unit has no size in units: the defaults stay.
    const float pixelsPerUnit = sprite->GetPixelsToUnits();
    if (!(pixelsPerUnit > 0.0f))
        return;
    const Vector2f size(sprite->GetRect().width / pixelsPerUnit, sprite->GetRect().height / pixelsPerUnit);
    SetSizeDelta(size);
    if (size.x != 0.0f && size.y != 0.0f)
    {
        const Vector3f min = sprite->GetBounds(Vector2f(0.0f, 0.0f), false, false).GetMin();
        SetPivot(Vector2f(-min.x / size.x, -min.y / size.y));
    }
}

void RectTransform::SupportedMessagesDidChange(int)
{
    // The rect transform handles its own change messages: they are always sent.
    SetSendsTransformChanged(true);
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessageAny(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::Store(Vector2f& field, const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(field, value))
        return;
    field = value;
    DirtyRect();
}

void RectTransform::SetAnchorMin(const Vector2f& value) { Store(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { Store(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { Store(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { Store(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { Store(m_Pivot, value); }

Rectf RectTransform::GetRect()
{
    if (m_CachedRect.x == 0.0f && m_CachedRect.y == 0.0f && m_CachedRect.width == 0.0f && m_CachedRect.height == 0.0f)
        UpdateCachedRect();
    return m_CachedRect;
}

Rectf RectTransform::CalculateRectInParentSpace() const
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* p = AsRectTransform(GetParent()))
        parent = p->GetRect();
    const float a = parent.x + parent.width * m_AnchorMin.x;
    const float b = parent.y + parent.height * m_AnchorMin.y;
    const float c = parent.x + parent.width * m_AnchorMax.x;
    const float d = parent.y + parent.height * m_AnchorMax.y;
    Rectf r;
    r.width = (c - a) + m_SizeDelta.x;
    r.height = (d - b) + m_SizeDelta.y;
    r.x = a + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    r.y = b + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    return r;
}

Vector3f RectTransform::CalculateLocalPosition() const
{
    const Rectf r = CalculateRectInParentSpace();
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
}

int RectTransform::UpdateCachedRect()
{
    const Rectf r = CalculateRectInParentSpace();
    const Vector3f position(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
    int result = 0;
    const Vector3f& local = GetLocalPosition();
    if (local.x != position.x || local.y != position.y || local.z != position.z)
    {
        SetLocalPositionWithoutNotification(position);
        SetHasChanged(true);
        SendTransformChanged(kChangedPosition | kChangedInternal);
        result |= kLocalPositionChanged;
    }
    const Rectf relative(r.x - position.x, r.y - position.y, r.width, r.height);
    if (relative != m_CachedRect)
    {
        m_CachedRect = relative;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::DirtyRect()
{
    if ((UpdateCachedRect() & kRectChanged) == 0)
        return;
    DirtyRectRecurse(*this);
    SendDimensionsChange(*this);
}

void RectTransform::DirtyRectRecurse(Transform& transform)
{
    // The count is read again after each child: a message handler may change the hierarchy.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(&transform.GetChild(i));
        if (child == nullptr || (child->UpdateCachedRect() & kRectChanged) == 0)
            continue;
        DirtyRectRecurse(*child);
        SendDimensionsChange(*child);
    }
}

void RectTransform::OnTransformChanged(int flags)
{
    if ((flags & kChangedParent) != 0)
    {
        DirtyRect();
        return;
    }
    if ((flags & (kChangedPosition | kChangedInternal | kChangedSiblingOrder)) != kChangedPosition)
        return;
    const Vector3f& local = GetLocalPosition();
    const Rectf r = CalculateRectInParentSpace();
    const Vector2f pivotPoint(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y);
    SetAnchoredPosition(m_AnchoredPosition + (Vector2f(local.x, local.y) - pivotPoint));
}

bool RectTransform::GetWorldSpace(Vector3f& position, Rectf& rect)
{
    rect = GetRect();
    position = GetPosition();
    return true;
}

void RectTransform::SetWorldSpace(const Vector3f& position, const Rectf& rect)
{
    UpdateCachedRect();
    m_SizeDelta += Vector2f(rect.width - m_CachedRect.width, rect.height - m_CachedRect.height);
    UpdateCachedRect();
    const Vector3f offset = position - GetPosition();
    const Transform* parent = GetParent();
    const Vector3f local = parent != nullptr ? parent->GetWorldToLocalMatrix().MultiplyVector3(offset)
                                             : GetWorldToLocalMatrix().MultiplyVector3(offset);
    m_AnchoredPosition += Vector2f(local.x, local.y);
    DirtyRect();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (!IsManagerContextAvailable(kZamoManager))
        return;
    const ScriptingMethod& method = GetCoreScriptingClasses().sendReapplyDrivenProperties;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(this));
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}
} // namespace UI
