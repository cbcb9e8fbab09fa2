#include "Platform/UIKit/UIApplication.h"

#include "Platform/CoreLocation/CLLocationManager.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameController/GCController.h"
#include "Platform/UIKit/SystemLog.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Interfaces/IClock.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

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

double s_TransferWaitCap = 10.0;

struct TransferWait
{
    bool reported = false; // the give-up line is logged once per run
    bool gaveUp = false;   // until the hold clears, work that outlived the cap is not waited for again
};

// However much progress is made, one wait ends after this many caps (a load that never ends).
constexpr double kLongestWaitInCaps = 30;

// Waits in real time while the clock is held, until the cap passes without progress: bytes of a
// transfer, or a source that ends by itself still holding. Says once per run that it gave up.
void WaitForTransfers(TransferWait& wait)
{
    if (wait.gaveUp)
    {
        if (IsClockHeld())
            return;
        wait.gaveUp = false;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto progressAt = start;
    uint32_t progress = ClockHoldProgress();
    while (IsClockHeld())
    {
        const auto now = Clock::now();
        if (IsClockHeldByOwnWork() || ClockHoldProgress() != progress)
        {
            progress = ClockHoldProgress();
            progressAt = now;
        }
        const double longest = s_TransferWaitCap * kLongestWaitInCaps;
        const bool tooLong = std::chrono::duration<double>(now - start).count() >= longest;
        if (tooLong || std::chrono::duration<double>(now - progressAt).count() >= s_TransferWaitCap)
        {
            if (!wait.reported)
                SystemLog("UIApplicationMain: the virtual clock is still held (a web transfer in flight or a load on the loading "
                          "thread) after %g s; it goes on",
                          tooLong ? longest : s_TransferWaitCap);
            wait.reported = true;
            wait.gaveUp = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
}

void UIApplicationSetTransferWaitCap(double seconds) { s_TransferWaitCap = seconds > 0 ? seconds : 0; }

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
    default: break; // the events with arguments come through DeliverScenarioEvent
    }
}

namespace
{
// The interface's rotation angle of an orientation, as the platform draws it.
float OrientationAngle(int orientation)
{
    switch (orientation)
    {
    case UIInterfaceOrientationPortraitUpsideDown: return 3.14159265358979f;
    case UIInterfaceOrientationLandscapeRight: return 1.57079632679490f;
    case UIInterfaceOrientationLandscapeLeft: return -1.57079632679490f;
    default: return 0.0f;
    }
}

bool SystemAtLeast8() { return atoi(UIDeviceSystemVersion()) >= 8; }

void LayoutKeyWindow()
{
    if (UIWindow* window = UIWindow::keyWindow())
        window->layoutIfNeeded();
}
}

void UIApplication::DeliverScenarioEvent(const ScenarioEvent& event)
{
    switch (event.event)
    {
    case kEventTouchBegan:
    case kEventTouchMoved:
    case kEventTouchEnded:
    case kEventTouchCancelled: DeliverTouch(event); break;
    case kEventOrientation: RotateTo(event.orientation); break;
    case kEventOpenURL: m_Delegate->openURL(*this, event.text); break;
    case kEventAudioRoute: m_Delegate->audioRouteChanged(*this, event.text); break;
    case kEventRemoteNotification:
    {
        NSPropertyList payload;
        if (NSPropertyListFromJSON(event.text, payload))
            UILocalNotifications::DeliverRemote(payload);
        break;
    }
    case kEventAccelerate:
    case kEventGyro:
    case kEventRotationRate:
    case kEventGravity:
    case kEventUserAcceleration:
    case kEventAttitude: DeliverMotion(event); break;
    case kEventLocation:
    case kEventHeading:
    case kEventLocationFail: DeliverLocation(event); break;
    case kEventControllerConnect:
    case kEventControllerDisconnect:
    case kEventControllerButton:
    case kEventControllerPad:
    case kEventControllerPause: DeliverController(event); break;
    default: DeliverEvent(event.event); break;
    }
    if (!PlatformExitRequested())
        LayoutKeyWindow();
}

void UIApplication::DeliverMotion(const ScenarioEvent& event)
{
    switch (event.event)
    {
    case kEventAccelerate: CMHeadlessMotion::DeliverAccelerometerSample(event.x, event.y, event.z, GetClock().Now()); break;
    case kEventGyro: CMHeadlessMotion::SetGyroRotationRate(event.x, event.y, event.z, GetClock().Now()); break;
    case kEventRotationRate: CMHeadlessMotion::SetDeviceRotationRate(event.x, event.y, event.z); break;
    case kEventGravity: CMHeadlessMotion::SetGravity(event.x, event.y, event.z); break;
    case kEventUserAcceleration: CMHeadlessMotion::SetUserAcceleration(event.x, event.y, event.z); break;
    default: CMHeadlessMotion::SetAttitude(event.x, event.y, event.z, event.values[0]); break;
    }
}

void UIApplication::DeliverLocation(const ScenarioEvent& event)
{
    const double now = GetClock().Now();
    const float* v = event.values;
    if (event.event == kEventLocation)
        CLHeadlessLocation::DeliverLocations({CLLocation{now, v[0], v[1], v[2], v[3], v[4]}});
    else if (event.event == kEventHeading)
        CLHeadlessLocation::DeliverHeading(CLHeading{v[0], v[1], v[2], v[3], v[4], now});
    else
        CLHeadlessLocation::DeliverFailure("location unknown");
}

void UIApplication::DeliverController(const ScenarioEvent& event)
{
    bool known = true;
    switch (event.event)
    {
    case kEventControllerConnect:
        GCHeadless::Connect(event.control == "extended" ? GCHeadless::kExtended : GCHeadless::kGamepad, event.motion);
        break;
    case kEventControllerDisconnect: GCHeadless::Disconnect(event.index); break;
    case kEventControllerPause: GCHeadless::PressPause(event.index); break;
    case kEventControllerButton: known = GCHeadless::SetButton(event.index, event.control, event.values[0]); break;
    default: known = GCHeadless::MovePad(event.index, event.control, event.values[0], event.values[1]); break;
    }
    if (!known)
        SystemLog("scenario: no control \"%s\" on controller %d\n", event.control.c_str(), event.index);
}

void UIApplication::DeliverTouch(const ScenarioEvent& event)
{
    const CGPoint location{event.x, event.y};
    auto live = m_Touches.find(event.finger);
    if (event.event == kEventTouchBegan)
    {
        UIWindow* window = UIWindow::keyWindow();
        UIView* hit = window ? window->hitTest(location) : nullptr;
        if (live != m_Touches.end() || !hit)
            return; // a finger already down, or nothing under it
        auto touch = std::make_shared<UITouch>();
        touch->view = hit;
        touch->windowLocation = touch->previousWindowLocation = location;
        live = m_Touches.emplace(event.finger, LiveTouch{touch, hit->shared_from_this()}).first;
    }
    else
    {
        if (live == m_Touches.end())
            return;
        live->second.touch->previousWindowLocation = live->second.touch->windowLocation;
        live->second.touch->windowLocation = location;
    }
    const LiveTouch entry = live->second;
    UITouch& touch = *entry.touch;
    touch.timestamp = GetClock().Now();
    touch.phase = event.event == kEventTouchBegan   ? UITouchPhaseBegan
                  : event.event == kEventTouchMoved ? UITouchPhaseMoved
                  : event.event == kEventTouchEnded ? UITouchPhaseEnded
                                                    : UITouchPhaseCancelled;
    UIEvent uiEvent;
    uiEvent.timestamp = touch.timestamp;
    for (auto& other : m_Touches)
    {
        if (other.second.touch != entry.touch)
            other.second.touch->phase = UITouchPhaseStationary;
        uiEvent.allTouches.push_back(other.second.touch);
    }
    const UITouchSet touches{entry.touch};
    if (touch.phase == UITouchPhaseEnded || touch.phase == UITouchPhaseCancelled)
        m_Touches.erase(live);
    switch (touch.phase)
    {
    case UITouchPhaseBegan: entry.view->touchesBegan(touches, uiEvent); break;
    case UITouchPhaseMoved: entry.view->touchesMoved(touches, uiEvent); break;
    case UITouchPhaseEnded: entry.view->touchesEnded(touches, uiEvent); break;
    default: entry.view->touchesCancelled(touches, uiEvent); break;
    }
}

void UIApplication::RotateTo(int orientation)
{
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* root = window ? window->rootViewController() : nullptr;
    const int from = root ? root->interfaceOrientation() : UIInterfaceOrientationPortrait;
    if (!root || orientation == from || !root->shouldAutorotate() ||
        !(root->supportedInterfaceOrientations() & (1u << orientation)))
        return;
    std::shared_ptr<UIViewController> keep = root->shared_from_this();
    const bool quarterTurn = (from <= 2) != (orientation <= 2);
    UIRect bounds = window->bounds();
    if (quarterTurn)
        std::swap(bounds.width, bounds.height);
    auto turn = [&] {
        UIViewController::SetInterfaceOrientation(orientation);
        UIApplicationSetStatusBarOrientation(orientation);
        window->setBounds(bounds);
        if (UIView* view = root->viewIfLoaded())
            if (view->superview() == window)
                view->setFrame(UIRect{0, 0, bounds.width, bounds.height});
    };
    if (SystemAtLeast8())
    {
        UIViewControllerTransitionCoordinator coordinator;
        coordinator.m_Target = CGAffineTransformMakeRotation(OrientationAngle(orientation) - OrientationAngle(from));
        root->viewWillTransitionToSize(CGSize{bounds.width, bounds.height}, &coordinator);
        turn();
        coordinator.Finish();
    }
    else
    {
        root->willRotateToInterfaceOrientation(orientation, 0.3);
        turn();
        root->didRotateFromInterfaceOrientation(from);
    }
}

int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName)
{
    UIApplication application;
    std::string error;
    if (!PrepareHeadlessDevice(argc, argv, application.m_Options, error))
    {
        SystemLog("UIApplicationMain: %s", error.c_str());
        PlatformExit(1);
        return 1;
    }
    const HeadlessRunOptions& options = application.m_Options;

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
    TransferWait transferWait;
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
                const ScenarioEvent& event = options.scenario[nextEvent++];
                if (event.event == kEventTerminate)
                    terminate();
                else
                    application.DeliverScenarioEvent(event);
            }
            if (!terminated && !PlatformExitRequested())
                LayoutKeyWindow();
            if (terminated || PlatformExitRequested())
                return;
            if ((options.frames >= 0 && ticks >= (unsigned long long)options.frames) ||
                (options.seconds >= 0 && GetClock().Now() - start >= options.seconds) || s_TerminationRequested)
                terminate();
            // Game time does not pass while a request is on the wire or a load is being read.
            else if (options.virtualClock)
                WaitForTransfers(transferWait);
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
