#include "Runtime/ScriptApi/Transform.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"

namespace ReravUveruv
{
const char* const kRectTransformParentWarning =
    "The parent property of a RectTransform keeps its world position, rotation and scale; use SetParent with "
    "worldPositionStays false to keep its local layout instead.";

namespace
{
template <class V>
using GetCall = InternalCall<void (*)(ScriptingObject*, V&)>;
using PointCall = InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)>;

GetCall<Vector3> s_GetPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_position));
GetCall<Vector3> s_SetPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_set_position));
GetCall<Vector3> s_GetLocalPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_localPosition));
GetCall<Vector3> s_SetLocalPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_set_localPosition));
GetCall<Quaternion> s_GetRotation(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_rotation));
GetCall<Quaternion> s_SetRotation(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_set_rotation));
GetCall<Quaternion> s_GetLocalRotation(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_localRotation));
GetCall<Quaternion> s_SetLocalRotation(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_set_localRotation));
GetCall<Vector3> s_GetLocalScale(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_localScale));
GetCall<Vector3> s_SetLocalScale(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_set_localScale));
GetCall<Vector3> s_GetLossyScale(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_lossyScale));
GetCall<Matrix4x4> s_GetWorldToLocal(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_worldToLocalMatrix));
GetCall<Matrix4x4> s_GetLocalToWorld(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_get_localToWorldMatrix));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_GetParent(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_get_parentInternal));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_SetParentInternal(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_set_parentInternal));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, uint8_t)> s_SetParent(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_SetParent));
InternalCall<void (*)(ScriptingObject*, Vector3&, float)> s_RotateAround(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_CALL_RotateAroundInternal));
PointCall s_LookAt(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_CALL_LookAt));
PointCall s_TransformDirection(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_CALL_TransformDirection));
PointCall s_TransformPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_CALL_TransformPoint));
PointCall s_InverseTransformPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_INTERNAL_CALL_InverseTransformPoint));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_GetRoot(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_get_root));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetChildCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_get_childCount));
InternalCall<ScriptingObject* (*)(ScriptingObject*, int32_t)> s_GetChild(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_GetChild));
InternalCall<void (*)(ScriptingObject*)> s_SetAsFirstSibling(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_SetAsFirstSibling));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_SetSiblingIndex(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_SetSiblingIndex));
InternalCall<int32_t (*)(ScriptingObject*)> s_GetSiblingIndex(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_GetSiblingIndex));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*)> s_Find(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_Find));
InternalCall<uint8_t (*)(ScriptingObject*, ScriptingObject*)> s_IsChildOf(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_IsChildOf));
InternalCall<uint8_t (*)(ScriptingObject*)> s_GetHasChanged(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_get_hasChanged));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetHasChanged(KORVO_ICALL_SIGNATURE(ReravUveruv_Transform_set_hasChanged));
GetCall<Rect> s_GetRect(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_rect));
GetCall<Vector2> s_Get_anchorMin(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_anchorMin));
GetCall<Vector2> s_Set_anchorMin(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_set_anchorMin));
GetCall<Vector2> s_Get_anchorMax(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_anchorMax));
GetCall<Vector2> s_Set_anchorMax(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_set_anchorMax));
GetCall<Vector2> s_Get_anchoredPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_anchoredPosition));
GetCall<Vector2> s_Set_anchoredPosition(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_set_anchoredPosition));
GetCall<Vector2> s_Get_sizeDelta(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_sizeDelta));
GetCall<Vector2> s_Set_sizeDelta(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_set_sizeDelta));
GetCall<Vector2> s_Get_pivot(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_get_pivot));
GetCall<Vector2> s_Set_pivot(KORVO_ICALL_SIGNATURE(ReravUveruv_RectTransform_INTERNAL_set_pivot));

// The float nearest to pi / 180.
const float kDegreesToRadians = 0.0174532924f;

