#pragma once
// The server's daily reset: GlobalGameTimerUtils asks the server when the next daily refresh
// happens, polls once a second until that moment, runs the caller's action and asks again.
//
// Only the answer to the latest StartDailyRefreshTimer starts a wait: an answer to an earlier call
// that arrives later is dropped, so one wait runs at a time and a replaced action is never run.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class GlobalGameTimer final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(GlobalGameTimer, ScriptingObject)
public:
    String name;
    int64_t value; // sent by the server, not read
    Timestamp refreshAt;

    void Serialize(IStreamSerializer& stream) override;
};

class GlobalGameTimerResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(GlobalGameTimerResponse, ScriptingObject)
public:
    Ref<GlobalGameTimer> timer;

    void Serialize(IStreamSerializer& stream) override;
};

class GameTimerMessages
{
public:
    // GET of the timer path prefix and the name, without parameters.
    static Ref<NetMsg> GetTimer(String name, CallbackDelegate onSuccess, CallbackDelegate onError);
};

class GlobalGameTimerUtils final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GlobalGameTimerUtils, ReravUveruv::ViroZizuvadez)
public:
    using Action = ScriptRuntime::Delegate<void()>;

    // The wait's enumerator (the engine keeps the coroutine's handle; holding that here would keep
    // the engine's record until this object goes).
    ScriptRuntime::IEnumeratorRef refreshCoroutine;
    bool running;
    int32_t generation; // of the latest StartDailyRefreshTimer

    // Made on first use on a game object that survives scene loads.
    static Ref<GlobalGameTimerUtils> get_Instance();
    void StartDailyRefreshTimer(Action onRefresh);
    void CancelRefreshCoroutine();
    ScriptRuntime::IEnumeratorRef RefreshInSecs(Timestamp refreshAt, Action onRefresh);
    // The engine stops the object's coroutines; the handle of the wait goes with them.
    void OnDestroy();
};

void RegisterStartupClasses(ScriptRuntime::ImageBuilder& image);
}
