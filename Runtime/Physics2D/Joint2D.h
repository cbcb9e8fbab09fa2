#pragma once
// The base of the 2D joint components: one Box2D joint, whose user data is the component, and the
// break limits the manager checks after each step. No joint class is registered in the game.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2.h"

#include <limits>

class Joint2D : public Behaviour
{
    KORVO_DECLARE_OBJECT(Joint2D, Behaviour, 230)
public:
    Joint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_ListNode(this) {}
    ~Joint2D() override;
    void MainThreadCleanup() override { Cleanup(false); }

    // Builds the Box2D joint; the base has none to build.
    virtual void Create() {}
    // Destroys the Box2D joint.
    virtual void Cleanup(bool);
    void ReCreate(bool worldNotPlaying);

    // The reaction over `timeStep`; zero without a joint or for a step below 0.0001.
    virtual Vector2f GetReactionForce(float timeStep) const;
    virtual float GetReactionTorque(float timeStep) const;

    void AddToManager() override;
    void RemoveFromManager() override;

    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    b2Joint* GetJoint() const { return m_Joint; }
    ListNode<Joint2D>& GetListNode() { return m_ListNode; }

protected:
    // Takes a joint made by a derived class (its user data set to this component).
    void SetJoint(b2Joint* joint);

private:
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    b2Joint* m_Joint = nullptr;
    ListNode<Joint2D> m_ListNode;
};

void RegisterClass_Joint2D();
