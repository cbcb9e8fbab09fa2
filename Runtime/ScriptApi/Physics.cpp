#include "Runtime/ScriptApi/Physics.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <utility>

namespace ReravUveruv
{
namespace
{
struct Scripted
{
    std::vector<RaycastHit> hits;
    std::vector<RaycastHit2D> hits2D;
};

Scripted& State()
{
    static Scripted* s_State = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.Physics", [] { ScriptedPhysicsHits::Clear(); });
        return new Scripted();
    }();
    return *s_State;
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

RaycastHit2D Physics2D::Raycast(Vector2, Vector2, float, int32_t layerMask)
{
    RaycastHit2D nearest;
    for (const RaycastHit2D& hit : State().hits2D)
        if (hit.fraction >= 0 && hit.fraction <= 1 && Reports(hit.collider, layerMask) &&
            (nearest.collider.Get() == nullptr || hit.fraction < nearest.fraction))
            nearest = hit;
    return nearest;
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray&, float, int32_t layerMask)
{
    std::vector<RaycastHit2D> found;
    for (const RaycastHit2D& hit : State().hits2D)
        if (hit.fraction >= 0 && hit.fraction <= 1 && Reports(hit.collider, layerMask))
            found.push_back(hit);
    return found;
}

void ScriptedPhysicsHits::Set(std::vector<RaycastHit> hits) { State().hits = std::move(hits); }
void ScriptedPhysicsHits::Set2D(std::vector<RaycastHit2D> hits) { State().hits2D = std::move(hits); }
void ScriptedPhysicsHits::Clear()
{
    State().hits.clear();
    State().hits2D.clear();
}
} // namespace ReravUveruv
