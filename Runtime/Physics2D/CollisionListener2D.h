#pragma once
// Box2D's contact events turned into the 2D collision and trigger messages. The filter decides which
// fixture pairs may touch; the listener records one Collision2D per pair of colliders during the
// step and sends nothing then; ReportCollisions delivers the records after the step.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class Rigidbody2D;

// One record per colliding pair of colliders.
struct Collision2D
{
    enum ContactMode : int32_t
    {
        kNone = 0,
        kEnter = 1,
        kExit = 2,
        kEnterExit = 3,
        kStay = 4,
        kRecreating = 5,
    };

    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    Collider2D* collider = nullptr;      // fixture A's
    Collider2D* otherCollider = nullptr; // fixture B's
    int32_t contactPointCount = 0;
    int32_t contactCount = 0;
    // From fixture A towards fixture B, as b2WorldManifold.
    Vector2f normal = Vector2f(0, 0);
    Vector2f points[2] = {Vector2f(0, 0), Vector2f(0, 0)};
    float separations[2] = {0, 0};
    Vector2f relativeVelocity = Vector2f(0, 0);
    ContactMode contactMode = kNone;
    bool flipped = false;
    bool isTrigger = false;
    bool reported = false;
    bool enabled = true;
};

class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Before a collider's fixtures go: every live record of it takes `mode`, and its reports being
    // delivered are neutralised.
    void SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode);
    // Erases the records of a collider being destroyed (outside a report pass; inside one its
    // records are neutralised and go at the end of the pass).
    void ForgetCollider(Collider2D* collider);
    void ReportCollisions();

    // A contact kept disabled for its life; the end event and the world's destruction clear it.
    void SetContactPersistentlyDisabled(b2Contact* contact) { m_PersistentlyDisabled.insert(contact); }
    bool IsContactPersistentlyDisabled(b2Contact* contact) const { return m_PersistentlyDisabled.count(contact) != 0; }
    void ClearPersistentlyDisabledContacts() { m_PersistentlyDisabled.clear(); }

    typedef std::unordered_map<Collider2D::ColliderPair, Collision2D, Collider2D::ColliderPairHashFunctor> CollisionMap;
    const CollisionMap& GetCollisions() const { return m_Collisions; }

private:
    void InitializeRecord(Collision2D& record, b2Contact* contact, bool continuing);

    CollisionMap m_Collisions;
    std::vector<Collision2D> m_Reports;
    std::unordered_set<b2Contact*> m_PersistentlyDisabled;
    bool m_Reporting = false;
};

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
