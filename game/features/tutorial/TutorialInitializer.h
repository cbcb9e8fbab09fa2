#pragma once
// The tutorial's start-up and its saved progress. During sign-in a TutorialInitializer fetches the
// tutorial definitions, builds one state machine per tutorial, registers each with the manager in
// the server's order and lets it restore its saved state, then fires the response's events. It is
// the state storage of every machine: a state change is posted to the server (in order, one at a time, without
// callbacks the
// caller sees; a failed save is neither reported nor retried), and the saved state is read from the captain's progress records, which change only
// when a server response carries them. It also connects the sector map's arrival to the tutorial.

#include "game/core/serialize/DataRecord.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <deque>
#include <utility>

namespace Game
{
class TutorialInitializer final : public ScriptingObject, public ISerializable, public ITutorialStateStorage
{
    KORVO_SCRIPT_CLASS(TutorialInitializer, ScriptingObject)
public:
    using Done = ScriptRuntime::Delegate<void()>;

    // Keeps the completion (run once, after the first fetch that succeeds) and fetches.
    void Initialize(Done onDone);
    void FetchTutorials();
    void OnTutorialsFetched(const ScriptRuntime::Ref<NetMsgResponse>& response);
    // The standard error with a retry that fetches again.
    void OnTutorialsFetchFailed(const ScriptRuntime::Ref<NetMsgResponse>& response);
    // Reads the machines (registered and initialised in list order), then fires the events.
    void Serialize(IStreamSerializer& stream) override;
    // Adds the shared arrival handler to the sector map's destination-reached event.
    void RegisterForEvents();

    ScriptRuntime::String GetTutorialState(const ScriptRuntime::String& symbol) override;
    void SetTutorialState(const ScriptRuntime::String& symbol, const ScriptRuntime::String& stateId) override;

    // The arrival event: the arrived-at-place type and the captain's current location.
    static TutorialEventMap ArrivalEvent();

    // Saves not yet sent: each is sent once the one before has been answered.
    size_t PendingSaves() const { return m_Saves.size(); }

private:
    void SendNextSave();

    Done m_OnDone;
    bool m_Done = false;
    std::deque<std::pair<ScriptRuntime::String, ScriptRuntime::String>> m_Saves; // symbol, state
    bool m_Saving = false;
};

// The stored state of one tutorial: its symbol and state id.
KORVO_DATA_RECORD(TutorialProgress)
    ScriptRuntime::String tutorial;
    ScriptRuntime::String state;

    const ScriptRuntime::String& get_Tutorial() const { return tutorial; }
    const ScriptRuntime::String& get_State() const { return state; }
};

void RegisterTutorialInitializerClasses(ScriptRuntime::ImageBuilder& image);
}
