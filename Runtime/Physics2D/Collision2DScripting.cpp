// The script side of a 2D collision record, built for each delivery of a collision message.

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

ScriptingObject* Physics2DManager::ConvertCollision2DToScripting(void* collision)
{
    const Collision2D* record = static_cast<const Collision2D*>(collision);
    if (record == nullptr || UseModuleClass(GetPhysics2DScriptingClasses().collision2D, "Collision2D") == nullptr)
        return nullptr;
    // Delivered to the first party, the record describes the second.
    const bool flipped = record->flipped;
    Rigidbody2D* rigidbody = flipped ? record->otherRigidbody : record->rigidbody;
    Collider2D* collider = flipped ? record->otherCollider : record->collider;
    Collider2D* other = flipped ? record->collider : record->otherCollider;
    const float sign = flipped ? -1.0f : 1.0f;
    const ReravUveruv::Vector2 normal(record->normal.x * sign, record->normal.y * sign);
    ScriptingObject* colliderObject = Scripting::ScriptingWrapperFor(collider);
    ScriptingObject* otherObject = Scripting::ScriptingWrapperFor(other);

    const int count = std::clamp(int(record->contactPointCount), 0, 2);
    ScriptRuntime::Ref<ScriptRuntime::Array<ReravUveruv::ContactPoint2D>> contacts =
        ScriptRuntime::NewArray<ReravUveruv::ContactPoint2D>(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        ReravUveruv::ContactPoint2D& point = (*contacts)[size_t(i)];
        point.m_Point = ReravUveruv::Vector2(record->points[i].x, record->points[i].y);
        point.m_Normal = normal;
        point.m_Collider = colliderObject;
        point.m_OtherCollider = otherObject;
    }

    ScriptRuntime::Ref<ReravUveruv::Collision2D> result = ScriptRuntime::New<ReravUveruv::Collision2D>();
    result->m_Rigidbody = ScriptRuntime::Ref<ReravUveruv::Component>(
        static_cast<ReravUveruv::Component*>(Scripting::ScriptingWrapperFor(rigidbody)));
    result->m_Collider =
        ScriptRuntime::Ref<ReravUveruv::Collider2D>(static_cast<ReravUveruv::Collider2D*>(colliderObject));
    result->m_Contacts = contacts;
    result->m_RelativeVelocity =
        ReravUveruv::Vector2(record->relativeVelocity.x * sign, record->relativeVelocity.y * sign);
    result->m_Enabled = record->enabled;
    // Unreferenced, it lives until the next safe point: past the message's delivery.
    return result.Get();
}
