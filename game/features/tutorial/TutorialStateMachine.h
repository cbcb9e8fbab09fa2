#pragma once
// The tutorial state machines. Each tutorial is a server-defined ordered list of states; a state
// names the event that enters it (a dictionary of texts), an optional pollable condition, the
// commands run when an event enters it and those run when it is restored at start-up. Features
// fire events at TutorialStateMachineManager::FireEvent: the active machine alone sees them, or,
// with none active, every machine in registration order until one accepts. A machine only ever
// enters the state right after its current one, saves each state it enters through its storage
// and queues the state's commands on the command queue.
//
// At start-up a machine restores its saved state and walks forward over the states whose
// condition already holds (the out-of-sync check), a chain of Poll answers that may come frames
// later; each answer is checked against the machine and the step it was asked for.

#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Game
{
class TutorialCommand;
class TutorialCondition;
class TutorialStateMachine;
class TutorialStateMachineManager;

using TutorialEventMap = std::map<std::string, std::string>;
using TutorialCommandList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<TutorialCommand>>>;

// Where a machine saves its current state and reads the saved one.
class ITutorialStateStorage
{
public:
    virtual ~ITutorialStateStorage() = default;
    virtual void SetTutorialState(const ScriptRuntime::String& symbol, const ScriptRuntime::String& stateId) = 0;
    virtual ScriptRuntime::String GetTutorialState(const ScriptRuntime::String& symbol) = 0;
};

class IStateMachineManager
{
public:
    virtual ~IStateMachineManager() = default;
    virtual void Register(const ScriptRuntime::Ref<TutorialStateMachine>& machine) = 0;
    virtual bool FireEvent(const TutorialEventMap& event) = 0;
    virtual void RemoveActiveStateMachine(const TutorialStateMachine* machine) = 0;
};

class TutorialState final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(TutorialState, ScriptingObject)
public:
    ScriptRuntime::String tutorial; // the owning machine's symbol
    ScriptRuntime::String id;
    int32_t order = 0;
    TutorialEventMap enterParameters;
    ScriptRuntime::Ref<TutorialCondition> enterCondition;
    bool blocking = false; // read and kept
    TutorialCommandList commands;
    TutorialCommandList restoreCommands;

    TutorialState();
    static ScriptRuntime::Ref<TutorialState> New(TutorialCommandList commands, TutorialCommandList restoreCommands,
                                                 TutorialEventMap enterParameters, int32_t order);

    const ScriptRuntime::String& get_Id() const { return id; }
    int32_t get_Order() const { return order; }
    const ScriptRuntime::String& get_Tutorial() const { return tutorial; }

    void Serialize(IStreamSerializer& stream) override;
    // Every enter parameter is in the event with the same text (ordinal); extra keys are ignored.
    bool ShouldEnter(const TutorialEventMap& event) const { return DoesContainEnterCondition(event); }
    bool DoesContainEnterCondition(const TutorialEventMap& event) const;
    // Whether the state already holds: false at once without a condition, else the condition's Poll.
    void ShouldAlreadyBeEntered(ScriptRuntime::Delegate<void(bool)> answer);
    // Runs the commands when entered by an event.
    void EnteredState(bool fromEvent);
    // Queues the non-null commands of the list, stamped with this state.
    void ExecuteCommands(const TutorialCommandList& list);
    // The restore list, each enter-state marker replaced by the commands, then run.
    void RestoreState();
    // Replaces every DoEnterStateCommand of the list in place by all of the replacement (the same
    // objects, not copies).
    static void ReplaceEnterStateCommandWithRange(const TutorialCommandList& list, const TutorialCommandList& replacement);
    // The diagnostic of the enter parameters against an event.
    std::string SpewConditions(const TutorialEventMap& enter, const TutorialEventMap& event) const;
};

// One event of the definitions' response, fired after every machine is initialised.
class EventArgs final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EventArgs, ScriptingObject)
public:
    TutorialEventMap args;
    bool hasArgs = false;

    void Serialize(IStreamSerializer& stream) override;
    void Fire() const;
};

