#include "Runtime/ScriptApi/Physics.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <utility>

namespace ReravUveruv
{
namespace
{
InternalCall<uint8_t (*)(Vector3&, Vector3&, RaycastHit&, float, int32_t, int32_t)> s_Internal_Raycast(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Physics_INTERNAL_CALL_Internal_Raycast));
InternalCall<ScriptingArray* (*)(Vector3&, Vector3&, float, int32_t, int32_t)> s_RaycastAll(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Physics_INTERNAL_CALL_RaycastAll));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_SetVelocity(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rigidbody_INTERNAL_set_velocity));
InternalCall<void (*)(ScriptingObject*, Vector3&, int32_t)> s_AddTorque(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rigidbody_INTERNAL_CALL_AddTorque));
InternalCall<void (*)(ScriptingObject*, float, Vector3&, float, float, int32_t)> s_AddExplosionForce(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Rigidbody_INTERNAL_CALL_AddExplosionForce));
InternalCall<void (*)(ScriptingObject*)> s_Sleep(KORVO_ICALL_SIGNATURE(ReravUveruv_Rigidbody_INTERNAL_CALL_Sleep));
InternalCall<void (*)(ScriptingObject*)> s_WakeUp(KORVO_ICALL_SIGNATURE(ReravUveruv_Rigidbody_INTERNAL_CALL_WakeUp));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_Collider_set_enabled));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_AttachedRigidbody(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Collider_get_attachedRigidbody));
InternalCall<uint8_t (*)(ScriptingObject*)> s_IsTrigger(KORVO_ICALL_SIGNATURE(ReravUveruv_Collider_get_isTrigger));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_BoxGetCenter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_BoxCollider_INTERNAL_get_center));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_BoxSetCenter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_BoxCollider_INTERNAL_set_center));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_BoxGetSize(
    KORVO_ICALL_SIGNATURE(ReravUveruv_BoxCollider_INTERNAL_get_size));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_BoxSetSize(
    KORVO_ICALL_SIGNATURE(ReravUveruv_BoxCollider_INTERNAL_set_size));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_SphereGetCenter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SphereCollider_INTERNAL_get_center));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_SphereSetCenter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SphereCollider_INTERNAL_set_center));
InternalCall<float (*)(ScriptingObject*)> s_SphereGetRadius(KORVO_ICALL_SIGNATURE(ReravUveruv_SphereCollider_get_radius));
InternalCall<void (*)(ScriptingObject*, float)> s_SphereSetRadius(
    KORVO_ICALL_SIGNATURE(ReravUveruv_SphereCollider_set_radius));
InternalCall<void (*)(ScriptingObject*, Vector3&)> s_CapsuleGetCenter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CapsuleCollider_INTERNAL_get_center));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_SharedMesh(
    KORVO_ICALL_SIGNATURE(ReravUveruv_MeshCollider_get_sharedMesh));
InternalCall<void (*)(Vector2&, ScriptingObject*, Vector2&, Vector3&, int32_t, int32_t)> s_CalculateRaycastTexCoord(
    KORVO_ICALL_SIGNATURE(ReravUveruv_RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord));

template <class T>
Ref<T> Wrap(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

bool Alive(const Ref<Collider>& collider) { return collider.Get() != nullptr && !collider->IsScriptNull(); }

KORVO_COROUTINE IEnumeratorRef EnumerateContacts(Ref<Array<ContactPoint>> contacts)
{
    const size_t count = contacts.Get() != nullptr ? contacts->GetLength() : 0;
    for (size_t i = 0; i < count; ++i)
        co_yield Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<ContactPoint>(), &(*contacts)[i]));
}

// The component the collision names: the body when there is one, else the collider.
Ref<Component> OtherOf(const Collision& collision)
{
    if (collision.m_Rigidbody.Get() != nullptr)
        return collision.m_Rigidbody;
    return collision.m_Collider;
}
} // namespace

