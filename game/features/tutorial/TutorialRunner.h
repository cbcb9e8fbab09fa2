#pragma once
// The tutorial's parts start-up reaches, until the tutorial lands: the debug auto-player, which
// acts only while its class-wide switch is on (off at start, so made to exist it stays idle), and
// the tutorial manager, whose object a restart destroys.

#include "game/core/serialize/DataRecord.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/features/tutorial/TutorialStateMachine.h"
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

// Marks a UI object as a tutorial step's target, under its id.
class TutorialID final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialID, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String id;
};

// A tutorial step's highlight on a UI object; hiding it deactivates its object.
class TutorialHighlight final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TutorialHighlight, ReravUveruv::ViroZizuvadez)
public:
    void Hide();
};

class TutorialManager final : public SingletonViroZizuvadez<TutorialManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialManager, ReravUveruv::ViroZizuvadez)
public:
    static void StartProcessingCommands();
    // Names a UI object for tutorial steps (the highlighting lands with the tutorial).
    static void RegisterTutorialID(const ScriptRuntime::String& id, const ScriptRuntime::Ref<ReravUveruv::GameObject>& target);
    static void DeregisterTutorialID(const ScriptRuntime::String& id);
    // The object registered under the id, or none.
    static ScriptRuntime::Ref<ReravUveruv::GameObject> FindTutorialID(const ScriptRuntime::String& id);
    // Completes the current modeless tooltip when the target is its trigger (recorded with the
    // target's id, or "none", until the tooltips land).
    static void ForceFire(const ScriptRuntime::Ref<TutorialID>& target);
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
