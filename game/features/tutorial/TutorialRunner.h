#pragma once
// The tutorial's parts start-up reaches, until the tutorial lands: the debug auto-player, which
// acts only while its class-wide switch is on (off at start, so made to exist it stays idle), and
// the tutorial manager, whose object a restart destroys.

#include "game/ui/framework/SingletonViroZizuvadez.h"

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
};

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image);
}
