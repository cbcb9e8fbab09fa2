#include "Runtime/Export/Physics2D/Physics2DInternalCalls.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace
{
// The native record with its collider replaced by the collider's script object.
void CopyHit(const ::RaycastHit2D& from, ReravUveruv::RaycastHit2D& to)
{
    to.m_Centroid = ReravUveruv::Vector2(from.centroid.x, from.centroid.y);
    to.m_Point = ReravUveruv::Vector2(from.point.x, from.point.y);
    to.m_Normal = ReravUveruv::Vector2(from.normal.x, from.normal.y);
    to.m_Distance = from.distance;
    to.m_Fraction = from.fraction;
    to.m_Collider = ScriptRuntime::Ref<ReravUveruv::Collider2D>(
        static_cast<ReravUveruv::Collider2D*>(Scripting::ScriptingWrapperFor(from.collider)));
}
} // namespace

namespace ReravUveruv
{
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth,
                                                     RaycastHit2D& hit)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (manager == nullptr)
        return;
    ::RaycastHit2D found;
    if (manager->Raycast(Vector2f(origin.x, origin.y), Vector2f(direction.x, direction.y), distance, layerMask,
                         minDepth, maxDepth, false, &found, 1) == 1)
        CopyHit(found, hit);
}

ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(Ray& ray, float distance, int32_t layerMask)
{
    dynamic_array<::RaycastHit2D> found;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->GetRayIntersectionAll(Vector3f(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z),
                                       Vector3f(ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z), distance,
                                       layerMask, &found);
    ScriptRuntime::Ref<ScriptRuntime::Array<RaycastHit2D>> hits = ScriptRuntime::NewArray<RaycastHit2D>(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        CopyHit(found[i], (*hits)[i]);
    // Unreferenced, it lives until the next safe point: past the caller's return.
    return hits.Get();
}

ScriptingObject* Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObject* self)
{
    const ::Collider2D& collider = ReadOnlyScriptingObjectOfType<::Collider2D>(self).GetReference();
    return Scripting::ScriptingWrapperFor(collider.GetAttachedRigidbody(true));
}
} // namespace ReravUveruv
