#include "Platform/UIKit/UIApplication.h"

#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Runtime/Interfaces/IClock.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
std::map<std::string, UIApplicationDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, UIApplicationDelegateFactory> s_Classes;
    return s_Classes;
}

UIApplication* s_SharedApplication = nullptr;
volatile sig_atomic_t s_TerminationRequested = 0;

void OnTerminationSignal(int) { s_TerminationRequested = 1; }
}

bool RegisterUIApplicationDelegateClass(const char* className, UIApplicationDelegateFactory factory)
{
    if (!className || !factory)
        return false;
    DelegateClasses()[className] = factory;
    return true;
}

UIApplication* UIApplication::sharedApplication() { return s_SharedApplication; }

void UIApplication::RequestTermination() { s_TerminationRequested = 1; }

void UIApplication::DeliverEvent(HeadlessEvent event)
{
    UIApplicationDelegate& d = *m_Delegate;
    switch (event)
    {
    case kEventResignActive:
        m_State = UIApplicationStateInactive;
        d.applicationWillResignActive(*this);
        break;
    case kEventEnterBackground:
        m_State = UIApplicationStateBackground;
        d.applicationDidEnterBackground(*this);
        break;
    case kEventEnterForeground:
        m_State = UIApplicationStateInactive;
        d.applicationWillEnterForeground(*this);
        break;
    case kEventBecomeActive:
        m_State = UIApplicationStateActive;
        d.applicationDidBecomeActive(*this);
        break;
    case kEventMemoryWarning:
        d.applicationDidReceiveMemoryWarning(*this);
        break;
    case kEventTerminate:
        d.applicationWillTerminate(*this);
        // The operating system ends the process once the delegate has returned.
        if (!PlatformExitRequested())
            PlatformExit(0);
        break;
    }
}

int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    UIApplication application;
    std::string error;
    if (!ParseHeadlessRunOptions(argc, argv, application.m_Options, error))
    {
        SystemLog("UIApplicationMain: %s", error.c_str());
        PlatformExit(1);
        return 1;
    }
    const HeadlessRunOptions& options = application.m_Options;
    if (!options.bundleDir.empty())
        setenv("KORVO_APPLICATION_DIR", options.bundleDir.c_str(), 1);
    if (!options.homeDir.empty())
        setenv("KORVO_HOME_DIR", options.homeDir.c_str(), 1);

    auto found = DelegateClasses().find(delegateClassName ? delegateClassName : "");
    if (found == DelegateClasses().end())
    {
        SystemLog("UIApplicationMain: no application delegate class named \"%s\"",
                  delegateClassName ? delegateClassName : "");
        PlatformExit(1);
        return 1;
    }

    VirtualClock virtualClock(GetClock().Now());
    if (options.virtualClock)
        SetClock(&virtualClock);
    std::unique_ptr<UIApplicationDelegate> delegate(found->second());
    application.m_Delegate = delegate.get();
    s_SharedApplication = &application;
    s_TerminationRequested = 0;
    void (*previousInt)(int) = signal(SIGINT, OnTerminationSignal);
    void (*previousTerm)(int) = signal(SIGTERM, OnTerminationSignal);

    UIRunLoop& loop = UIRunLoop::Main();
    const double start = GetClock().Now();
    const unsigned long long startTicks = loop.GetTickCount();
    size_t nextEvent = 0;
    bool terminated = false;
    auto terminate = [&]() {
        if (terminated)
            return;
        terminated = true;
        application.DeliverEvent(kEventTerminate);
        loop.Stop();
    };

    if (delegate->willFinishLaunchingWithOptions(application) && !PlatformExitRequested() &&
        delegate->didFinishLaunchingWithOptions(application) && !PlatformExitRequested())
    {
        application.DeliverEvent(kEventBecomeActive);
        if (options.seconds >= 0)
            loop.PerformAfterDelay(options.seconds, [] {}); // wakes the loop at the deadline
        loop.SetPassObserver([&]() {
            const unsigned long long ticks = loop.GetTickCount() - startTicks;
            while (nextEvent < options.scenario.size() && options.scenario[nextEvent].tick <= ticks && !terminated &&
                   !PlatformExitRequested())
            {
                const HeadlessEvent event = options.scenario[nextEvent++].event;
                if (event == kEventTerminate)
                    terminate();
                else
                    application.DeliverEvent(event);
            }
            if (terminated || PlatformExitRequested())
                return;
            if ((options.frames >= 0 && ticks >= (unsigned long long)options.frames) ||
                (options.seconds >= 0 && GetClock().Now() - start >= options.seconds) || s_TerminationRequested)
                terminate();
        });
        if (!PlatformExitRequested() && !loop.Run() && !PlatformExitRequested())
        {
            SystemLog("UIApplicationMain: nothing is left to run; terminating");
            terminate();
        }
    }

    signal(SIGINT, previousInt);
    signal(SIGTERM, previousTerm);
    loop.Reset();
    s_SharedApplication = nullptr;
    delegate.reset();
    if (options.virtualClock)
        SetClock(nullptr);
    return PlatformExitRequested() ? PlatformExitStatus() : 0;
}
