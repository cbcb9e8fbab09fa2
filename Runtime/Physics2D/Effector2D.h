#pragma once
// The base of the components that act on what touches the colliders of their own game object
// (class 248): they take part in contact filtering through their collider mask, see the begin,
// pre-solve and end events of those contacts inside the step, and may keep the begun contacts for
// their per-step update. No effector class is registered in the game.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/Behaviour.h"

#include <cstdint>
#include <vector>

class Collider2D;

class Effector2D : public Behaviour
{
    KORVO_DECLARE_OBJECT(Effector2D, Behaviour, 248)
public:
    // One contact of an effector-side collider, seen from that side.
    struct EffectorContact
    {
        b2Body* body = nullptr;
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        int32_t childIndex = 0;
        b2Body* otherBody = nullptr;
        Collider2D* otherCollider = nullptr;
        b2Fixture* otherFixture = nullptr;
        int32_t otherChildIndex = 0;
        b2Contact* contact = nullptr;
        bool isFixtureA = false;
    };

    Effector2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_ListNode(this) {}
    ~Effector2D() override;

    virtual void OnBeginContact(const EffectorContact&) {}
    // May disable the contact for this step.
    virtual void OnPreSolveContact(const EffectorContact&) {}
    virtual void OnFixedUpdate(float) {}
    virtual bool TracksContacts() const { return false; }
    virtual bool RejectsMaskedContacts() const { return false; }

    void AddToManager() override;
    void RemoveFromManager() override;

    // The listener's hooks, run inside the world step.
    static void BeginContact(b2Contact* contact);
    static void PreSolveContact(b2Contact* contact);
    static void EndContact(b2Contact* contact);
    // The contact filter's test for colliders used by effectors: both sides accept each other.
    static bool CheckEffectorColliderMask(const Collider2D* a, const Collider2D* b);

    const std::vector<EffectorContact>& GetContacts() const { return m_Contacts; }
    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool use) { m_UseColliderMask = use; }
    uint32_t GetColliderMask() const { return m_ColliderMask; }
    void SetColliderMask(uint32_t mask) { m_ColliderMask = mask; }
    ListNode<Effector2D>& GetListNode() { return m_ListNode; }

private:
    static void ProcessBeginContact(b2Contact* contact, bool sideA);
    static void ProcessEndContact(b2Contact* contact, Collider2D* collider);
    static bool ProcessCheckEffectorColliderMask(const Collider2D* x, const Collider2D* y);

    std::vector<EffectorContact> m_Contacts;
    bool m_UseColliderMask = true;
    uint32_t m_ColliderMask = 0xFFFFFFFFu;
    ListNode<Effector2D> m_ListNode;
};

void RegisterClass_Effector2D();
