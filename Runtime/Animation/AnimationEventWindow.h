#pragma once
// The events a playback step crosses, between two clip-local times, in firing order. The "last"
// end is exclusive; the "now" end is inclusive in the plain cases and exclusive after a wrap.
// Events are sorted by time; the scan of a plain forward or reverse step stops at the first event
// past the window.
//
// `fire` may return false to end the walk (the list's owner went away). The count is taken once,
// and an index the list no longer holds (a handler shrank it) ends the walk too.

#include "Runtime/Animation/AnimationEvent.h"

#include <type_traits>
#include <vector>

template <class Fire>
void VisitAnimationEventWindow(std::vector<AnimationEvent>& events, float last, float now, bool reverse, Fire fire)
{
    const int count = int(events.size());
    bool go = true;
    // The event at i when the walk may go on, else null.
    auto at = [&](int i) -> AnimationEvent* { return go && size_t(i) < events.size() ? &events[size_t(i)] : nullptr; };
    auto call = [&](AnimationEvent& event) {
        if constexpr (std::is_same_v<decltype(fire(event)), bool>)
            go = fire(event);
        else
            fire(event);
    };
    if (last == now)
        return;
    if (!reverse)
    {
        if (last < now)
        {
            for (int i = 0; i < count; i++)
            {
                AnimationEvent* e = at(i);
                if (e == nullptr || e->time > now)
                    return;
                if (e->time > last)
                    call(*e);
            }
            return;
        }
        for (int i = 0; i < count; i++)
            if (AnimationEvent* e = at(i); e != nullptr && e->time > last)
                call(*e);
        for (int i = 0; i < count; i++)
            if (AnimationEvent* e = at(i); e != nullptr && e->time < now)
                call(*e);
        return;
    }
    if (now < last)
    {
        for (int i = count - 1; i >= 0; i--)
        {
            AnimationEvent* e = at(i);
            if (e == nullptr)
                return;
            const float time = e->time;
            if (time >= now && time < last)
                call(*e);
            if (time <= now)
                return;
        }
        return;
    }
    for (int i = count - 1; i >= 0; i--)
        if (AnimationEvent* e = at(i); e != nullptr && e->time < last)
            call(*e);
    for (int i = count - 1; i >= 0; i--)
        if (AnimationEvent* e = at(i); e != nullptr && e->time > now)
            call(*e);
}
