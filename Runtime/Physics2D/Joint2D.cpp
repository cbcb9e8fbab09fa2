#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/Physics2D/Physics2DManager.h"

KORVO_IMPLEMENT_CLASS(Joint2D, true)

Joint2D::~Joint2D() { Cleanup(false); }

void Joint2D::Cleanup(bool)
{
    if (m_Joint == nullptr)
        return;
    b2Joint* joint = m_Joint;
    m_Joint = nullptr;
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyJoint(joint);
}

void Joint2D::ReCreate(bool worldNotPlaying)
{
    Cleanup(worldNotPlaying);
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && GetEnabled())
        Create();
}

void Joint2D::SetJoint(b2Joint* joint)
{
    m_Joint = joint;
    if (joint != nullptr)
        joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (timeStep < 0.0001f || m_Joint == nullptr)
        return Vector2f(0, 0);
    const b2Vec2 force = m_Joint->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (timeStep < 0.0001f || m_Joint == nullptr)
        return 0;
    return m_Joint->GetReactionTorque(1.0f / timeStep);
}

void Joint2D::AddToManager()
{
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddJoint(*this);
    Create();
}

void Joint2D::RemoveFromManager()
{
    m_ListNode.RemoveFromList();
    Cleanup(false);
}
