// The physics manager's contact, trigger and joint-break reports: recorded inside the kit's fetch,
// sent as messages after the write-back.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <cstring>

using namespace physx;

namespace
{
constexpr PxU32 kRemovedShapes = PxContactPairFlag::eREMOVED_SHAPE_0 | PxContactPairFlag::eREMOVED_SHAPE_1;

Vector3f ToVector(const PxVec3& v) { return Vector3f(v.x, v.y, v.z); }

Vector3f LinearVelocity(const PxRigidActor* actor)
{
    if (actor == nullptr || actor->getType() != PxActorType::eRIGID_DYNAMIC)
        return Vector3f(0, 0, 0);
    return ToVector(static_cast<const PxRigidDynamic*>(actor)->getLinearVelocity());
}

class ImmediateDestructionOff
{
public:
    explicit ImmediateDestructionOff(bool off) { SetDisableImmediateDestruction(off); }
    ~ImmediateDestructionOff() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous = GetDisableImmediateDestruction();
};

void Send(Korvo::Component& receiver, const MessageIdentifier& message, Object* argument)
{
    MessageData data = MessageData::FromObject(argument, message.parameterClassID);
    receiver.SendMessageAny(message, data);
}

bool WantsTriggerStay(const Korvo::Component* c)
{
    return c != nullptr && c->GetGameObjectPtr() != nullptr &&
           (c->GetGameObject().GetSupportedMessages() & kHasOnTriggerStay) != 0;
}

// The body of a collider, or the collider itself.
Korvo::Component* BodyOrCollider(Collider* collider)
{
    if (Rigidbody* body = collider->GetRigidbody())
        return body;
    return collider;
}
} // namespace

CollisionForReceiver CollisionForCurrentSide(const Collision& c)
{
    CollisionForReceiver out;
    const bool side1 = c.side;
    out.impulse = c.impulse;
    out.relativeVelocity = side1 ? c.relativeVelocity : -c.relativeVelocity;
    out.rigidbody = side1 ? c.rigidbody0 : c.rigidbody1;
    out.collider = side1 ? c.collider0 : c.collider1;
    auto id = [](const Collider* collider) { return collider != nullptr ? collider->GetInstanceID() : 0; };
    out.contacts.reserve(c.contacts.size());
    for (const ContactPoint& p : c.contacts)
    {
        CollisionForReceiver::Point q;
        q.point = p.point;
        q.normal = side1 ? -p.normal : p.normal;
        q.thisColliderID = id(side1 ? p.collider1 : p.collider0);
        q.otherColliderID = id(side1 ? p.collider0 : p.collider1);
        out.contacts.push_back(q);
    }
    return out;
}

void PhysicsManager::onContact(const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count)
{
    m_ContactReportCount += count;
    if (header.actors[0] == nullptr || header.actors[1] == nullptr)
        return;
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxContactPair& pair = pairs[i];
        if ((pair.flags & kRemovedShapes) != 0 || pair.shapes[0] == nullptr || pair.shapes[1] == nullptr)
            continue;
        Collision c;
        c.collider0 = static_cast<Collider*>(pair.shapes[0]->userData);
        c.collider1 = static_cast<Collider*>(pair.shapes[1]->userData);
        if (c.collider0 == nullptr || c.collider1 == nullptr)
            continue;
        c.events = pair.events;
        c.rigidbody0 = static_cast<Rigidbody*>(header.actors[0]->userData);
        c.rigidbody1 = static_cast<Rigidbody*>(header.actors[1]->userData);
        const std::size_t n = std::min(pair.points.size(), Collision::kMaxContacts);
        c.contacts.reserve(n);
        for (std::size_t p = 0; p < n; ++p)
        {
            const PxContactPairPoint& point = pair.points[p];
            c.contacts.push_back({c.collider0, c.collider1, ToVector(point.position), ToVector(point.normal)});
            c.impulse += ToVector(point.impulse);
        }
        c.relativeVelocity = LinearVelocity(header.actors[0]) - LinearVelocity(header.actors[1]);
        m_RecordedContacts.push_back(std::move(c));
    }
}

