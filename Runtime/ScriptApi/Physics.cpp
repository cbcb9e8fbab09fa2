#include "Runtime/ScriptApi/Physics.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"

#include <utility>

namespace ReravUveruv
{
namespace
{
struct Scripted
{
    std::vector<RaycastHit> hits;
};

Scripted& State()
{
    static Scripted* s_State = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.Physics", [] { ScriptedPhysicsHits::Clear(); });
        return new Scripted();
    }();
    return *s_State;
}

InternalCall<void (*)(Vector2&, Vector2&, float, int32_t, float, float, RaycastHit2D&)> s_Physics2DInternalRaycast(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_Internal_Raycast));
InternalCall<ScriptingArray* (*)(Ray&, float, int32_t)> s_Physics2DGetRayIntersectionAll(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Physics2D_INTERNAL_CALL_GetRayIntersectionAll));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_Collider2DGetAttachedRigidbody(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Collider2D_get_attachedRigidbody));

template <class T>
bool IsLive(const T* object)
{
    return object != nullptr && !object->IsScriptNull();
}

bool Reports(const Ref<Component>& collider, int32_t layerMask)
{
    if (collider.Get() == nullptr || collider->IsScriptNull())
        return false;
    const int32_t layer = collider->get_gameObject()->get_layer();
    return layer >= 0 && layer < 32 && (uint32_t(layerMask) & (1u << uint32_t(layer))) != 0;
}
} // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
{
    std::vector<RaycastHit> all = RaycastAll(ray, maxDistance, layerMask);
    const RaycastHit* nearest = nullptr;
    for (const RaycastHit& hit : all)
        if (nearest == nullptr || hit.distance < nearest->distance)
            nearest = &hit;
    if (nearest == nullptr)
        return false;
    hitInfo = *nearest;
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray&, float maxDistance, int32_t layerMask)
{
    std::vector<RaycastHit> found;
    for (const RaycastHit& hit : State().hits)
        if (hit.distance >= 0 && hit.distance <= maxDistance && Reports(hit.collider, layerMask))
            found.push_back(hit);
    return found;
}

Ref<Component> Collider2D::get_attachedRigidbody()
{
    return Ref<Component>(static_cast<Component*>(s_Collider2DGetAttachedRigidbody(this)));
}

Ref<Component> RaycastHit2D::get_rigidbody() const
{
    if (!IsLive(m_Collider.Get()))
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

Ref<Transform> RaycastHit2D::get_transform() const
{
    const Ref<Component> body = get_rigidbody();
    if (IsLive(body.Get()))
        return body->get_transform();
    if (IsLive(m_Collider.Get()))
        return m_Collider->get_transform();
    return nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    RaycastHit2D hit;
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit)
{
    s_Physics2DInternalRaycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
}

Ref<ScriptRuntime::Array<RaycastHit2D>> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance,
                                                                         int32_t layerMask)
{
    Ray copy = ray;
    ScriptingArray* hits = s_Physics2DGetRayIntersectionAll(copy, distance, layerMask);
    if (hits == nullptr)
        return ScriptRuntime::NewArray<RaycastHit2D>(0);
    return Ref<ScriptRuntime::Array<RaycastHit2D>>(static_cast<ScriptRuntime::Array<RaycastHit2D>*>(hits));
}

void RegisterPhysics2DClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<RaycastHit2D>("ReravUveruv", "RaycastHit2D")
        .Attribute<UsedByNativeCodeAttribute>()
        .Field("m_Centroid", &RaycastHit2D::m_Centroid, kFieldAttributePrivate)
        .Field("m_Point", &RaycastHit2D::m_Point, kFieldAttributePrivate)
        .Field("m_Normal", &RaycastHit2D::m_Normal, kFieldAttributePrivate)
        .Field("m_Distance", &RaycastHit2D::m_Distance, kFieldAttributePrivate)
        .Field("m_Fraction", &RaycastHit2D::m_Fraction, kFieldAttributePrivate)
        .Field("m_Collider", &RaycastHit2D::m_Collider, kFieldAttributePrivate);
}

void ScriptedPhysicsHits::Set(std::vector<RaycastHit> hits) { State().hits = std::move(hits); }
void ScriptedPhysicsHits::Clear()
{
    State().hits.clear();
}
} // namespace ReravUveruv
