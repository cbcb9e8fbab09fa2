#pragma once
// The internal calls of the script Physics2D and Collider2D.

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
struct RaycastHit2D;

// The nearest hit of the 2D world, starting inside colliders as the settings say; `hit` is left as
// it is on a miss or while no 2D world exists.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth,
                                                     RaycastHit2D& hit);
// Every collider the 3D ray crosses, in depth order; an empty array, never null, for none.
ScriptingArray* Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(Ray& ray, float distance, int32_t layerMask);
// The rigidbody found on the collider's object or an ancestor, as its script object; null for none.
ScriptingObject* Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObject* self);
} // namespace ReravUveruv
