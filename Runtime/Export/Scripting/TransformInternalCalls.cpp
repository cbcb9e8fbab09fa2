#include "Runtime/Export/Scripting/ObjectInternalCalls.h"

#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/UI/RectTransform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

using ReravUveruv::FromNative;
using ReravUveruv::ToNative;

namespace
{
Transform& Self(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<Transform>(self).GetReference();
}

UI::RectTransform& RectSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<UI::RectTransform>(self).GetReference();
}

static_assert(sizeof(ReravUveruv::Vector2) == sizeof(Vector2fIcall), "a script Vector2 is two floats");
Vector2fIcall& AsIcall(ReravUveruv::Vector2& value)
{
    return reinterpret_cast<Vector2fIcall&>(value);
}
} // namespace

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self(self).GetPosition());
}
void Transform_CUSTOM_INTERNAL_set_position(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self(self).SetPosition(ToNative(value));
}
void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self(self).GetLocalPosition());
}
void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self(self).SetLocalPosition(ToNative(value));
}
void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObject* self, ReravUveruv::Quaternion& value)
{
    value = FromNative(Self(self).GetRotation());
}
void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObject* self, ReravUveruv::Quaternion& value)
{
    Self(self).SetRotationSafe(ToNative(value));
}
void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObject* self, ReravUveruv::Quaternion& value)
{
    value = FromNative(Self(self).GetLocalRotation());
}
void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObject* self, ReravUveruv::Quaternion& value)
{
    Self(self).SetLocalRotationSafe(ToNative(value));
}
void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self(self).GetLocalScale());
}
void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self(self).SetLocalScale(ToNative(value));
}
void Transform_CUSTOM_INTERNAL_get_lossyScale(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self(self).GetWorldScaleLossy());
}
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObject* self, ReravUveruv::Matrix4x4& value)
{
    value = FromNative(Self(self).GetWorldToLocalMatrix());
}
void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObject* self, ReravUveruv::Matrix4x4& value)
{
    value = FromNative(Self(self).GetLocalToWorldMatrix());
}

ScriptingObject* Transform_Get_Custom_PropParentInternal(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(Self(self).GetParent());
}
void Transform_Set_Custom_PropParentInternal(ScriptingObject* self, ScriptingObject* parent)
{
    Transform& transform = Self(self);
    transform.SetParent(ReadOnlyScriptingObjectOfType<Transform>(parent).GetPtr());
}
void Transform_CUSTOM_SetParent(ScriptingObject* self, ScriptingObject* parent, uint8_t worldPositionStays)
{
    Transform& transform = Self(self);
    transform.SetParent(ReadOnlyScriptingObjectOfType<Transform>(parent).GetPtr(),
                        FromScriptingBool(worldPositionStays) ? Transform::kKeepWorldPose : Transform::kKeepLocalPose);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObject* self, ReravUveruv::Vector3& axis, float angle)
{
    Self(self).RotateAroundSafe(ToNative(axis), angle);
}
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObject* self, ReravUveruv::Vector3& worldPosition,
                                           ReravUveruv::Vector3& worldUp)
{
    Transform& transform = Self(self);
    const Vector3f forward = ToNative(worldPosition) - transform.GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    if (LookRotationToQuaternion(forward, ToNative(worldUp), &rotation))
    {
        transform.SetRotationSafe(rotation);
        return;
    }
    // Forward along the up axis: the shortest turn of +Z onto it. A target on the own position
    // leaves the rotation alone.
    const float length = Magnitude(forward);
    if (length <= Vector3f::epsilon)
        return;
    Matrix3x3f turn;
    turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
    MatrixToQuaternion(turn, rotation);
    transform.SetRotationSafe(rotation);
}
void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObject* self, ReravUveruv::Vector3& direction,
                                                       ReravUveruv::Vector3& result)
{
    result = FromNative(Self(self).TransformDirection(ToNative(direction)));
}
void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObject* self, ReravUveruv::Vector3& position,
                                                   ReravUveruv::Vector3& result)
{
    result = FromNative(Self(self).TransformPoint(ToNative(position)));
}
void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObject* self, ReravUveruv::Vector3& position,
                                                          ReravUveruv::Vector3& result)
{
    result = FromNative(Self(self).InverseTransformPoint(ToNative(position)));
}

ScriptingObject* Transform_Get_Custom_PropRoot(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(&Self(self).GetRoot());
}
int32_t Transform_Get_Custom_PropChildCount(ScriptingObject* self)
{
    return Self(self).GetChildrenCount();
}
ScriptingObject* Transform_CUSTOM_GetChild(ScriptingObject* self, int32_t index)
{
    Transform& transform = Self(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        Scripting::RaiseZamoException("%s", "Transform child out of bounds");
    return Scripting::ScriptingWrapperFor(&transform.GetChild(index));
}
void Transform_CUSTOM_SetAsFirstSibling(ScriptingObject* self)
{
    Self(self).SetSiblingIndexInternal(0, true);
}
void Transform_CUSTOM_SetSiblingIndex(ScriptingObject* self, int32_t index)
{
    Self(self).SetSiblingIndexInternal(index, true);
}
int32_t Transform_CUSTOM_GetSiblingIndex(ScriptingObject* self)
{
    return Self(self).GetOrder();
}
ScriptingObject* Transform_CUSTOM_Find(ScriptingObject* self, ScriptingString* name)
{
    Transform& transform = Self(self);
    // A null name is the empty path: this transform.
    const std::string path = scripting_cpp_string_for(name);
    return Scripting::ScriptingWrapperFor(FindRelativeTransformWithPath(transform, path.c_str()));
}
uint8_t Transform_CUSTOM_IsChildOf(ScriptingObject* self, ScriptingObject* parent)
{
    Transform& transform = Self(self);
    Transform& ancestor = ReadOnlyScriptingObjectOfType<Transform>(parent).GetReference();
    return ToScriptingBool(IsChildOrSameTransform(transform, ancestor));
}
uint8_t Transform_Get_Custom_PropHasChanged(ScriptingObject* self)
{
    return ToScriptingBool(Self(self).GetHasChanged());
}
void Transform_Set_Custom_PropHasChanged(ScriptingObject* self, uint8_t value)
{
    Self(self).SetHasChanged(FromScriptingBool(value));
}

// [SECTION] RectTransform
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObject* self, ReravUveruv::Rect& value)
{
    const Rectf rect = RectSelf(self).GetRect();
    value = ReravUveruv::Rect(rect.x, rect.y, rect.width, rect.height);
}
void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    AsIcall(value) = RectSelf(self).GetAnchorMin();
}
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    RectSelf(self).SetAnchorMin(AsIcall(value));
}
void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    AsIcall(value) = RectSelf(self).GetAnchorMax();
}
void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    RectSelf(self).SetAnchorMax(AsIcall(value));
}
void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    AsIcall(value) = RectSelf(self).GetAnchoredPosition();
}
void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    RectSelf(self).SetAnchoredPosition(AsIcall(value));
}
void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    AsIcall(value) = RectSelf(self).GetSizeDelta();
}
void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    RectSelf(self).SetSizeDelta(AsIcall(value));
}
void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    AsIcall(value) = RectSelf(self).GetPivot();
}
void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingObject* self, ReravUveruv::Vector2& value)
{
    RectSelf(self).SetPivot(AsIcall(value));
}