Ref<Transform> AsTransform(ScriptingObject* object)
{
    return Ref<Transform>(static_cast<Transform*>(object));
}

template <class V>
V Get(GetCall<V>& call, Transform* self)
{
    V value{};
    call(static_cast<ScriptingObject*>(self), value);
    return value;
}
template <class V>
void Set(GetCall<V>& call, Transform* self, V value)
{
    call(static_cast<ScriptingObject*>(self), value);
}
} // namespace

Vector3 Transform::get_position() { return Get(s_GetPosition, this); }
void Transform::set_position(Vector3 value) { Set(s_SetPosition, this, value); }
Vector3 Transform::get_localPosition() { return Get(s_GetLocalPosition, this); }
void Transform::set_localPosition(Vector3 value) { Set(s_SetLocalPosition, this, value); }
Quaternion Transform::get_rotation() { return Get(s_GetRotation, this); }
void Transform::set_rotation(Quaternion value) { Set(s_SetRotation, this, value); }
Quaternion Transform::get_localRotation() { return Get(s_GetLocalRotation, this); }
void Transform::set_localRotation(Quaternion value) { Set(s_SetLocalRotation, this, value); }
Vector3 Transform::get_localScale() { return Get(s_GetLocalScale, this); }
void Transform::set_localScale(Vector3 value) { Set(s_SetLocalScale, this, value); }
Vector3 Transform::get_lossyScale() { return Get(s_GetLossyScale, this); }
Matrix4x4 Transform::get_worldToLocalMatrix() { return Get(s_GetWorldToLocal, this); }
Matrix4x4 Transform::get_localToWorldMatrix() { return Get(s_GetLocalToWorld, this); }

Vector3 Transform::get_eulerAngles() { return get_rotation().eulerAngles(); }
void Transform::set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
Vector3 Transform::get_right() { return get_rotation() * Vector3(1.0f, 0.0f, 0.0f); }
Vector3 Transform::get_up() { return get_rotation() * Vector3(0.0f, 1.0f, 0.0f); }
Vector3 Transform::get_forward() { return get_rotation() * Vector3(0.0f, 0.0f, 1.0f); }

Ref<Transform> Transform::get_parent() { return get_parentInternal(); }
void Transform::set_parent(Ref<Transform> value)
{
    // Only a transform of exactly this class: classes derived from it are left alone.
    if (scripting_object_get_class(this) == ClassOf<RectTransform>())
        Debug::LogWarning(Ref<ScriptingObject>(String(kRectTransformParentWarning).Get()), Ref<Object>(this));
    set_parentInternal(value);
}
Ref<Transform> Transform::get_parentInternal() { return AsTransform(s_GetParent(this)); }
void Transform::set_parentInternal(Ref<Transform> value) { s_SetParentInternal(this, value.Get()); }
void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent(this, parent.Get(), worldPositionStays ? 1 : 0);
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion euler = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
        set_localRotation(get_localRotation() * euler);
    else
        set_rotation(get_rotation() * (Quaternion::Inverse(get_rotation()) * euler * get_rotation()));
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = get_position();
    const Quaternion rotation = Quaternion::AngleAxis(angle, axis);
    set_position(point + rotation * (position - point));
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}
void Transform::RotateAroundInternal(Vector3 axis, float angle) { s_RotateAround(this, axis, angle); }
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) { s_LookAt(this, worldPosition, worldUp); }

Vector3 Transform::TransformDirection(Vector3 direction)
{
    Vector3 result;
    s_TransformDirection(this, direction, result);
    return result;
}
Vector3 Transform::TransformPoint(Vector3 position)
{
    Vector3 result;
    s_TransformPoint(this, position, result);
    return result;
}
Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    Vector3 result;
    s_InverseTransformPoint(this, position, result);
    return result;
}