void PhysicsManager::onTrigger(PxTriggerPair* pairs, PxU32 count)
{
    m_TriggerReportCount += count;
    for (PxU32 i = 0; i < count; ++i)
    {
        const PxTriggerPair& pair = pairs[i];
        if ((pair.flags & kRemovedShapes) == 0 && pair.triggerShape != nullptr && pair.otherShape != nullptr)
        {
            Collider* trigger = static_cast<Collider*>(pair.triggerShape->userData);
            Collider* other = static_cast<Collider*>(pair.otherShape->userData);
            if (trigger != nullptr && other != nullptr)
                m_RecordedTriggers.push_back({pair.status, trigger, other});
            continue;
        }
        // A removed shape is no longer named by the kit: a live entry matches on the shape still
        // named, and on a collider that no longer holds the key's shape for the removed side.
        auto matches = [&pair](const ShapePair& key, const TriggerStayState& s) {
            if (s.erasePending)
                return false;
            const bool first = pair.triggerShape != nullptr ? key.first == pair.triggerShape
                                                            : (s.trigger == nullptr || s.trigger->GetShape() != key.first);
            const bool second = pair.otherShape != nullptr ? key.second == pair.otherShape
                                                           : (s.other == nullptr || s.other->GetShape() != key.second);
            return first && second;
        };
        bool recorded = false;
        RecordedTrigger record{pair.status, nullptr, nullptr};
        auto mark = [&](std::map<ShapePair, TriggerStayState>& states, std::vector<ShapePair>& erase) {
            for (auto& [key, state] : states)
                if (matches(key, state))
                {
                    state.erasePending = true;
                    erase.push_back(key);
                    record.trigger = state.trigger; // the enter cache's, marked last, wins
                    record.other = state.other;
                    recorded = true;
                }
        };
        mark(m_TriggerStayStates, m_TriggerStayErase);
        mark(m_TriggerEnterCache, m_TriggerEnterErase);
        if (recorded)
            m_RecordedTriggers.push_back(record);
    }
}

void PhysicsManager::onConstraintBreak(PxConstraintInfo* constraints, PxU32 count)
{
    for (PxU32 i = 0; i < count; ++i)
        if (Korvo::JointComponent* joint = static_cast<Korvo::JointComponent*>(constraints[i].externalReference))
            m_BrokenJoints.push_back(joint->GetInstanceID());
}

void PhysicsManager::ProcessRecordedReports()
{
    ImmediateDestructionOff off(true);
    ProcessTriggerEnterExits();
    ProcessTriggerStays();
    ProcessContacts();
    ProcessJointBreaks();
}

void PhysicsManager::ProcessTriggerEnterExits()
{
    std::vector<RecordedTrigger> records;
    records.swap(m_RecordedTriggers);
    for (const RecordedTrigger& r : records)
    {
        if (r.trigger == nullptr || r.other == nullptr || r.trigger->GetShape() == nullptr ||
            r.other->GetShape() == nullptr)
            continue;
        const ShapePair key(r.trigger->GetShape(), r.other->GetShape());
        if (r.status == PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            auto queue = [&key](std::map<ShapePair, TriggerStayState>& states, std::vector<ShapePair>& erase) {
                auto it = states.find(key);
                if (it == states.end() || it->second.erasePending)
                    return;
                it->second.erasePending = true;
                erase.push_back(key);
            };
            queue(m_TriggerStayStates, m_TriggerStayErase);
            queue(m_TriggerEnterCache, m_TriggerEnterErase);
            SendTriggerEvent(*r.trigger, *r.other, kExitTrigger);
        }
        else if (r.status == PxPairFlag::eNOTIFY_TOUCH_FOUND)
        {
            const bool stay = WantsTriggerStay(r.trigger) || WantsTriggerStay(r.other) ||
                              WantsTriggerStay(BodyOrCollider(r.other)) || WantsTriggerStay(BodyOrCollider(r.trigger));
            (stay ? m_TriggerStayStates : m_TriggerEnterCache)[key] = TriggerStayState{false, r.trigger, r.other};
            SendTriggerEvent(*r.trigger, *r.other, kEnterTrigger);
        }
    }
    m_RecordedTriggers.clear();
}

