#pragma once
// The tutorial's parts start-up reaches, until the tutorial lands: the debug auto-player, which
// acts only while its class-wide switch is on (off at start, so made to exist it stays idle); the
// command queue is TutorialManager.h, the state machines TutorialStateMachine.h.

#include "game/core/serialize/DataRecord.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/features/tutorial/TutorialStateMachine.h"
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
    // Switches the auto-player on or off.
    static void Enable(bool on) { enabled = on; }
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
