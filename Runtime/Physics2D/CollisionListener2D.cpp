#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
Collider2D* ColliderOf(const b2Fixture* fixture) { return box2d::GetUserData<Collider2D>(fixture); }

// Both colliders present, on active objects and enabled.
bool BothSidesLive(const Collider2D* a, const Collider2D* b)
{
    for (const Collider2D* c : {a, b})
        if (c == nullptr || c->GetGameObjectPtr() == nullptr || !c->GetGameObjectPtr()->IsActive() || !c->GetEnabled())
            return false;
    return true;
}

// Velocity of the body at the world point p.
b2Vec2 PointVelocity(const b2Body& body, const b2Vec2& p)
{
    const b2Vec2 r = p - body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * r.y, w * r.x);
}

bool IsAwake(const Rigidbody2D* body) { return body != nullptr && body->GetBody() != nullptr && body->GetBody()->IsAwake(); }
} // namespace

// [SECTION] Contact events

void CollisionListener2D::InitializeRecord(Collision2D& record, b2Contact* contact, bool continuing)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    record.rigidbody = a->GetAttachedRigidbody(false);
    record.otherRigidbody = b->GetAttachedRigidbody(false);
    record.collider = a;
    record.otherCollider = b;
    record.contactCount = 1;
    record.contactPointCount = 0;
    record.relativeVelocity = Vector2f(0, 0);
    record.flipped = false;
    record.isTrigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.enabled = contact->IsEnabled();
    record.contactMode = continuing ? Collision2D::kStay : Collision2D::kEnter;
    if (!continuing)
        record.reported = false;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Effector2D::BeginContact(contact);
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto found = m_Collisions.find(Collider2D::ColliderPair(a, b));
    if (found == m_Collisions.end())
    {
        InitializeRecord(m_Collisions[Collider2D::ColliderPair(a, b)], contact, false);
        return;
    }
    Collision2D& record = found->second;
    record.enabled = contact->IsEnabled();
    switch (record.contactMode)
    {
    case Collision2D::kEnter:
    case Collision2D::kStay:
        record.contactCount++;
        return;
    case Collision2D::kRecreating:
        InitializeRecord(record, contact, true);
        return;
    default:
        InitializeRecord(record, contact, false);
        return;
    }
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Effector2D::EndContact(contact);
    m_PersistentlyDisabled.erase(contact);
    contact->SetEnabled(true);
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    auto found = m_Collisions.find(Collider2D::ColliderPair(a, b));
    if (a == nullptr || b == nullptr || found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    if (--record.contactCount > 0)
        return;
    if (!BothSidesLive(a, b))
        record.contactMode = Collision2D::kNone;
    else if (record.contactMode != Collision2D::kNone && record.contactMode != Collision2D::kRecreating)
        record.contactMode = record.reported ? Collision2D::kExit : Collision2D::kEnterExit;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (m_PersistentlyDisabled.count(contact) != 0)
        contact->SetEnabled(false);
    else
        Effector2D::PreSolveContact(contact);
    auto found = a != nullptr && b != nullptr ? m_Collisions.find(Collider2D::ColliderPair(a, b)) : m_Collisions.end();
    if (found == m_Collisions.end())
        return;
    Collision2D& record = found->second;
    record.enabled = contact->IsEnabled();
    if (record.contactMode != Collision2D::kEnter && record.contactMode != Collision2D::kStay &&
        record.contactMode != Collision2D::kRecreating)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record.contactPointCount = manifold->pointCount;
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2WorldManifold world;
    world.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                     fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    record.normal = Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < 2; ++i)
    {
        record.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record.separations[i] = world.separations[i];
    }
    // Each side's body: its rigidbody's, else the ground body the collider hangs on.
    const b2Vec2 p = world.points[0];
    const b2Vec2 v = PointVelocity(*fixtureB->GetBody(), p) - PointVelocity(*fixtureA->GetBody(), p);
    record.relativeVelocity = Vector2f(v.x, v.y);
}

void CollisionListener2D::SetColliderCollisions(Collider2D* collider, Collision2D::ContactMode mode)
{
    for (auto& [pair, record] : m_Collisions)
        if (record.contactMode != Collision2D::kNone && (pair.first == collider || pair.second == collider))
            record.contactMode = mode;
    for (Collision2D& report : m_Reports)
        if (report.collider == collider || report.otherCollider == collider)
            report.contactMode = Collision2D::kNone;
}