Ref<Transform> Transform::get_root() { return AsTransform(s_GetRoot(this)); }
int32_t Transform::get_childCount() { return s_GetChildCount(this); }
Ref<Transform> Transform::GetChild(int32_t index) { return AsTransform(s_GetChild(this, index)); }
void Transform::SetAsFirstSibling() { s_SetAsFirstSibling(this); }
void Transform::SetSiblingIndex(int32_t index) { s_SetSiblingIndex(this, index); }
int32_t Transform::GetSiblingIndex() { return s_GetSiblingIndex(this); }
Ref<Transform> Transform::Find(String name) { return AsTransform(s_Find(this, name.Get())); }
bool Transform::IsChildOf(Ref<Transform> parent) { return s_IsChildOf(this, parent.Get()) != 0; }
bool Transform::get_hasChanged() { return s_GetHasChanged(this) != 0; }
void Transform::set_hasChanged(bool value) { s_SetHasChanged(this, value ? 1 : 0); }

Ref<IEnumerator> Transform::GetEnumerator() { return Enumerator::New(Ref<Transform>(this)); }

// [SECTION] The child enumerator
Ref<Transform::Enumerator> Transform::Enumerator::New(Ref<Transform> outer)
{
    Ref<Enumerator> enumerator = ScriptRuntime::New<Enumerator>();
    enumerator->outer = std::move(outer);
    enumerator->currentIndex = -1;
    return enumerator;
}

bool Transform::Enumerator::MoveNext()
{
    // A null or destroyed outer transform raises in the call.
    const int32_t childCount = s_GetChildCount(outer.Get());
    return ++currentIndex < childCount;
}

ScriptingObject* Transform::Enumerator::Current()
{
    // The child's wrapper is held by its engine object.
    return s_GetChild(outer.Get(), currentIndex);
}

Rect RectTransform::get_rect()
{
    Rect value;
    s_GetRect(this, value);
    return value;
}
Vector2 RectTransform::get_anchorMin()
{
    Vector2 value;
    s_Get_anchorMin(this, value);
    return value;
}
void RectTransform::set_anchorMin(Vector2 value) { s_Set_anchorMin(this, value); }
Vector2 RectTransform::get_anchorMax()
{
    Vector2 value;
    s_Get_anchorMax(this, value);
    return value;
}
void RectTransform::set_anchorMax(Vector2 value) { s_Set_anchorMax(this, value); }
Vector2 RectTransform::get_anchoredPosition()
{
    Vector2 value;
    s_Get_anchoredPosition(this, value);
    return value;
}
void RectTransform::set_anchoredPosition(Vector2 value) { s_Set_anchoredPosition(this, value); }
Vector2 RectTransform::get_sizeDelta()
{
    Vector2 value;
    s_Get_sizeDelta(this, value);
    return value;
}
void RectTransform::set_sizeDelta(Vector2 value) { s_Set_sizeDelta(this, value); }
Vector2 RectTransform::get_pivot()
{
    Vector2 value;
    s_Get_pivot(this, value);
    return value;
}
void RectTransform::set_pivot(Vector2 value) { s_Set_pivot(this, value); }

const char* const kRectTransformCornersError = "The corners array is null or holds fewer than 4 elements.";

RectTransform::ReapplyDrivenProperties RectTransform::reapplyDrivenProperties;

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties value) { reapplyDrivenProperties += value; }
void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties value) { reapplyDrivenProperties -= value; }

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    if (reapplyDrivenProperties)
        reapplyDrivenProperties.Invoke(driven);
}

Vector3 RectTransform::get_anchoredPosition3D()
{
    const Vector2 anchored = get_anchoredPosition();
    return Vector3(anchored.x, anchored.y, get_localPosition().z);
}

void RectTransform::set_anchoredPosition3D(Vector3 value)
{
    set_anchoredPosition(Vector2(value.x, value.y));
    Vector3 local = get_localPosition();
    local.z = value.z;
    set_localPosition(local);
}

