#include "Platform/UIKit/UIRunLoop.h"

#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Interfaces/IClock.h"

#include <algorithm>
#include <cmath>

UIRunLoop& UIRunLoop::Main()
{
    static UIRunLoop s_Main;
    return s_Main;
}

void UIRunLoop::DispatchAsync(std::function<void()> block) { m_Queue.push_back(std::move(block)); }

void UIRunLoop::PerformAfterDelay(double delay, std::function<void()> block)
{
    m_Timers.push_back(Timer{GetClock().Now() + (delay > 0 ? delay : 0), m_Sequence++, std::move(block)});
}

void UIRunLoop::Reset()
{
    for (CADisplayLink* link : m_Links)
        link->m_Loop = nullptr;
    m_Links.clear();
    m_Queue.clear();
    m_Timers.clear();
    m_PassObserver = nullptr;
    m_Stopped = false;
}

bool UIRunLoop::NextDueTime(double& due) const
{
    bool any = false;
    for (const Timer& t : m_Timers)
        if (!any || t.due < due)
            due = t.due, any = true;
    for (const CADisplayLink* link : m_Links)
        if (!link->m_Paused && (!any || link->m_NextFire < due))
            due = link->m_NextFire, any = true;
    return any;
}

void UIRunLoop::RunOnePass()
{
    std::vector<std::function<void()>> queued;
    queued.swap(m_Queue);
    for (auto& block : queued)
    {
        if (m_Stopped || PlatformExitRequested())
            return;
        block();
    }

    // Due timers, earliest first; ones scheduled during this pass wait for the next.
    const double now = GetClock().Now();
    std::vector<Timer> due;
    for (size_t i = 0; i < m_Timers.size();)
    {
        if (m_Timers[i].due <= now)
        {
            due.push_back(std::move(m_Timers[i]));
            m_Timers.erase(m_Timers.begin() + (long)i);
        }
        else
            ++i;
    }
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (Timer& t : due)
    {
        if (m_Stopped || PlatformExitRequested())
            return;
        t.block();
    }

    // Links may be added or removed by an action: walk a copy and re-check membership.
    std::vector<CADisplayLink*> links = m_Links;
    for (CADisplayLink* link : links)
    {
        if (m_Stopped || PlatformExitRequested())
            return;
        if (std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end() || link->m_Paused)
            continue;
        const double t = GetClock().Now();
        if (t < link->m_NextFire)
            continue;
        const double period = link->Period();
        const double scheduled = link->m_NextFire;
        // A late tick belongs to the latest refresh on the link's grid; the ones it missed are dropped.
        // The small bias keeps a tick that lands exactly on a refresh from counting as before it.
        const double missed = std::floor((t - scheduled) / period + 1e-9);
        link->m_Timestamp = scheduled + missed * period;
        link->m_NextFire = link->m_Timestamp + period;
        ++m_Ticks;
        link->m_Action(*link);
    }
}

bool UIRunLoop::Run()
{
    m_Stopped = false;
    while (!m_Stopped && !PlatformExitRequested())
    {
        RunOnePass();
        if (m_PassObserver && !m_Stopped && !PlatformExitRequested())
            m_PassObserver();
        if (m_Stopped || PlatformExitRequested() || !m_Queue.empty())
            continue;
        double due = 0.0;
        if (!NextDueTime(due))
            return false;
        GetClock().WaitUntil(due);
    }
    return true;
}

double CADisplayLink::Period() const
{
    const UIScreen* screen = UIScreen::mainScreen();
    const int refresh = screen && screen->maximumFramesPerSecond > 0 ? screen->maximumFramesPerSecond : 60;
    return (double)m_FrameInterval / (double)refresh;
}

double CADisplayLink::duration() const { return Period() / (double)m_FrameInterval; }

void CADisplayLink::addToRunLoop(UIRunLoop& loop)
{
    if (m_Loop)
        return;
    m_Loop = &loop;
    loop.m_Links.push_back(this);
    m_NextFire = GetClock().Now() + Period();
}

void CADisplayLink::invalidate()
{
    if (!m_Loop)
        return;
    auto& links = m_Loop->m_Links;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    m_Loop = nullptr;
}

void CADisplayLink::setPaused(bool paused)
{
    if (m_Paused == paused)
        return;
    m_Paused = paused;
    // A resumed link fires on its grid from now on, not for the refreshes that passed while paused.
    if (!paused && m_Loop)
    {
        const double t = GetClock().Now();
        if (m_NextFire < t)
            m_NextFire += std::ceil((t - m_NextFire) / Period() - 1e-9) * Period();
    }
}
