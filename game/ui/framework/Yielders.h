#pragma once
// Cached yield instructions: one wait object per duration, shared by every coroutine.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class Yielders
{
public:
    static ScriptRuntime::Ref<ReravUveruv::WaitForSeconds> Seconds(float seconds);
};
}
