#pragma once
// A scripted stand-in for the kit's report side, for unit tests of reports and messages: it sits
// between a scene and its event callback, records every report the callback is given (the real
// kit's and its own), and injects scripted contact and trigger pairs with their points, delivered
// as the kit delivers them, one contact header per pair and the triggers together.

#include "Platform/PhysX/PxPhysics.h"

#include <vector>

class ScriptedPhysicsKit : public physx::PxSimulationEventCallback
{
public:
    struct Contact
    {
        physx::PxContactPairHeader header;
        physx::PxContactPair pair;
    };

    // Takes the scene's callback place; the destructor gives it back.
    explicit ScriptedPhysicsKit(physx::PxScene& scene) : m_Scene(scene), m_Target(scene.getSimulationEventCallback())
    {
        scene.setSimulationEventCallback(this);
    }
    ~ScriptedPhysicsKit() override { m_Scene.setSimulationEventCallback(m_Target); }

    // Scripted pairs, delivered by Deliver.
    void AddContact(physx::PxShape* a, physx::PxShape* b, physx::PxU32 events,
                    std::vector<physx::PxContactPairPoint> points = {})
    {
        Contact c;
        c.header.actors[0] = a != nullptr ? a->getActor() : nullptr;
        c.header.actors[1] = b != nullptr ? b->getActor() : nullptr;
        c.pair.shapes[0] = a;
        c.pair.shapes[1] = b;
        c.pair.events = events;
        c.pair.points = std::move(points);
        m_ScriptedContacts.push_back(std::move(c));
    }
    void AddTrigger(physx::PxShape* trigger, physx::PxShape* other, physx::PxU32 status, physx::PxU32 flags = 0)
    {
        physx::PxTriggerPair t;
        t.triggerShape = trigger;
        t.otherShape = other;
        t.status = status;
        t.flags = flags;
        m_ScriptedTriggers.push_back(t);
    }
    // Hands the scripted pairs to the callback as the kit's fetch would, then forgets them.
    void Deliver()
    {
        for (Contact& c : m_ScriptedContacts)
            onContact(c.header, &c.pair, 1);
        if (!m_ScriptedTriggers.empty())
            onTrigger(m_ScriptedTriggers.data(), physx::PxU32(m_ScriptedTriggers.size()));
        m_ScriptedContacts.clear();
        m_ScriptedTriggers.clear();
    }

    // What the callback was given, in order.
    const std::vector<Contact>& Contacts() const { return m_Contacts; }
    const std::vector<physx::PxTriggerPair>& Triggers() const { return m_Triggers; }
    void Clear()
    {
        m_Contacts.clear();
        m_Triggers.clear();
    }

    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override
    {
        if (m_Target)
            m_Target->onConstraintBreak(constraints, count);
    }
    void onWake(physx::PxRigidActor** actors, physx::PxU32 count) override
    {
        if (m_Target)
            m_Target->onWake(actors, count);
    }
    void onSleep(physx::PxRigidActor** actors, physx::PxU32 count) override
    {
        if (m_Target)
            m_Target->onSleep(actors, count);
    }
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 count) override
    {
        for (physx::PxU32 i = 0; i < count; ++i)
            m_Contacts.push_back({header, pairs[i]});
        if (m_Target)
            m_Target->onContact(header, pairs, count);
    }
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override
    {
        m_Triggers.insert(m_Triggers.end(), pairs, pairs + count);
        if (m_Target)
            m_Target->onTrigger(pairs, count);
    }

private:
    physx::PxScene& m_Scene;
    physx::PxSimulationEventCallback* m_Target;
    std::vector<Contact> m_ScriptedContacts;
    std::vector<physx::PxTriggerPair> m_ScriptedTriggers;
    std::vector<Contact> m_Contacts;
    std::vector<physx::PxTriggerPair> m_Triggers;
};
