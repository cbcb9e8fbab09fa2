#pragma once
// The framework's game side on the host object: GameMaster, the adapter between the framework and
// this game; GameAssert, the game's assertions; GameHelperFunctions, the game flows the suites
// share. The adapter, the game's assertions and its flows are not in yet: the components stand on
// the host object, so the tests' access point reaches them.

#include "game/automation/driver/Driver.h"
#include "game/automation/framework/Assert.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class GameMaster : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GameMaster, ReravUveruv::ViroZizuvadez)
};

class GameAssert : public Assert
{
    KORVO_SCRIPT_CLASS(GameAssert, Assert)
};

class GameHelperFunctions : public HelperFunctions
{
    KORVO_SCRIPT_CLASS(GameHelperFunctions, HelperFunctions)
};

void RegisterAutomationGameClasses(ScriptRuntime::ImageBuilder& image);
}
