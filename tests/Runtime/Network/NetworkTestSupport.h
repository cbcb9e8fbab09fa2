#pragma once
// The network tests' world: the object model with the time, input and network managers and a
// listener component that records every network notification it receives; a virtual process
// clock; and a pump that runs one manager's NetworkUpdate and files what the listener heard under
// that manager; stand-ins of the physics module's and the animation provider's state calls.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nettest
{
// Records "<message>" or "<message>(<int>)" for the nine network notifications.
class NetworkListener : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(NetworkListener, Korvo::Component, 33)
public:
    NetworkListener(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass();
};
void RegisterClass_NetworkListener();

// What the listeners heard since the last call, in order.
std::vector<std::string> TakeNotifications();
// Called for every notification after it is recorded (null: nothing).
void SetNotificationHook(void (*hook)(const std::string& notification));

void InitializeNetworkTestWorld();

// A fresh manager (reset as loading does) and one listening game object.
class NetworkWorld
{
public:
    NetworkWorld();
    ~NetworkWorld();
    NetworkManager* NewManager();
    // Advances the clock by ms, then runs every manager's update in creation order.
    void Frame(int ms = 10);
    // Frames until the condition holds or ms of fake time passed; whether it held.
    template <class Condition>
    bool RunUntil(Condition condition, int ms = 2000)
    {
        for (int elapsed = 0; elapsed <= ms; elapsed += 10)
        {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    void RunFor(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
            Frame();
    }
    std::vector<std::string>& Heard(NetworkManager* manager) { return m_Heard[manager]; }

    VirtualTimeFixture time{false};

private:
    // With their instance IDs: a test may destroy one.
    std::vector<std::pair<NetworkManager*, int>> m_Managers;
    std::map<NetworkManager*, std::vector<std::string>> m_Heard;
    Korvo::GameObject* m_Listener = nullptr;
};
// The physics module's rigid-body state calls: the state each body holds.
struct HeldBodies : IPhysics
{
    std::map<const Rigidbody*, RigidBodyState> states;
    void GetRigidBodyState(Rigidbody& body, RigidBodyState& out) override { out = states[&body]; }
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override { states[&body] = state; }
};

// The animation-state provider: the same states for every animation (three to begin with).
struct HeldAnimationStates : IAnimationStateNetworkProvider
{
    std::vector<AnimationStateForNetwork> states = std::vector<AnimationStateForNetwork>(3);
    int GetNetworkAnimationStateCount(Animation&) override { return int(states.size()); }
    void GetNetworkAnimationState(Animation&, AnimationStateForNetwork* out, int count) override
    {
        std::copy(states.begin(), states.begin() + count, out);
    }
    void SetNetworkAnimationState(Animation&, const AnimationStateForNetwork* in, int count) override
    {
        states.assign(in, in + count);
    }
};
} // namespace nettest