void PhysicsManager::ProcessTriggerStays()
{
    // Handlers may add entries (a new stay receiver), so the keys are taken first.
    std::vector<ShapePair> keys;
    keys.reserve(m_TriggerStayStates.size());
    for (const auto& [key, state] : m_TriggerStayStates)
        if (!state.erasePending)
            keys.push_back(key);
    for (const ShapePair& key : keys)
    {
        auto it = m_TriggerStayStates.find(key);
        if (it == m_TriggerStayStates.end() || it->second.erasePending)
            continue;
        TriggerStayState& state = it->second;
        if (state.trigger != nullptr && state.other != nullptr && state.trigger->GetShape() == key.first &&
            state.other->GetShape() == key.second)
        {
            SendTriggerEvent(*state.trigger, *state.other, kStayTrigger);
            continue;
        }
        state.erasePending = true;
        m_TriggerStayErase.push_back(key);
    }
}

void PhysicsManager::ProcessContacts()
{
    std::vector<Collision> records;
    records.swap(m_RecordedContacts);
    static const MessageIdentifier* const kMessages[3] = {&kEnterContact, &kExitContact, &kStayContact};
    static const PxU32 kEvents[3] = {PxPairFlag::eNOTIFY_TOUCH_FOUND, PxPairFlag::eNOTIFY_TOUCH_LOST,
                                     PxPairFlag::eNOTIFY_TOUCH_PERSISTS};
    for (Collision& c : records)
        for (int m = 0; m < 3; ++m)
        {
            if ((c.events & kEvents[m]) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                c.side = side != 0;
                Rigidbody* body = side == 0 ? c.rigidbody0 : c.rigidbody1;
                Korvo::Component* receiver = body != nullptr ? static_cast<Korvo::Component*>(body)
                                                             : (side == 0 ? c.collider0 : c.collider1);
                if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
                    continue;
                MessageData data = MessageData::FromObject(&c, kMessageParameterCollision);
                receiver->SendMessageAny(*kMessages[m], data);
            }
        }
    m_RecordedContacts.clear();
}

void PhysicsManager::ProcessJointBreaks()
{
    std::vector<int> joints;
    joints.swap(m_BrokenJoints);
    auto resolve = [](int id) { return dynamic_cast<Korvo::JointComponent*>(Object::IDToPointer(id)); };
    for (int id : joints)
    {
        Korvo::JointComponent* joint = resolve(id);
        if (joint == nullptr || joint->GetGameObjectPtr() == nullptr || !joint->GetGameObject().IsActive())
            continue;
        Vector3f linear, angular;
        joint->GetBreakForces(linear, angular);
        const float force = Magnitude(linear);
        std::uint32_t bits;
        std::memcpy(&bits, &force, sizeof bits);
        MessageData data;
        data.type = kMessageParameterFloat;
        data.data = intptr_t(bits);
        joint->GetGameObject().SendMessageAny(kJointBreak, data);
    }
    ImmediateDestructionOff allowed(false);
    for (int id : joints)
        if (Korvo::JointComponent* joint = resolve(id))
            if (joint->GetGameObjectPtr() != nullptr)
                DestroyObjectHighLevel(joint);
}

void PhysicsManager::SendTriggerEvent(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    Send(trigger, message, &other);
    Rigidbody* otherBody = other.GetRigidbody();
    Send(otherBody != nullptr ? static_cast<Korvo::Component&>(*otherBody) : other, message, &trigger);
    otherBody = other.GetRigidbody();
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        Send(other, message, &trigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        Send(*triggerBody, message, &other);
}