// [SECTION] Rigidbody and colliders
void Rigidbody::set_velocity(Vector3 value) { s_SetVelocity(this, value); }
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) { s_AddTorque(this, torque, int32_t(mode)); }
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode)
{
    s_AddExplosionForce(this, explosionForce, explosionPosition, explosionRadius, upwardsModifier, int32_t(mode));
}
void Rigidbody::Sleep() { s_Sleep(this); }
void Rigidbody::WakeUp() { s_WakeUp(this); }

void Collider::set_enabled(bool value) { s_SetEnabled(this, value ? 1 : 0); }
Ref<Rigidbody> Collider::get_attachedRigidbody() { return Wrap<Rigidbody>(s_AttachedRigidbody(this)); }
bool Collider::get_isTrigger() { return s_IsTrigger(this) != 0; }

Vector3 BoxCollider::get_center()
{
    Vector3 value;
    s_BoxGetCenter(this, value);
    return value;
}
void BoxCollider::set_center(Vector3 value) { s_BoxSetCenter(this, value); }
Vector3 BoxCollider::get_size()
{
    Vector3 value;
    s_BoxGetSize(this, value);
    return value;
}
void BoxCollider::set_size(Vector3 value) { s_BoxSetSize(this, value); }

Vector3 SphereCollider::get_center()
{
    Vector3 value;
    s_SphereGetCenter(this, value);
    return value;
}
void SphereCollider::set_center(Vector3 value) { s_SphereSetCenter(this, value); }
float SphereCollider::get_radius() { return s_SphereGetRadius(this); }
void SphereCollider::set_radius(float value) { s_SphereSetRadius(this, value); }

Vector3 CapsuleCollider::get_center()
{
    Vector3 value;
    s_CapsuleGetCenter(this, value);
    return value;
}

Ref<Mesh> MeshCollider::get_sharedMesh() { return Wrap<Mesh>(s_SharedMesh(this)); }

// [SECTION] Records
Ref<Rigidbody> RaycastHit::get_rigidbody() const
{
    return Alive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Ref<Transform> RaycastHit::get_transform() const
{
    Ref<Rigidbody> body = get_rigidbody();
    if (body.Get() != nullptr && !body->IsScriptNull())
        return body->get_transform();
    if (Alive(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

Vector2 RaycastHit::get_textureCoord() const { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0); }

Vector2 RaycastHit::CalculateRaycastTexCoord(Ref<Collider> col, Vector2 uv, Vector3 point, int32_t face, int32_t index)
{
    Vector2 result;
    s_CalculateRaycastTexCoord(result, col.Get(), uv, point, face, index);
    return result;
}

Ref<Component> Collision::get_other() const { return OtherOf(*this); }

Ref<Transform> Collision::get_transform() const
{
    Ref<Component> other = OtherOf(*this);
    if (other.Get() == nullptr)
        Scripting::RaiseNullException("");
    return other->get_transform();
}

Ref<GameObject> Collision::get_gameObject() const
{
    Ref<Component> other = OtherOf(*this);
    if (other.Get() == nullptr)
        Scripting::RaiseNullException("");
    return other->get_gameObject();
}

Ref<IEnumerator> Collision::GetEnumerator() { return EnumerateContacts(m_Contacts); }

Ref<Rigidbody> ControllerColliderHit::get_rigidbody() const
{
    if (m_Collider.Get() == nullptr)
        Scripting::RaiseNullException("");
    return m_Collider->get_attachedRigidbody();
}

Ref<GameObject> ControllerColliderHit::get_gameObject() const
{
    if (m_Collider.Get() == nullptr)
        Scripting::RaiseNullException("");
    return m_Collider->get_gameObject();
}

Ref<Transform> ControllerColliderHit::get_transform() const
{
    if (m_Collider.Get() == nullptr)
        Scripting::RaiseNullException("");
    return m_Collider->get_transform();
}

// [SECTION] Queries
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    RaycastHit unused;
    return Internal_Raycast(origin, direction, unused, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                               int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    return s_Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, int32_t(queryTriggerInteraction)) != 0;
}

Ref<Array<RaycastHit>> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                           QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
}

Ref<Array<RaycastHit>> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layermask,
                                           QueryTriggerInteraction queryTriggerInteraction)
{
    ScriptingArray* hits = s_RaycastAll(origin, direction, maxDistance, layermask, int32_t(queryTriggerInteraction));
    return Ref<Array<RaycastHit>>(static_cast<Array<RaycastHit>*>(hits));
}

