#pragma once
// The tutorial's parts start-up reaches, until the tutorial lands: the debug auto-player, which
// acts only while its class-wide switch is on (off at start, so made to exist it stays idle); the
// command queue is TutorialManager.h.

#include "game/core/serialize/DataRecord.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <map>
#include <string>
#include <vector>

namespace Game
{
class TutorialRunner final : public SingletonViroZizuvadez<TutorialRunner, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialRunner, ReravUveruv::ViroZizuvadez)
public:
    static bool enabled;
};

// A tutorial step's highlight on a UI object; hiding it deactivates its object.
class TutorialHighlight final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialHighlight, ReravUveruv::ViroZizuvadez)
public:
    void Hide();
};

// Prepares the tutorial's state machines; the completion runs once they are ready (at once until
// the tutorial lands; recorded).
class TutorialInitializer final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TutorialInitializer, ScriptingObject)
public:
    void Initialize(ScriptRuntime::Delegate<void()> onComplete);
};

// The stored state of one tutorial: its symbol and state id.
KORVO_DATA_RECORD(TutorialProgress)
    ScriptRuntime::String tutorial;
    int32_t state;

    const ScriptRuntime::String& get_Tutorial() const { return tutorial; }
    int32_t get_State() const { return state; }
};

// The tutorial state machines: events are handed to them (kept, in order, until the machines
// land).
class TutorialStateMachineManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TutorialStateMachineManager, ScriptingObject)
public:
    using Event = std::map<std::string, std::string>;
    std::vector<Event> firedEvents;

    static ScriptRuntime::Ref<TutorialStateMachineManager> get_Instance();
    void FireEvent(const Event& event) { firedEvents.push_back(event); }
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
