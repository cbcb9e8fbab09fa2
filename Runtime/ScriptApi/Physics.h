#pragma once
// The 3D and 2D ray-cast queries with their hit records. The 3D queries answer from a scripted list
// of hits (set by tests) until the 3D bridge is built; the 2D queries go to the 2D physics module
// through internal calls.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstddef>
#include <limits>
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

// A 2D hit as the native query writes it, with the collider's script object in place of the native
// collider. A miss is all zero with a null collider.
struct RaycastHit2D
{
    Vector2 m_Centroid; // zero for rays
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0; // from the query origin
    float m_Fraction = 0; // of the query distance
    Ref<Collider2D> m_Collider;

    Vector2 get_centroid() const { return m_Centroid; }
    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    float get_fraction() const { return m_Fraction; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    // The collider's attached rigidbody; null without a live collider.
    Ref<Component> get_rigidbody() const;
    // The rigidbody's transform, else the live collider's, else null.
    Ref<Transform> get_transform() const;
};
// The native record's layout with a host-sized collider reference (offset 32 in both).
static_assert(offsetof(RaycastHit2D, m_Collider) == 32, "the collider follows three vectors and two floats");
static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "one reference after the floats");
void RegisterPhysics2DClasses(ScriptRuntime::ImageBuilder& image);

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
    // Every layer but "Ignore Raycast" (2).
    static constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit at any depth; a miss has a null collider.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int32_t layerMask = kDefaultRaycastLayers);
    // The nearest hit on a collider whose depth (z) lies in [minDepth, maxDepth].
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    // Every collider the 3D ray crosses, nearest first; empty, never null, on a miss.
    static Ref<ScriptRuntime::Array<RaycastHit2D>> GetRayIntersectionAll(const Ray& ray, float distance = kInfinity,
                                                                         int32_t layerMask = kDefaultRaycastLayers);

private:
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit);
};

// The scripted answers of the 3D queries. Hits of destroyed colliders, beyond the query distance, or
// on layers outside the mask are not reported.
struct ScriptedPhysicsHits
{
    static void Set(std::vector<RaycastHit> hits);
    static void Clear();
};
} // namespace ReravUveruv
