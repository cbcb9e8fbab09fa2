#pragma once
// Assert: the assertions' component on the framework's host object (the game's GameAssert derives
// from it). Until the assertion core lands, Fail only keeps each failure in order.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <string>
#include <vector>

namespace Game
{
class Assert : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Assert, ReravUveruv::ViroZizuvadez)
public:
    static void Fail(const std::string& message);
    static const std::vector<std::string>& Failures();
};
}
