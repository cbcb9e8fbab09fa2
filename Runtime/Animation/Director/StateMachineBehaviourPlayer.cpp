#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include <algorithm>

using arkimo::statemachine::StateMachineMessage;

namespace
{
struct StateArguments
{
    ScriptingObject* owner;
    const AnimatorStateInfo* info;
    int layer;
};

struct MachineArguments
{
    ScriptingObject* owner;
    int hash;
};

void AddStateArguments(ScriptingArguments& arguments, const void* context)
{
    const StateArguments& a = *static_cast<const StateArguments*>(context);
    arguments.AddObject(a.owner);
    arguments.AddStruct(const_cast<AnimatorStateInfo*>(a.info));
    arguments.AddInt(a.layer);
}

void AddMachineArguments(ScriptingArguments& arguments, const void* context)
{
    const MachineArguments& a = *static_cast<const MachineArguments*>(context);
    arguments.AddObject(a.owner);
    arguments.AddInt(a.hash);
}

ScriptingObject* ScriptObjectOf(Object* object)
{
    return object != nullptr ? object->GetCachedScriptingObject() : nullptr;
}
}

namespace
{
// The base form or the form with the controller playable; any other method is not cached.
ScriptingMethod ValidateWithCount(ScriptingMethod method, int baseCount)
{
    const int count = scripting_method_get_argument_count(method);
    return count == baseCount || count == baseCount + 1 ? method : ScriptingMethod::Null;
}
ScriptingMethod ValidateStateMethod(ScriptingMethod method, ScriptingClass*, Object*)
{
    return ValidateWithCount(method, 3);
}
ScriptingMethod ValidateStateMachineMethod(ScriptingMethod method, ScriptingClass*, Object*)
{
    return ValidateWithCount(method, 2);
}
}

void RegisterStateMachineBehaviourMethods()
{
    const char* stateNames[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK"};
    for (int i = 0; i < 5; ++i)
        RegisterValidateMethodCallback(kZamoStateEnter + i, &ValidateStateMethod, stateNames[i]);
    RegisterValidateMethodCallback(kZamoStateMachineEnter, &ValidateStateMachineMethod, "OnStateMachineEnter");
    RegisterValidateMethodCallback(kZamoStateMachineExit, &ValidateStateMachineMethod, "OnStateMachineExit");
}

int StateMachineBehaviourPlayer::MessageSlot(StateMachineMessage message)
{
    switch (message)
    {
        case arkimo::statemachine::kStateEnter: return kZamoStateEnter;
        case arkimo::statemachine::kStateExit: return kZamoStateExit;
        case arkimo::statemachine::kStateUpdate: return kZamoStateUpdate;
        case arkimo::statemachine::kStateMove: return kZamoStateMove;
        case arkimo::statemachine::kStateIK: return kZamoStateIK;
        case arkimo::statemachine::kStateMachineEnter: return kZamoStateMachineEnter;
        case arkimo::statemachine::kStateMachineExit: return kZamoStateMachineExit;
        default: return -1;
    }
}

bool StateMachineBehaviourPlayer::FireStateBehaviour(const AnimatorStateInfo& info, int layer, StateMachineMessage message)
{
    const StateArguments arguments{ScriptObjectOf(m_Owner), &info, layer};
    return FireBehaviour(StateKey{uint32_t(info.fullPathHash), layer}, &AddStateArguments, &arguments, 3, message);
}

bool StateMachineBehaviourPlayer::FireStateMachineBehaviour(int stateMachinePathHash, int layer,
                                                            StateMachineMessage message)
{
    const MachineArguments arguments{ScriptObjectOf(m_Owner), stateMachinePathHash};
    return FireBehaviour(StateKey{uint32_t(stateMachinePathHash), layer}, &AddMachineArguments, &arguments, 2,
                         message);
}

StateRange StateMachineBehaviourPlayer::FindStateBehavioursRange(const StateKey& key) const
{
    if (m_Sender == nullptr)
        return StateRange();
    const auto& ranges = m_Sender->GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourRanges;
    auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                  [](const std::pair<StateKey, StateRange>& entry, const StateKey& k) {
                                      return entry.first < k;
                                  });
    return found != ranges.end() && found->first == key ? found->second : StateRange();
}

bool StateMachineBehaviourPlayer::FireBehaviour(const StateKey& key, AddBaseArguments addBase, const void* context,
                                                int baseCount, StateMachineMessage message)
{
    if (m_Sender == nullptr)
        return false;
    const StateRange range = FindStateBehavioursRange(key);
    const int slot = MessageSlot(message);
    bool anyRan = false;
    for (uint32_t p = range.first; p < range.first + range.count; ++p)
    {
        // A behaviour may have torn the controller down: the lists below are gone then.
        if (!m_Sender->IsInitialized())
            break;
        const std::vector<uint32_t>& indices = m_Sender->GetStateMachineBehaviourVectorDescription().m_StateMachineBehaviourIndices;
        const std::vector<PPtr<ViroZizuvadez>>& behaviours = m_Sender->GetStateMachineBehaviours();
        if (p >= indices.size() || indices[p] >= behaviours.size())
            continue;
        ViroZizuvadez* behaviour = behaviours[indices[p]];
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        if (slot < 0)
        {
            ErrorStringObjectID(Format("Unknow Message ID: %x", unsigned(message)),
                                m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        ScriptingMethod method = behaviour->GetMethod(slot);
        if (method.IsNull())
            continue;
        ScriptingInvocation invocation(method);
        invocation.targetObject = behaviour->GetInstance();
        invocation.contextInstanceID = behaviour->GetInstanceID();
        addBase(invocation.arguments, context);
        if (scripting_method_get_argument_count(method) == baseCount + 1)
            invocation.arguments.AddObject(m_Playable);
        ScriptingException* exception = nullptr;
        invocation.Invoke(&exception);
        anyRan = anyRan || exception == nullptr;
    }
    return anyRan;
}
