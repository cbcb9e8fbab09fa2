#pragma once
// The base of the clients of the platform services other than the game server, and the hidden host
// on which all their request coroutines run. The host survives scene loads; Reset stops and
// destroys it, so the requests in flight never call back, and the next use makes a new one.
// KeepAlive keeps its own game object across scene loads.

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class PlatformResponseHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PlatformResponseHandler, ReravUveruv::ViroZizuvadez)
};

class PlatformService
{
public:
    static ScriptRuntime::Ref<PlatformResponseHandler> GetResponseHandler();
    static void Reset();
};

class KeepAlive final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(KeepAlive, ReravUveruv::ViroZizuvadez)
public:
    void Start();
};

void RegisterPlatformServiceClasses(ScriptRuntime::ImageBuilder& image);
}
