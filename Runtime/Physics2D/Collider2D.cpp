#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(Collider2D, true, &Collider2D::InitializeClass, nullptr, &Collider2D::CleanupClass)

namespace
{
// Change flags of kTransformChanged.
constexpr int kPlacementChangeFlags = 1 | 2 | 8; // position, rotation, scale
constexpr int kParentChangeFlag = 0x20;

Collider2D& ColliderOf(void* receiver) { return *static_cast<Collider2D*>(static_cast<Object*>(receiver)); }

void OnTransformChanged(void* receiver, int, MessageData& data) { ColliderOf(receiver).TransformChanged(int(data.data)); }
void OnLayerChanged(void* receiver, int, MessageData&) { ColliderOf(receiver).RecalculateContacts(); }
void OnDidAddComponent(void* receiver, int, MessageData& data)
{
    if (Effector2D* effector = dynamic_cast<Effector2D*>(data.GetObject<Object>()))
        ColliderOf(receiver).SetEffector(effector);
}
void OnDidRemoveComponent(void* receiver, int, MessageData& data)
{
    Collider2D& collider = ColliderOf(receiver);
    if (collider.GetEffector() != nullptr && dynamic_cast<Effector2D*>(data.GetObject<Object>()) != nullptr)
        collider.SetEffector(nullptr);
}

// A rigidbody the collider's fixtures may hang on: not `ignore`, on an active object, with a body.
Rigidbody2D* UsableRigidbody(const Korvo::GameObject* go, const Rigidbody2D* ignore)
{
    Rigidbody2D* body = go != nullptr ? go->QueryComponent<Rigidbody2D>() : nullptr;
    if (body == nullptr || body == ignore || !go->IsActive() || body->GetBody() == nullptr)
        return nullptr;
    return body;
}
// The local scale of the transform of the body's rigidbody; one without a rigidbody.
Vector3f BodyScale(b2Body* body)
{
    Rigidbody2D* rigidbody = body != nullptr ? box2d::GetUserData<Rigidbody2D>(body) : nullptr;
    Korvo::GameObject* go = rigidbody != nullptr ? rigidbody->GetGameObjectPtr() : nullptr;
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalScale() : Vector3f(1, 1, 1);
}
} // namespace

Collider2D::Collider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Collider2D::~Collider2D()
{
    Cleanup(false);
    // A collider made later at this address starts with no pairs of this one.
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->ForgetCollider(this);
}

void Collider2D::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnLayerChanged, kMessageParameterNone);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponent,
                                              Korvo::Component::GetClassIDStatic());
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidRemoveComponent, &OnDidRemoveComponent,
                                              Korvo::Component::GetClassIDStatic());
}

Collider2D::ColliderPair::ColliderPair(Collider2D* a, Collider2D* b)
{
    const bool swap = a != nullptr && b != nullptr && b->GetInstanceID() < a->GetInstanceID();
    first = swap ? b : a;
    second = swap ? a : b;
    firstID = first != nullptr ? first->GetInstanceID() : 0;
    secondID = second != nullptr ? second->GetInstanceID() : 0;
}

size_t Collider2D::ColliderPairHashFunctor::operator()(const ColliderPair& pair) const
{
    const uint32_t a = uint32_t(pair.firstID);
    const uint32_t b = uint32_t(pair.secondID);
    uint64_t h = (uint64_t(a) << 32 | b) * 0x9E3779B97F4A7C15ull;
    return size_t(h ^ (h >> 29));
}

Transform* Collider2D::GetTransformPtr() const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

void Collider2D::Create(Rigidbody2D*) {}

b2Fixture* Collider2D::AddFixture(b2Body* body, b2FixtureDef& def)
{
    if (!m_Fixtures.empty() && m_Fixtures.front()->GetBody() != body)
        return nullptr; // every fixture stays on one body
    box2d::SetUserData(def, this);
    def.restitutionThreshold = b2_velocityThreshold;
    b2PolygonShape polygon;
    if (def.shape != nullptr && def.shape->GetType() == b2Shape::e_polygon)
    {
        polygon = *static_cast<const b2PolygonShape*>(def.shape);
        polygon.m_radius = b2_polygonRadius;
        def.shape = &polygon;
    }
    b2Fixture* fixture = body->CreateFixture(&def);
    m_Fixtures.push_back(fixture);
    return fixture;
}

void Collider2D::DestroyFixtures()
{
    if (m_Fixtures.empty())
        return;
    b2Body* body = m_Fixtures.front()->GetBody();
    if (GetPhysicsWorld2D() != nullptr)
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture); // one by one: the final mass state is the same
    m_Fixtures.clear();
}

