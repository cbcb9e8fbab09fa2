#pragma once
// The 3D and 2D ray-cast queries with their hit records. Until the physics bridges are built they
// answer from a scripted list of hits (set by tests) and are empty otherwise.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <vector>

namespace ReravUveruv
{
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    float distance = 0; // from the ray origin
    Ref<Component> collider;
};

struct RaycastHit2D
{
    Vector2 point;
    Vector2 normal;
    float fraction = 0; // of the query distance
    Ref<Component> collider;
    Ref<Transform> transform;
};

class Physics
{
public:
    // The nearest hit within the distance on the layers of the mask.
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask);
    // Every hit within the distance on the layers of the mask, unsorted.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask);
};

class Physics2D
{
public:
    // The nearest hit; its collider is null when nothing was hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance, int32_t layerMask);
};

// The scripted answers of the queries. Hits of destroyed colliders, beyond the query distance, or on
// layers outside the mask are not reported.
struct ScriptedPhysicsHits
{
    static void Set(std::vector<RaycastHit> hits);
    static void Set2D(std::vector<RaycastHit2D> hits);
    static void Clear();
};
} // namespace ReravUveruv