void CollisionListener2D::ForgetCollider(Collider2D* collider)
{
    SetColliderCollisions(collider, Collision2D::kNone);
    if (!m_Reporting)
        std::erase_if(m_Collisions, [collider](const auto& entry) { return entry.first.Contains(collider); });
}

// [SECTION] Reporting

void CollisionListener2D::ReportCollisions()
{
    m_Reports.clear();
    for (auto it = m_Collisions.begin(); it != m_Collisions.end();)
    {
        Collision2D& record = it->second;
        switch (record.contactMode)
        {
        case Collision2D::kEnter:
            record.reported = true;
            m_Reports.push_back(record);
            record.contactMode = Collision2D::kStay;
            ++it;
            break;
        case Collision2D::kExit:
            m_Reports.push_back(record);
            it = m_Collisions.erase(it);
            break;
        case Collision2D::kEnterExit:
            m_Reports.push_back(record);
            m_Reports.back().contactMode = Collision2D::kEnter;
            record.contactMode = Collision2D::kExit;
            m_Reports.push_back(record);
            it = m_Collisions.erase(it);
            break;
        case Collision2D::kStay:
            record.reported = true;
            if (IsAwake(record.rigidbody) || IsAwake(record.otherRigidbody))
                m_Reports.push_back(record);
            ++it;
            break;
        case Collision2D::kRecreating:
            record.contactMode = Collision2D::kExit;
            m_Reports.push_back(record);
            it = m_Collisions.erase(it);
            break;
        default:
            it = m_Collisions.erase(it);
            break;
        }
    }

    m_Reporting = true;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    // Indexed: receivers may neutralise reports (SetColliderCollisions) but never add any.
    for (size_t i = 0; i < m_Reports.size(); ++i)
    {
        Collision2D& report = m_Reports[i];
        if (report.contactMode == Collision2D::kNone)
            continue;
        const bool enter = report.contactMode == Collision2D::kEnter;
        const bool exit = report.contactMode == Collision2D::kExit;
        const MessageIdentifier& message =
            report.isTrigger ? (enter ? kTriggerEnter2D : exit ? kTriggerExit2D : kTriggerStay2D)
                             : (enter ? kCollisionEnter2D : exit ? kCollisionExit2D : kCollisionStay2D);
        Korvo::Component* receivers[4] = {report.rigidbody, report.collider, report.otherRigidbody,
                                          report.otherCollider};
        if (report.rigidbody != nullptr && report.rigidbody->GetGameObjectPtr() == report.collider->GetGameObjectPtr())
            receivers[1] = nullptr;
        if (report.otherRigidbody != nullptr &&
            report.otherRigidbody->GetGameObjectPtr() == report.otherCollider->GetGameObjectPtr())
            receivers[3] = nullptr;
        for (int r = 0; r < 4; ++r)
        {
            if (receivers[r] != nullptr)
            {
                MessageData data;
                if (report.isTrigger)
                    data = MessageData::FromObject(r < 2 ? report.otherCollider : report.collider,
                                                   Collider2D::kClassID);
                else
                {
                    report.flipped = r < 2;
                    data = MessageData::FromObject(&report, kMessageParameterCollision2D);
                }
                receivers[r]->SendMessageAny(message, data);
            }
            if (r < 3 && changeStops &&
                (report.contactMode == Collision2D::kNone || report.contactMode == Collision2D::kRecreating))
                break;
        }
    }
    m_Reports.clear();
    m_Reporting = false;
}

// [SECTION] Filter

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr)
        return true;
    if (!a->GetEnabled() || !b->GetEnabled())
        return false;
    const auto masked = [](const Collider2D* c) {
        return c->GetUsedByEffector() && c->GetEffector() != nullptr && c->GetEffector()->GetUseColliderMask();
    };
    if (masked(a) || masked(b))
    {
        if (!Effector2D::CheckEffectorColliderMask(a, b))
            return false;
    }
    else if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        Korvo::GameObject* goA = a->GetGameObjectPtr();
        Korvo::GameObject* goB = b->GetGameObjectPtr();
        if (goA != nullptr && goB != nullptr && settings->GetIgnoreLayerCollision(goA->GetLayer(), goB->GetLayer()))
            return false;
    }
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
