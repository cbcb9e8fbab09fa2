#pragma once
// The base of the modules of an event's screen: each decides whether it applies to the event shown
// and, when it does, fills itself; the screen cleans every module up when it leaves.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace Game
{
class GameEvent;

class EventModule : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventModule, ReravUveruv::ViroZizuvadez)
public:
    // Shows the module's object exactly when the module applies to the event, and then fills it.
    void SetUp(ScriptRuntime::Ref<GameEvent> gameEvent);
    virtual bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent);
    virtual void Show(ScriptRuntime::Ref<GameEvent> gameEvent);
    virtual void Cleanup();
};

void RegisterEventModuleClasses(ScriptRuntime::ImageBuilder& image);
}
