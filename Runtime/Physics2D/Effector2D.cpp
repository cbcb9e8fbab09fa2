#include "Runtime/Physics2D/Effector2D.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"

KORVO_IMPLEMENT_CLASS(Effector2D, true)

// A collider of the object lets go of its effector on the component's removal (its handler of
// kDidRemoveComponent); when the whole object goes, the collider goes with it.
Effector2D::~Effector2D() = default;

void Effector2D::AddToManager()
{
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager() { m_ListNode.RemoveFromList(); }

namespace
{
Effector2D::EffectorContact MakeContact(b2Contact* contact, bool sideA)
{
    b2Fixture* fixture = sideA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* other = sideA ? contact->GetFixtureB() : contact->GetFixtureA();
    Effector2D::EffectorContact record;
    record.collider = box2d::GetUserData<Collider2D>(fixture);
    record.body = record.collider != nullptr ? record.collider->GetAttachedBody() : fixture->GetBody();
    record.fixture = fixture;
    record.childIndex = sideA ? contact->GetChildIndexA() : contact->GetChildIndexB();
    record.otherCollider = box2d::GetUserData<Collider2D>(other);
    record.otherBody = record.otherCollider != nullptr ? record.otherCollider->GetAttachedBody() : other->GetBody();
    record.otherFixture = other;
    record.otherChildIndex = sideA ? contact->GetChildIndexB() : contact->GetChildIndexA();
    record.contact = contact;
    record.isFixtureA = sideA;
    return record;
}

Collider2D* SideCollider(b2Contact* contact, bool sideA)
{
    return box2d::GetUserData<Collider2D>(sideA ? contact->GetFixtureA() : contact->GetFixtureB());
}
} // namespace

void Effector2D::ProcessBeginContact(b2Contact* contact, bool sideA)
{
    Collider2D* collider = SideCollider(contact, sideA);
    if (collider == nullptr || !collider->GetUsedByEffector() || collider->GetEffector() == nullptr)
        return;
    Effector2D& effector = *collider->GetEffector();
    const EffectorContact record = MakeContact(contact, sideA);
    if (effector.TracksContacts())
        effector.m_Contacts.push_back(record);
    if (effector.GetEnabled())
        effector.OnBeginContact(record);
}

void Effector2D::BeginContact(b2Contact* contact)
{
    ProcessBeginContact(contact, true);
    ProcessBeginContact(contact, false);
}

void Effector2D::PreSolveContact(b2Contact* contact)
{
    for (bool sideA : {true, false})
    {
        Collider2D* collider = SideCollider(contact, sideA);
        if (collider == nullptr || !collider->GetUsedByEffector() || collider->GetEffector() == nullptr)
            continue;
        if (collider->GetEffector()->GetEnabled())
            collider->GetEffector()->OnPreSolveContact(MakeContact(contact, sideA));
    }
}

void Effector2D::ProcessEndContact(b2Contact* contact, Collider2D* collider)
{
    if (collider == nullptr || collider->GetEffector() == nullptr)
        return;
    std::vector<EffectorContact>& contacts = collider->GetEffector()->m_Contacts;
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        if (contacts[i].contact != contact)
            continue;
        contacts[i] = contacts.back();
        contacts.pop_back();
        return;
    }
}

void Effector2D::EndContact(b2Contact* contact)
{
    ProcessEndContact(contact, SideCollider(contact, true));
    ProcessEndContact(contact, SideCollider(contact, false));
}

bool Effector2D::ProcessCheckEffectorColliderMask(const Collider2D* x, const Collider2D* y)
{
    if (!x->GetUsedByEffector())
        return true;
    const Effector2D* effector = x->GetEffector();
    if (effector == nullptr || effector->RejectsMaskedContacts())
        return false;
    Korvo::GameObject* go = y->GetGameObjectPtr();
    if (go == nullptr || (effector->GetColliderMask() & (1u << (unsigned(go->GetLayer()) & 31))) == 0)
        return false;
    const b2Body* body = y->GetAttachedBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}

bool Effector2D::CheckEffectorColliderMask(const Collider2D* a, const Collider2D* b)
{
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    return ProcessCheckEffectorColliderMask(a, b) && ProcessCheckEffectorColliderMask(b, a);
}
