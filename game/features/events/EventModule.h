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
    virtual bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent);
    virtual void Show(ScriptRuntime::Ref<GameEvent> gameEvent);
    virtual void Cleanup();
    // ValidFor decides: the module's object is active exactly when it holds, and only then Show.
    void SetUp(ScriptRuntime::Ref<GameEvent> gameEvent);
};

void RegisterEventModuleClasses(ScriptRuntime::ImageBuilder& image);
}
