#pragma once
// The script API of 3D physics: the ray queries of Physics, the rigid body and collider fronts, and
// the hit, collision and contact records. Every engine service is an internal call (Physics.cpp).
// The 2D queries still answer from a scripted list of hits (set by tests) until 2D physics lands.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <limits>
#include <vector>

namespace ReravUveruv
{
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

// Every layer but layer 2 ("Ignore Raycast").
inline constexpr int32_t kDefaultRaycastLayers = -5;

class Rigidbody : public Component
{
    KORVO_SCRIPT_CLASS(Rigidbody, Component)
public:
    void set_velocity(Vector3 value);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);
    void Sleep();
    void WakeUp();
};

class BoxCollider : public Collider
{
    KORVO_SCRIPT_CLASS(BoxCollider, Collider)
public:
    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
    Vector3 get_extents() { return get_size() * 0.5f; }
    void set_extents(Vector3 value) { set_size(value * 2.0f); }
};

class SphereCollider : public Collider
{
    KORVO_SCRIPT_CLASS(SphereCollider, Collider)
public:
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
};

class CapsuleCollider : public Collider
{
    KORVO_SCRIPT_CLASS(CapsuleCollider, Collider)
public:
    Vector3 get_center();
};

class MeshCollider : public Collider
{
    KORVO_SCRIPT_CLASS(MeshCollider, Collider)
public:
    Ref<Mesh> get_sharedMesh();
};

// The hit of a 3D ray query (44 bytes on 32-bit targets; the collider reference takes the host's
// pointer size). m_UV holds the barycentric coordinates on a mesh triangle.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID = -1;
    float m_Distance = 0;
    Vector2 m_UV;
    Ref<Collider> m_Collider;

    Vector3 get_point() const { return m_Point; }
    void set_point(Vector3 value) { m_Point = value; }
    Vector3 get_normal() const { return m_Normal; }
    void set_normal(Vector3 value) { m_Normal = value; }
    float get_distance() const { return m_Distance; }
    void set_distance(float value) { m_Distance = value; }
    Ref<Collider> get_collider() const { return m_Collider; }
    // Null when the collider is null or destroyed, else the collider's attached body.
    Ref<Rigidbody> get_rigidbody() const;
    // The body's transform when it is alive, else the collider's when it is alive, else null.
    Ref<Transform> get_transform() const;
    // The texture coordinate of channel 0 under the hit on a mesh collider, else (0, 0).
    Vector2 get_textureCoord() const;
    static Vector2 CalculateRaycastTexCoord(Ref<Collider> col, Vector2 uv, Vector3 point, int32_t face, int32_t index);
};

// One contact point of a collision, seen from the receiver: the normal points towards it.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID = 0;
    int32_t m_OtherColliderInstanceID = 0;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
};

// What OnCollisionEnter, Stay and Exit receive: the other side's body and collider and the points,
// made by the engine for each receiver.
class Collision : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Collision, ScriptingObject)
public:
    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Ref<Rigidbody> m_Rigidbody;
    Ref<Collider> m_Collider;
    Ref<Array<ContactPoint>> m_Contacts;

    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Ref<Rigidbody> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider> get_collider() const { return m_Collider; }
    Ref<Array<ContactPoint>> get_contacts() const { return m_Contacts; }
    Vector3 get_impulse() const { return m_Impulse; }
    Vector3 get_impactForceSum() const { return m_RelativeVelocity; }
    Vector3 get_frictionForceSum() const { return Vector3(0, 0, 0); }
    // The body when there is one, else the collider.
    Ref<Component> get_other() const;
    Ref<Transform> get_transform() const;
    Ref<GameObject> get_gameObject() const;
    Ref<IEnumerator> GetEnumerator();
};

// A character controller's hit, made by the engine for OnControllerColliderHit.
class ControllerColliderHit : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ControllerColliderHit, ScriptingObject)
public:
    Ref<Collider> m_Controller;
    Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0;
    int32_t m_Push = 0;

    Ref<Collider> get_controller() const { return m_Controller; }
    Ref<Collider> get_collider() const { return m_Collider; }
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
    // These three raise NullReferenceException without a collider.
    Ref<Rigidbody> get_rigidbody() const;
    Ref<GameObject> get_gameObject() const;
    Ref<Transform> get_transform() const;
    bool get_push() const { return m_Push != 0; }
    void set_push(bool value) { m_Push = value ? 1 : 0; }
};

class Physics
{
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The nearest hit within the distance on the layers of the mask; a direction of length 1e-5
    // or less hits nothing and leaves the hit's collider null.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
    // Every hit, unsorted; an empty array (never null) for a direction of length 1e-5 or less.
    static Ref<Array<RaycastHit>> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                             int32_t layerMask = kDefaultRaycastLayers,
                                             QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static Ref<Array<RaycastHit>> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                             int32_t layermask = kDefaultRaycastLayers,
                                             QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
};

struct RaycastHit2D
{
    Vector2 point;
    Vector2 normal;
    float fraction = 0; // of the query distance
    Ref<Component> collider;
    Ref<Transform> transform;
};

class Physics2D
{
public:
    // The nearest hit; its collider is null when nothing was hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance, int32_t layerMask);
};

// The scripted answers of the 2D queries. Hits of destroyed colliders, beyond the query distance, or
// on layers outside the mask are not reported.
struct ScriptedPhysicsHits
{
    static void Set2D(std::vector<RaycastHit2D> hits);
    static void Clear();
};

void RegisterPhysicsClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
