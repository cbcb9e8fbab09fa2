#pragma once
// Delivers one state machine message to every behaviour registered for one state (or one state
// machine) of one layer: the script method of the message's slot (21-27 of each behaviour's method
// cache) on each enabled behaviour, in the order of the sender's description. The sender (the
// animator controller playable) owns the behaviours and says which belong to which state. Main
// thread only.

#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/arkimo/statemachine/AnimationPlayable.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class ScriptingArguments;
class ViroZizuvadez;
class AnimatorControllerPlayable;

struct StateKey
{
    uint32_t id = 0;   // a state's full path hash, or a state machine's path hash
    int32_t layer = 0;

    bool operator<(const StateKey& other) const
    {
        return id != other.id ? id < other.id : layer < other.layer;
    }
    bool operator==(const StateKey& other) const { return id == other.id && layer == other.layer; }
};

struct StateRange
{
    uint32_t first = 0;
    uint32_t count = 0;
};

// Ranges sorted by key (searched by lower bound); each range names positions of the index array,
// whose entries are positions in the sender's behaviour list.
struct StateMachineBehaviourVectorDescription
{
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    std::vector<uint32_t> m_StateMachineBehaviourIndices;
};

class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
    virtual const std::vector<PPtr<ViroZizuvadez>>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
};

// Registers the seven message methods with the script method cache (slots 21-27), before the first
// cache is built: a state message takes (animator, state info, layer), a state machine message
// (animator, path hash); either may take the controller playable as one more parameter.
void RegisterStateMachineBehaviourMethods();

class StateMachineBehaviourPlayer : public arkimo::statemachine::StateMachineBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(IStateMachineBehaviourSender* sender) : m_Sender(sender) {}

    void SetOwner(Object* owner) { m_Owner = owner; }
    // The controller playable's script object, passed to methods that take one parameter more.
    void SetPlayableScriptObject(ScriptingObject* playable) { m_Playable = playable; }

    bool FireStateBehaviour(const AnimatorStateInfo& info, int layer, arkimo::statemachine::StateMachineMessage message);
    bool FireStateMachineBehaviour(int stateMachinePathHash, int layer, arkimo::statemachine::StateMachineMessage message);

    // The evaluator's face.
    bool IsSenderEnabled() const override { return m_Sender != nullptr && m_Sender->IsInitialized(); }
    bool SenderWantsStateMachineMessages() const override
    {
        return IsSenderEnabled() && m_Sender->HasStateMachineBehaviour();
    }
    void FireStateMachineBehaviour(uint32_t stateMachineFullPathID, int32_t layerIndex,
                                   arkimo::statemachine::StateMachineMessage message) override
    {
        FireStateMachineBehaviour(int(stateMachineFullPathID), layerIndex, message);
    }

    StateRange FindStateBehavioursRange(const StateKey& key) const;

    // The script method slot of a single message; -1 for anything else.
    static int MessageSlot(arkimo::statemachine::StateMachineMessage message);

private:
    typedef void (*AddBaseArguments)(ScriptingArguments& arguments, const void* context);
    bool FireBehaviour(const StateKey& key, AddBaseArguments addBase, const void* context, int baseCount,
                       arkimo::statemachine::StateMachineMessage message);

    IStateMachineBehaviourSender* m_Sender;
    Object* m_Owner = nullptr;
    ScriptingObject* m_Playable = nullptr;
};
