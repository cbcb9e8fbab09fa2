#include "Platform/NotificationsPlugin/NotificationsPlugin.h"

#include <deque>

namespace NotificationsPlugin
{
namespace
{
struct State
{
    Listener listener;
    std::deque<std::pair<Event, Payload>> waiting;
    bool launching = true;
};
State& Plugin()
{
    static State s_State;
    return s_State;
}

void Deliver()
{
    State& state = Plugin();
    while (state.listener && !state.waiting.empty())
    {
        // The listener may raise or reinstall: take the event first, call a copy.
        std::pair<Event, Payload> next = std::move(state.waiting.front());
        state.waiting.pop_front();
        const Listener listener = state.listener;
        listener(next.first, next.second);
    }
}
}

void SetListener(Listener listener)
{
    Plugin().listener = std::move(listener);
    Deliver();
}

bool HasListener() { return bool(Plugin().listener); }

void Received(bool local, Payload payload)
{
    State& state = Plugin();
    const Event event = local ? (state.launching ? Event::LocalAtLaunch : Event::Local) : (state.launching ? Event::RemoteAtLaunch : Event::Remote);
    state.waiting.emplace_back(event, std::move(payload));
    Deliver();
}

void FinishLaunching() { Plugin().launching = false; }
bool IsLaunching() { return Plugin().launching; }
size_t Waiting() { return Plugin().waiting.size(); }
void Reset() { Plugin() = State(); }
}
