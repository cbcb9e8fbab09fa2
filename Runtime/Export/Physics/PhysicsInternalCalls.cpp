#include "Runtime/Export/Physics/PhysicsInternalCalls.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <limits>

using ReravUveruv::FromNative;
using ReravUveruv::ToNative;

namespace
{
using ScriptHit = ReravUveruv::RaycastHit;

constexpr float kMinDirectionLength = 1e-5f;

template <class T>
T& Self(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<T>(self).GetReference();
}

template <class T>
ScriptRuntime::Ref<T> WrapperAs(Object* object)
{
    return ScriptRuntime::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(object)));
}

// The ray of a script query: false for a direction too short to normalise.
bool QueryRay(const ReravUveruv::Vector3& origin, const ReravUveruv::Vector3& direction, Ray& out)
{
    const Vector3f d = ToNative(direction);
    const float length = Magnitude(d);
    if (!(length > kMinDirectionLength))
        return false;
    out = Ray(ToNative(origin), d / length);
    return true;
}

void ToScript(const RaycastHit& hit, ScriptHit& out)
{
    out.m_Point = FromNative(hit.point);
    out.m_Normal = FromNative(hit.normal);
    out.m_FaceID = hit.faceID;
    out.m_Distance = hit.distance;
    out.m_UV = ReravUveruv::Vector2(hit.textureCoord.x, hit.textureCoord.y);
    out.m_Collider = WrapperAs<ReravUveruv::Collider>(hit.collider);
}

ScriptingArray* NewHitArray(size_t count)
{
    return ScriptRuntime::NewArray<ScriptHit>(count).Get();
}
} // namespace

ScriptingBool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(ReravUveruv::Vector3& origin, ReravUveruv::Vector3& direction,
                                                            ScriptHit& hit, float maxDistance, int32_t layerMask,
                                                            int32_t queryTriggerInteraction)
{
    hit.m_Collider = nullptr;
    Ray ray;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !QueryRay(origin, direction, ray))
        return ToScriptingBool(false);
    RaycastHit native;
    if (!manager->Raycast(ray, maxDistance, native, layerMask, queryTriggerInteraction))
        return ToScriptingBool(false);
    ToScript(native, hit);
    return ToScriptingBool(true);
}

ScriptingArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(ReravUveruv::Vector3& origin, ReravUveruv::Vector3& direction,
                                                        float maxDistance, int32_t layerMask,
                                                        int32_t queryTriggerInteraction)
{
    Ray ray;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !QueryRay(origin, direction, ray))
        return NewHitArray(0);
    const std::vector<RaycastHit>& hits = manager->RaycastAll(ray, maxDistance, layerMask, queryTriggerInteraction);
    ScriptingArray* array = NewHitArray(hits.size());
    auto& typed = *static_cast<ScriptRuntime::Array<ScriptHit>*>(array);
    for (size_t i = 0; i < hits.size(); ++i)
        ToScript(hits[i], typed[i]);
    return array;
}

void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self<Rigidbody>(self).SetVelocity(ToNative(value));
}
void Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque(ScriptingObject* self, ReravUveruv::Vector3& torque, int32_t mode)
{
    Self<Rigidbody>(self).AddTorque(ToNative(torque), mode);
}
void Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce(ScriptingObject* self, float explosionForce,
                                                      ReravUveruv::Vector3& explosionPosition, float explosionRadius,
                                                      float upwardsModifier, int32_t mode)
{
    Self<Rigidbody>(self).AddExplosionForce(explosionForce, ToNative(explosionPosition), explosionRadius, upwardsModifier,
                                            mode);
}
void Rigidbody_CUSTOM_INTERNAL_CALL_Sleep(ScriptingObject* self) { Self<Rigidbody>(self).Sleep(); }
void Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp(ScriptingObject* self) { Self<Rigidbody>(self).WakeUp(); }

void Collider_Set_Custom_PropEnabled(ScriptingObject* self, ScriptingBool value)
{
    Self<Collider>(self).SetEnabled(FromScriptingBool(value));
}
ScriptingObject* Collider_Get_Custom_PropAttachedRigidbody(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(Self<Collider>(self).GetRigidbody());
}
ScriptingBool Collider_Get_Custom_PropIsTrigger(ScriptingObject* self)
{
    return ToScriptingBool(Self<Collider>(self).GetIsTrigger());
}

void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self<BoxCollider>(self).GetCenter());
}
void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self<BoxCollider>(self).SetCenter(ToNative(value));
}
void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self<BoxCollider>(self).GetSize());
}
void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self<BoxCollider>(self).SetSize(ToNative(value));
}
void SphereCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self<SphereCollider>(self).GetCenter());
}
void SphereCollider_CUSTOM_INTERNAL_set_center(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    Self<SphereCollider>(self).SetCenter(ToNative(value));
}
float SphereCollider_Get_Custom_PropRadius(ScriptingObject* self) { return Self<SphereCollider>(self).GetRadius(); }
void SphereCollider_Set_Custom_PropRadius(ScriptingObject* self, float value)
{
    Self<SphereCollider>(self).SetRadius(value);
}
void CapsuleCollider_CUSTOM_INTERNAL_get_center(ScriptingObject* self, ReravUveruv::Vector3& value)
{
    value = FromNative(Self<CapsuleCollider>(self).GetCenter());
}
ScriptingObject* MeshCollider_Get_Custom_PropSharedMesh(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(static_cast<Mesh*>(Self<MeshCollider>(self).GetSharedMesh()));
}

void RaycastHit_CUSTOM_INTERNAL_CALL_CalculateRaycastTexCoord(ReravUveruv::Vector2& result, ScriptingObject* collider,
                                                              ReravUveruv::Vector2& uv, ReravUveruv::Vector3& point,
                                                              int32_t face, int32_t index)
{
    const Collider* native = ReadOnlyScriptingObjectOfType<Collider>(collider).GetPtr();
    const Vector2f coordinate = CalculateRaycastTexcoord(native, Vector2f(uv.x, uv.y), ToNative(point), face, index);
    result = ReravUveruv::Vector2(coordinate.x, coordinate.y);
}

ScriptingObject* ConvertContactToScript(void* contact)
{
    ScriptingClass* klass = UseModuleClass(GetPhysicsScriptingClasses().collision, "Collision");
    if (klass == nullptr || contact == nullptr)
        return nullptr;
    const CollisionForReceiver view = CollisionForCurrentSide(*static_cast<const Collision*>(contact));
    auto* script = static_cast<ReravUveruv::Collision*>(scripting_object_new(klass));
    ScriptRuntime::Ref<ReravUveruv::Collision> hold(script);
    script->m_Impulse = FromNative(view.impulse);
    script->m_RelativeVelocity = FromNative(view.relativeVelocity);
    script->m_Rigidbody = WrapperAs<ReravUveruv::Rigidbody>(view.rigidbody);
    script->m_Collider = WrapperAs<ReravUveruv::Collider>(view.collider);
    script->m_Contacts = ScriptRuntime::NewArray<ReravUveruv::ContactPoint>(view.contacts.size());
    for (size_t i = 0; i < view.contacts.size(); ++i)
    {
        ReravUveruv::ContactPoint& point = (*script->m_Contacts)[i];
        point.m_Point = FromNative(view.contacts[i].point);
        point.m_Normal = FromNative(view.contacts[i].normal);
        point.m_ThisColliderInstanceID = view.contacts[i].thisColliderID;
        point.m_OtherColliderInstanceID = view.contacts[i].otherColliderID;
    }
    return script;
}

void InstallPhysicsScriptHooks() { SetContactToScriptFunction(&ConvertContactToScript); }
