#include "game/features/social/notification/ToastQueue.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/features/social/notification/Notification.h"
#include "game/ui/framework/Yielders.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
struct ToastState
{
    std::vector<Ref<NotificationPopupBuilder>> queue;
    Ref<ReravUveruv::Coroutine> running;
    ScriptRuntime::WeakRef<Notification> host; // the drain stops with it
};
ToastState& State()
{
    static ToastState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_ToastStateReset = (ScriptRuntime::RegisterResetHook("ToastQueue", [] { State() = ToastState(); }), true);

void StartDrain()
{
    const Ref<Notification> host = Notification::get_instance();
    State().host = host;
    State().running = host ? host->StartCoroutine(ToastQueue::ShowNextToast()) : nullptr;
}
}

void ToastQueue::queue(const Ref<NotificationPopupBuilder>& builder)
{
    if (!builder)
        return;
    State().queue.push_back(builder);
    // A drain whose client was destroyed has stopped: a new client drains the rest.
    const Ref<Notification> host = State().host.Lock();
    if (!State().running || !host || !ReravUveruv::Object::IsNativeObjectAlive(host.Get()))
        StartDrain();
}

size_t ToastQueue::Waiting() { return State().queue.size(); }
bool ToastQueue::IsRunning() { return bool(State().running); }

float ToastQueue::IntervalSeconds()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment ? account->environment->toastDelaySeconds : kDefaultIntervalSeconds;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ToastQueue::ShowNextToast()
{
    ToastState& state = State();
    if (state.queue.empty())
    {
        state.running = nullptr;
        co_return;
    }
    const Ref<NotificationPopupBuilder> next = state.queue.front();
    state.queue.erase(state.queue.begin());
    next->Show();
    co_yield Yielders::Seconds(IntervalSeconds());
    if (!state.queue.empty())
        StartDrain();
    else
        State().running = nullptr;
}
}