// [SECTION] The scripted 2D queries
namespace
{
std::vector<RaycastHit2D>& Scripted2D()
{
    static std::vector<RaycastHit2D>* s_Hits = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.Physics2D", [] { ScriptedPhysicsHits::Clear(); });
        return new std::vector<RaycastHit2D>();
    }();
    return *s_Hits;
}

bool Reports(const Ref<Component>& collider, int32_t layerMask)
{
    if (collider.Get() == nullptr || collider->IsScriptNull())
        return false;
    const int32_t layer = collider->get_gameObject()->get_layer();
    return layer >= 0 && layer < 32 && (uint32_t(layerMask) & (1u << uint32_t(layer))) != 0;
}
} // namespace

RaycastHit2D Physics2D::Raycast(Vector2, Vector2, float, int32_t layerMask)
{
    RaycastHit2D nearest;
    for (const RaycastHit2D& hit : Scripted2D())
        if (hit.fraction >= 0 && hit.fraction <= 1 && Reports(hit.collider, layerMask) &&
            (nearest.collider.Get() == nullptr || hit.fraction < nearest.fraction))
            nearest = hit;
    return nearest;
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray&, float, int32_t layerMask)
{
    std::vector<RaycastHit2D> found;
    for (const RaycastHit2D& hit : Scripted2D())
        if (hit.fraction >= 0 && hit.fraction <= 1 && Reports(hit.collider, layerMask))
            found.push_back(hit);
    return found;
}

void ScriptedPhysicsHits::Set2D(std::vector<RaycastHit2D> hits) { Scripted2D() = std::move(hits); }
void ScriptedPhysicsHits::Clear() { Scripted2D().clear(); }

