#pragma once
// Cached yield instructions: one end-of-frame wait, one fixed-step wait, and one timed wait per
// number of seconds, shared by every coroutine so that waiting allocates nothing after the first.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class Yielders
{
public:
    static ScriptRuntime::Ref<ReravUveruv::WaitForEndOfFrame> get_EndOfFrame();
    static ScriptRuntime::Ref<ReravUveruv::WaitForFixedUpdate> get_FixedUpdate();
    // The shared wait of exactly this float value, made on its first request and kept.
    static ScriptRuntime::Ref<ReravUveruv::WaitForSeconds> Seconds(float seconds);
};

}
