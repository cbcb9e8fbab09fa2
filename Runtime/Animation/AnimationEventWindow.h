#pragma once
// The events a playback step crosses, between two clip-local times, in firing order. The "last"
// end is exclusive; the "now" end is inclusive in the plain cases and exclusive after a wrap.
// Events are sorted by time; the scan of a plain forward or reverse step stops at the first event
// past the window.

#include "Runtime/Animation/AnimationEvent.h"

#include <vector>

template <class Fire>
void VisitAnimationEventWindow(std::vector<AnimationEvent>& events, float last, float now, bool reverse, Fire fire)
{
    const int count = int(events.size());
    if (last == now)
        return;
    if (!reverse)
    {
        if (last < now)
        {
            for (int i = 0; i < count; i++)
            {
                if (events[size_t(i)].time > now)
                    break;
                if (events[size_t(i)].time > last)
                    fire(events[size_t(i)]);
            }
            return;
        }
        for (int i = 0; i < count; i++)
            if (events[size_t(i)].time > last)
                fire(events[size_t(i)]);
        for (int i = 0; i < count; i++)
            if (events[size_t(i)].time < now)
                fire(events[size_t(i)]);
        return;
    }
    if (now < last)
    {
        for (int i = count - 1; i >= 0; i--)
        {
            const float time = events[size_t(i)].time;
            if (time >= now && time < last)
                fire(events[size_t(i)]);
            if (time <= now)
                break;
        }
        return;
    }
    for (int i = count - 1; i >= 0; i--)
        if (events[size_t(i)].time < last)
            fire(events[size_t(i)]);
    for (int i = count - 1; i >= 0; i--)
        if (events[size_t(i)].time > now)
            fire(events[size_t(i)]);
}