// [SECTION] Registration
void RegisterPhysicsClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<QueryTriggerInteraction>(ns, "QueryTriggerInteraction");
    image.Enum<ForceMode>(ns, "ForceMode");
    image.Class<Rigidbody>(ns, "Rigidbody")
        .Method<&Rigidbody::set_velocity>("set_velocity")
        .Method<&Rigidbody::AddTorque>("AddTorque")
        .Method<&Rigidbody::AddExplosionForce>("AddExplosionForce")
        .Method<&Rigidbody::Sleep>("Sleep")
        .Method<&Rigidbody::WakeUp>("WakeUp")
        .Property("velocity", nullptr, "set_velocity");
    image.Class<Collider>(ns, "Collider")
        .Method<&Collider::set_enabled>("set_enabled")
        .Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody")
        .Method<&Collider::get_isTrigger>("get_isTrigger")
        .Property("enabled", nullptr, "set_enabled")
        .Property("attachedRigidbody", "get_attachedRigidbody")
        .Property("isTrigger", "get_isTrigger");
    image.Class<BoxCollider>(ns, "BoxCollider")
        .Method<&BoxCollider::get_center>("get_center")
        .Method<&BoxCollider::set_center>("set_center")
        .Method<&BoxCollider::get_size>("get_size")
        .Method<&BoxCollider::set_size>("set_size")
        .Method<&BoxCollider::get_extents>("get_extents")
        .Method<&BoxCollider::set_extents>("set_extents")
        .Property("center", "get_center", "set_center")
        .Property("size", "get_size", "set_size")
        .Property("extents", "get_extents", "set_extents");
    image.Class<SphereCollider>(ns, "SphereCollider")
        .Method<&SphereCollider::get_center>("get_center")
        .Method<&SphereCollider::set_center>("set_center")
        .Method<&SphereCollider::get_radius>("get_radius")
        .Method<&SphereCollider::set_radius>("set_radius")
        .Property("center", "get_center", "set_center")
        .Property("radius", "get_radius", "set_radius");
    image.Class<CapsuleCollider>(ns, "CapsuleCollider")
        .Method<&CapsuleCollider::get_center>("get_center")
        .Property("center", "get_center");
    image.Class<MeshCollider>(ns, "MeshCollider")
        .Method<&MeshCollider::get_sharedMesh>("get_sharedMesh")
        .Property("sharedMesh", "get_sharedMesh");
    image.ValueType<RaycastHit>(ns, "RaycastHit")
        .Field("m_Point", &RaycastHit::m_Point, kFieldAttributePrivate)
        .Field("m_Normal", &RaycastHit::m_Normal, kFieldAttributePrivate)
        .Field("m_FaceID", &RaycastHit::m_FaceID, kFieldAttributePrivate)
        .Field("m_Distance", &RaycastHit::m_Distance, kFieldAttributePrivate)
        .Field("m_UV", &RaycastHit::m_UV, kFieldAttributePrivate)
        .Field("m_Collider", &RaycastHit::m_Collider, kFieldAttributePrivate);
    image.ValueType<ContactPoint>(ns, "ContactPoint")
        .Field("m_Point", &ContactPoint::m_Point, kFieldAttributePrivate)
        .Field("m_Normal", &ContactPoint::m_Normal, kFieldAttributePrivate)
        .Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, kFieldAttributePrivate)
        .Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, kFieldAttributePrivate);
    image.Class<Collision>(ns, "Collision")
        .Field("m_Impulse", &Collision::m_Impulse, kFieldAttributePrivate)
        .Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, kFieldAttributePrivate)
        .Field("m_Rigidbody", &Collision::m_Rigidbody, kFieldAttributePrivate)
        .Field("m_Collider", &Collision::m_Collider, kFieldAttributePrivate)
        .Field("m_Contacts", &Collision::m_Contacts, kFieldAttributePrivate)
        .Method<&Collision::get_relativeVelocity>("get_relativeVelocity")
        .Method<&Collision::get_rigidbody>("get_rigidbody")
        .Method<&Collision::get_collider>("get_collider")
        .Method<&Collision::get_contacts>("get_contacts")
        .Method<&Collision::get_impulse>("get_impulse")
        .Method<&Collision::get_impactForceSum>("get_impactForceSum")
        .Method<&Collision::get_frictionForceSum>("get_frictionForceSum")
        .Method<&Collision::get_other>("get_other")
        .Method<&Collision::get_transform>("get_transform")
        .Method<&Collision::get_gameObject>("get_gameObject")
        .Method<&Collision::GetEnumerator>("GetEnumerator");
    image.Class<ControllerColliderHit>(ns, "ControllerColliderHit")
        .Field("m_Controller", &ControllerColliderHit::m_Controller, kFieldAttributePrivate)
        .Field("m_Collider", &ControllerColliderHit::m_Collider, kFieldAttributePrivate)
        .Field("m_Point", &ControllerColliderHit::m_Point, kFieldAttributePrivate)
        .Field("m_Normal", &ControllerColliderHit::m_Normal, kFieldAttributePrivate)
        .Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, kFieldAttributePrivate)
        .Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, kFieldAttributePrivate)
        .Field("m_Push", &ControllerColliderHit::m_Push, kFieldAttributePrivate)
        .Method<&ControllerColliderHit::get_controller>("get_controller")
        .Method<&ControllerColliderHit::get_collider>("get_collider")
        .Method<&ControllerColliderHit::get_rigidbody>("get_rigidbody")
        .Method<&ControllerColliderHit::get_gameObject>("get_gameObject")
        .Method<&ControllerColliderHit::get_transform>("get_transform")
        .Method<&ControllerColliderHit::get_point>("get_point")
        .Method<&ControllerColliderHit::get_normal>("get_normal")
        .Method<&ControllerColliderHit::get_moveDirection>("get_moveDirection")
        .Method<&ControllerColliderHit::get_moveLength>("get_moveLength")
        .Method<&ControllerColliderHit::get_push>("get_push")
        .Method<&ControllerColliderHit::set_push>("set_push");
}
} // namespace ReravUveruv