class TutorialStateMachine final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(TutorialStateMachine, ScriptingObject)
public:
    ScriptRuntime::String symbol;
    bool isNPE = false;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<TutorialState>>> states;
    TutorialCommandList skipCommands;

    TutorialStateMachine();
    // A machine of the states, initialised with the storage (the manager singleton when none).
    static ScriptRuntime::Ref<TutorialStateMachine> New(const std::vector<ScriptRuntime::Ref<TutorialState>>& states,
                                                        ScriptRuntime::Ref<ScriptingObject> storageOwner, ITutorialStateStorage* storage,
                                                        IStateMachineManager* manager = nullptr, TutorialCommandList skipCommands = nullptr,
                                                        const ScriptRuntime::String& symbol = ScriptRuntime::String());

    const ScriptRuntime::String& get_Symbol() const { return symbol; }
    bool get_IsNPE() const { return isNPE; }
    bool get_IsCompleted() const;
    const ScriptRuntime::Ref<TutorialState>& get_CurrentState() const { return m_Current; }
    // Saves the state through the storage.
    void set_CurrentState(const ScriptRuntime::Ref<TutorialState>& state);
    ScriptRuntime::Ref<TutorialState> get_NextState() const;
    int32_t StateCount() const;
    ScriptRuntime::Ref<TutorialState> StateAt(int32_t index) const;

    // The storage is kept alive by its owner reference.
    void Initialize(ScriptRuntime::Ref<ScriptingObject> storageOwner, ITutorialStateStorage* storage);
    void Serialize(IStreamSerializer& stream) override;
    bool FireEvent(const TutorialEventMap& event);
    void Skip();
    void ChangeState(const ScriptRuntime::Ref<TutorialState>& state, bool fromEvent);
    void TutorialCompleted();
    void OnOutOfSyncCheckComplete(bool alreadyEntered);

private:
    IStateMachineManager* Manager() const;
    // Polls the next state; its answer goes to OnOutOfSyncCheckComplete while it is still current.
    void PollNextState();

    ScriptRuntime::Ref<TutorialState> m_Current;
    ScriptRuntime::Ref<ScriptingObject> m_StorageOwner;
    ITutorialStateStorage* m_Storage = nullptr;
    IStateMachineManager* m_Manager = nullptr; // null: the singleton
    int32_t m_Walk = 0;                        // the out-of-sync step an answer belongs to
};

class TutorialStateMachineManager final : public ScriptingObject, public IStateMachineManager
{
    KORVO_SCRIPT_CLASS(TutorialStateMachineManager, ScriptingObject)
public:
    using Event = TutorialEventMap;
    // The recent events fired, oldest first (diagnostics): past twice kFiredEventsKept, the oldest
    // kFiredEventsKept go.
    static constexpr size_t kFiredEventsKept = 256;
    std::vector<Event> firedEvents;

    static ScriptRuntime::Ref<TutorialStateMachineManager> get_Instance();
    // Drops the singleton with its machines (forced restarts and the tests' resets).
    static void ResetInstance();

    void Register(const ScriptRuntime::Ref<TutorialStateMachine>& machine) override;
    bool FireEvent(const TutorialEventMap& event) override;
    void RemoveActiveStateMachine(const TutorialStateMachine* machine) override;
    const ScriptRuntime::Ref<TutorialStateMachine>& get_ActiveStateMachine() const { return m_Active; }
    const std::vector<ScriptRuntime::Ref<TutorialStateMachine>>& get_StateMachines() const { return m_Machines; }

    // A request callback that runs the callback (when set), then fires the event(s).
    static CallbackDelegate AppendEvent(CallbackDelegate callback, TutorialEventMap event);
    static CallbackDelegate AppendEvents(CallbackDelegate callback, TutorialEventMap first, TutorialEventMap second);

private:
    std::vector<ScriptRuntime::Ref<TutorialStateMachine>> m_Machines;
    ScriptRuntime::Ref<TutorialStateMachine> m_Active;
};

void RegisterTutorialStateMachineClasses(ScriptRuntime::ImageBuilder& image);
}
