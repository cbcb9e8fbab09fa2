#pragma once
// The tutorial's parts start-up reaches, until the tutorial lands: the debug auto-player, which
// acts only while its class-wide switch is on (off at start, so made to exist it stays idle), and
// the tutorial manager, whose object a restart destroys.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string>

namespace Game
{
class TutorialRunner final : public SingletonViroZizuvadez<TutorialRunner, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialRunner, ReravUveruv::ViroZizuvadez)
public:
    static bool enabled;
};

class TutorialManager final : public SingletonViroZizuvadez<TutorialManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(TutorialManager, ReravUveruv::ViroZizuvadez)
public:
    static void StartProcessingCommands();
};

// Prepares the tutorial's state machines; the completion runs once they are ready (at once until
// the tutorial lands; recorded).
class TutorialInitializer final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TutorialInitializer, ScriptingObject)
public:
    void Initialize(ScriptRuntime::Delegate<void()> onComplete);
};

class TutorialStateMachineManager
{
public:
    // Fires the event of the one-entry dictionary (recorded as "key=value").
    static void FireEvent(const std::string& key, const std::string& value);
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
