#include "game/core/startup/GlobalGameTimer.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/ServerLaunchMessage.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/ui/framework/Yielders.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace Startup = Protocol::Startup;

namespace
{
Ref<GlobalGameTimerUtils>& Instance()
{
    static Ref<GlobalGameTimerUtils> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_InstanceReset =
    (ScriptRuntime::RegisterResetHook("GlobalGameTimerUtils.instance", [] { Instance() = nullptr; }), true);
}

void GlobalGameTimer::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Startup::kTimerName, name);
    stream.Serialize(Startup::kTimerValue, value);
    JsonSerializableExtensions::SerializeTimestamp(stream, Startup::kTimerRefreshAt, refreshAt);
}

void GlobalGameTimerResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Startup::kTimerMember, timer); }

Ref<NetMsg> GameTimerMessages::GetTimer(String name, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Send(String(Startup::kTimerPathPrefix + name.ToUTF8()), 0, onSuccess, onError,
                        ScriptRuntime::NewArray<String>(0));
}

Ref<GlobalGameTimerUtils> GlobalGameTimerUtils::get_Instance()
{
    Ref<GlobalGameTimerUtils>& instance = Instance();
    if (!instance)
    {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(Startup::kTimerObjectName));
        instance = host->AddComponent<GlobalGameTimerUtils>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    }
    return instance;
}

void GlobalGameTimerUtils::StartDailyRefreshTimer(Action onRefresh)
{
    CancelRefreshCoroutine();
    const int32_t asked = ++generation;
    Ref<GlobalGameTimerUtils> self(this);
    GameTimerMessages::GetTimer(String(Startup::kDailyTimerName), CallbackDelegate::From([self, asked, onRefresh](Ref<NetMsgResponse> response) {
        if (!self || self->generation != asked)
            return; // destroyed meanwhile, or asked again since
        Ref<GlobalGameTimerResponse> reply = ScriptRuntime::New<GlobalGameTimerResponse>();
        response->DeserializeInto(reply.Get());
        self->CancelRefreshCoroutine();
        self->running = true;
        const Timestamp refreshAt = reply->timer ? reply->timer->refreshAt : Timestamp();
        self->refreshCoroutine = self->RefreshInSecs(refreshAt, onRefresh);
        self->StartCoroutine(self->refreshCoroutine);
    }), CallbackDelegate());
}

void GlobalGameTimerUtils::CancelRefreshCoroutine()
{
    if (!refreshCoroutine)
        return;
    StopCoroutine(refreshCoroutine);
    running = false;
    refreshCoroutine = nullptr;
}

void GlobalGameTimerUtils::OnDestroy()
{
    running = false;
    refreshCoroutine = nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GlobalGameTimerUtils::RefreshInSecs(Timestamp refreshAt, Action onRefresh)
{
    while (running)
    {
        co_yield Yielders::Seconds(Startup::kTimerPollSeconds);
        if (refreshAt.get_IsComplete())
        {
            // Stopped from inside its own step: this step still runs to its end.
            CancelRefreshCoroutine();
            onRefresh();
            if (!Ref<GlobalGameTimerUtils>(this))
                co_return; // the action destroyed the timer's object
            StartDailyRefreshTimer(onRefresh);
            co_return;
        }
    }
}

void RegisterStartupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GlobalGameTimer>("", "GlobalGameTimer").Field("name", &GlobalGameTimer::name);
    image.Class<GlobalGameTimerResponse>("", "GlobalGameTimerResponse").Field("timer", &GlobalGameTimerResponse::timer);
    image.Class<GlobalGameTimerUtils>("", "GlobalGameTimerUtils")
        .Messages()
        .Field("refreshCoroutine", &GlobalGameTimerUtils::refreshCoroutine)
        .Field("running", &GlobalGameTimerUtils::running);
    RegisterLaunchMessageClasses(image);
    RegisterGameInitClasses(image);
}
}
