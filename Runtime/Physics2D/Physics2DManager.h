#pragma once
// The one Box2D world of the engine with its static ground body, and the module object that steps
// it. The state lives from the 2D settings' class initialisation to their clean-up. Main thread only.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Effector2D;
class Joint2D;

struct Physics2DState
{
    IPhysics2D* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D contactListener;
    ContactFilter2D contactFilter;

    void CreateWorld(const Vector2f& gravity);
    void DestroyWorld();
    // Creates the world again with the settings' gravity when it holds nothing but the ground body.
    void RecreateWorld();
};

extern Physics2DState* g_Physics2DState;

// Creates the state and a world with gravity (0, -9.81); the clean-up destroys both.
void InitializePhysicsManager2D();
void CleanupPhysicsManager2D();
void RecreatePhysicsWorld2D();

b2World* GetPhysicsWorld2D();
b2Body* GetPhysicsGroundBody2D();
IPhysics2D* GetPhysicsManager2D();
// The published module object, or null.
class Physics2DManager;
Physics2DManager* GetPhysics2DManagerPtr();
CollisionListener2D* GetCollisionListener2D();

// The module object: the 2D fixed step and the frame update, reached through IPhysics2D.
class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void DynamicUpdate() override;
    // The script Collision2D of a record (a Collision2D*), described from the side it is delivered
    // to; null without the script class.
    ScriptingObject* ConvertCollision2DToScripting(void* collision) override;

    // Switches the transform-change handler of every collider class and stores the flag.
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessagesEnabled; }
    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

    // Membership: a body joins one of the 64 lists (written back in ascending order).
    void AddRigidbody(Rigidbody2D& body, int listIndex);
    void RemoveRigidbody(Rigidbody2D& body);
    void AddJoint(Joint2D& joint);
    void AddEffector(Effector2D& effector);
    void SetInterpolatedListDirty() { m_InterpolatedListDirty = true; }
    bool IsInterpolatedListEmpty() const { return m_InterpolatedList.empty(); }

    // Pairs of colliders that never touch.
    void SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    void SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode);
    // Drops the ignored pairs and the contact records of a collider being destroyed.
    void ForgetCollider(Collider2D* collider);

    // Queries (Physics2DQueries.cpp); each returns the hits written or found. Depth is the z of the
    // collider's transform; at most one hit per collider.
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, bool fromInside, RaycastHit2D* results, int maxHits);
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                   float minDepth, float maxDepth, RaycastHit2D* results, int maxHits);
    int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                        dynamic_array<Collider2D*>* results);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                              dynamic_array<RaycastHit2D>* results);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* results, int maxHits);
    bool Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit) override;
    Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) override;
    int BatchIntersect(const dynamic_array<BatchedRaycast>& rays, dynamic_array<BatchedRaycastResult>& results,
                       unsigned layerMask, int limit) override;

private:
    void WriteBack(Rigidbody2D& body);
    void BreakJoints(float dt);

    std::unordered_map<Collider2D::ColliderPair, uint32_t, Collider2D::ColliderPairHashFunctor> m_IgnoredPairs;
    List<Rigidbody2D> m_BodyLists[Rigidbody2D::kBodyListCount];
    List<Effector2D> m_Effectors;
    List<Joint2D> m_Joints;
    List<RigidbodyMovementState2D> m_InterpolatedList;
    std::vector<int> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_InterpolatedListDirty = true;
};

// The module's start-up (a manager published with SetIPhysics2D) and shut-down, handed over to
// the module registration when the library loads.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();
void LinkPhysics2DModule();

// The pose helpers of the write-back and the frame update.
// The rotation by `angle` radians about +z.
Quaternionf RotationAboutZ(float angle);
// The rotation's twist about z in radians, 2·atan2(z, w) with w taken non-negative.
float TwistAboutZ(const Quaternionf& rotation);
// q with its rotation about z replaced by `angle` radians; the tilt about x and y is kept.
Quaternionf ReplaceTwistAboutZ(const Quaternionf& q, float angle);
// How far the frame lies between the last fixed step and the next: 0 before it, 1 a step or more after.
float Physics2DInterpolationFactor(float elapsed, float fixedDeltaTime);
// The turn about +z by omega (radians per second) over elapsed seconds; identity for a tiny omega.
Quaternionf Extrapolation2DRotation(float omega, float elapsed);