void Collider2D::Cleanup(bool keepContacts)
{
    if (!m_Fixtures.empty())
    {
        if (Physics2DManager* manager = GetPhysics2DManagerPtr())
            manager->SetColliderCollisions(this, keepContacts ? Collision2D::kRecreating : Collision2D::kNone);
        b2Body* body = m_Fixtures.front()->GetBody();
        Rigidbody2D* rigidbody =
            body->GetType() != b2_staticBody ? box2d::GetUserData<Rigidbody2D>(body) : nullptr;
        DestroyFixtures();
        if (rigidbody != nullptr)
            rigidbody->ResetMassData();
        if (b2World* world = GetPhysicsWorld2D(); world != nullptr && !IsWorldPlaying())
            box2d::FlushPendingPairs(*world);
    }
    m_ColliderMatrix.SetIdentity();
}

void Collider2D::RecreateCollider(bool keepContacts, Rigidbody2D* ignore)
{
    WakeAllBodyContacts();
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
    {
        Cleanup(false);
        return;
    }
    Cleanup(GetEnabled() && keepContacts);
    if (!GetEnabled())
        return;
    Create(ignore);
    b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return;
    b2Body* placedOn = nullptr;
    CalculateColliderTransformation(&placedOn, m_ColliderMatrix, ignore);
    m_ColliderScale = BodyScale(body);
    if (Rigidbody2D* rigidbody = body->GetType() != b2_staticBody ? box2d::GetUserData<Rigidbody2D>(body) : nullptr)
        rigidbody->UpdateConstraints(false); // the library reset the mass data as fixtures were added
}

void Collider2D::WakeAllBodyContacts()
{
    b2Body* body = GetAttachedBody();
    CollisionListener2D* listener = GetCollisionListener2D();
    if (body == nullptr)
        return;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (listener != nullptr && listener->IsContactPersistentlyDisabled(edge->contact))
            continue;
        for (b2Body* other : {edge->contact->GetFixtureA()->GetBody(), edge->contact->GetFixtureB()->GetBody()})
            if (!other->IsAwake())
                other->SetAwake(true); // also zeroes its sleep time
    }
}

b2Body* Collider2D::GetAttachedBody() const { return m_Fixtures.empty() ? nullptr : m_Fixtures.front()->GetBody(); }

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (b2Body* body = GetAttachedBody(); body != nullptr && body->GetType() != b2_staticBody)
        return box2d::GetUserData<Rigidbody2D>(body);
    if (!search)
        return nullptr;
    for (Transform* transform = GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
        if (Korvo::GameObject* go = transform->GetGameObjectPtr())
            if (Rigidbody2D* body = go->QueryComponent<Rigidbody2D>())
                return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* ignore) const
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        *body = GetPhysicsGroundBody2D();
        return;
    }
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
    if (Rigidbody2D* own = UsableRigidbody(GetGameObjectPtr(), ignore))
    {
        Matrix4x4f untwist;
        untwist.SetTR(Vector3f(0, 0, 0), RotationAboutZ(-TwistAboutZ(transform->GetRotation())));
        MultiplyMatrices4x4(&untwist, &localToWorld, &matrix);
        *body = own->GetBody();
        return;
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* rigidbody = UsableRigidbody(parent->GetGameObjectPtr(), ignore);
        if (rigidbody == nullptr)
            continue;
        const Quaternionf untwistRotation = RotationAboutZ(-TwistAboutZ(parent->GetRotation()));
        Matrix4x4f untwist;
        untwist.SetTR(-RotateVectorByQuat(untwistRotation, parent->GetPosition()), untwistRotation);
        MultiplyMatrices4x4(&untwist, &localToWorld, &matrix);
        *body = rigidbody->GetBody();
        return;
    }
    matrix = localToWorld;
    *body = GetPhysicsGroundBody2D();
}

void Collider2D::TransformChanged(int flags)
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessageEnabled()))
        return;
    if ((flags & kParentChangeFlag) != 0)
    {
        b2Body* attached = GetAttachedBody();
        Rigidbody2D* current = attached != nullptr && attached->GetType() != b2_staticBody
                                   ? box2d::GetUserData<Rigidbody2D>(attached)
                                   : nullptr;
        if (current != Rigidbody2D::FindRigidbody(GetGameObjectPtr(), nullptr))
        {
            RecreateCollider(true, nullptr);
            return;
        }
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, nullptr);
    const Vector3f scale = BodyScale(body);
    if (SqrMagnitude(scale - m_ColliderScale) <= 0.00001f * 0.00001f &&
        CompareApproximately(matrix, m_ColliderMatrix, 0.00001f))
        return;
    if ((flags & kPlacementChangeFlags) != 0)
        RecreateCollider(true, nullptr);
}

void Collider2D::RecalculateContacts()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    if (b2Body* body = GetAttachedBody())
        body->SetAwake(true);
}