void RectTransform::set_offsetMin(Vector2 value)
{
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 offset = value - (anchored - Vector2::Scale(size, pivot));
    set_sizeDelta(size - offset);
    set_anchoredPosition(anchored + Vector2::Scale(offset, Vector2::one() - pivot));
}

void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 size = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 anchored = get_anchoredPosition();
    const Vector2 offset = value - (anchored + Vector2::Scale(size, Vector2::one() - pivot));
    set_sizeDelta(size + offset);
    set_anchoredPosition(anchored + Vector2::Scale(offset, pivot));
}

namespace
{
bool CornersFit(const Ref<Array<Vector3>>& corners)
{
    if (corners && corners->GetLength() >= 4)
        return true;
    Debug::LogError(Ref<ScriptingObject>(String(kRectTransformCornersError).Get()));
    return false;
}

void FillLocalCorners(const Rect& r, Array<Vector3>& corners)
{
    corners[0] = Vector3(r.x(), r.y(), 0.0f);
    corners[1] = Vector3(r.x(), r.y() + r.height(), 0.0f);
    corners[2] = Vector3(r.x() + r.width(), r.y() + r.height(), 0.0f);
    corners[3] = Vector3(r.x() + r.width(), r.y(), 0.0f);
}

float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace

void RectTransform::GetLocalCorners(Ref<Array<Vector3>> corners)
{
    if (!CornersFit(corners))
        return;
    FillLocalCorners(get_rect(), *corners);
}

void RectTransform::GetWorldCorners(Ref<Array<Vector3>> corners)
{
    if (!CornersFit(corners))
        return;
    FillLocalCorners(get_rect(), *corners);
    for (size_t i = 0; i < 4; ++i)
        (*corners)[i] = TransformPoint((*corners)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    const int axis = (edge == 2 || edge == 3) ? 1 : 0;
    const bool end = edge == 1 || edge == 2;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 anchorMin = get_anchorMin();
    AxisOf(anchorMin, axis) = anchor;
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    AxisOf(anchorMax, axis) = anchor;
    set_anchorMax(anchorMax);
    Vector2 sizeDelta = get_sizeDelta();
    AxisOf(sizeDelta, axis) = size;
    set_sizeDelta(sizeDelta);
    Vector2 pivot = get_pivot();
    Vector2 anchored = get_anchoredPosition();
    const float p = AxisOf(pivot, axis);
    AxisOf(anchored, axis) = end ? -inset - size * (1.0f - p) : inset + size * p;
    set_anchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(int32_t axis, float size)
{
    const int a = axis == 1 ? 1 : 0;
    Vector2 parent = GetParentSize();
    Vector2 anchorMin = get_anchorMin();
    Vector2 anchorMax = get_anchorMax();
    Vector2 sizeDelta = get_sizeDelta();
    AxisOf(sizeDelta, a) = size - AxisOf(parent, a) * (AxisOf(anchorMax, a) - AxisOf(anchorMin, a));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Ref<Transform> parent = get_parent();
    if (!parent || ScriptRuntime::IsScriptNull(parent.Get()) || scripting_object_get_class(parent.Get()) != ClassOf<RectTransform>())
        return Vector2(0.0f, 0.0f);
    const Rect r = static_cast<RectTransform*>(parent.Get())->get_rect();
    return Vector2(r.width(), r.height());
}

void RegisterTransformClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<Space>(ns, "Space");
    image.Class<Transform>(ns, "Transform").Implements<IEnumerable>();
    image.Class<Transform::Enumerator>(ns, "Enumerator")
        .DeclaringType<Transform>()
        .TypeAttributes(kTypeAttributeSealed)
        .Implements<IEnumerator>()
        .Field("outer", &Transform::Enumerator::outer, kFieldAttributePrivate)
        .Field("currentIndex", &Transform::Enumerator::currentIndex, kFieldAttributePrivate);
    image.Class<RectTransform>(ns, "RectTransform")
        .Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties");
}
}
