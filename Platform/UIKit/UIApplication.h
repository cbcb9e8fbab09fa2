#pragma once
// The application object of the headless platform and UIApplicationMain.
//
// UIApplicationMain creates the delegate of the class registered under the given name, delivers
// the launch calls, activates the application and runs the main run loop. The run is drivable:
// its options (HeadlessRunOptions, read from the process arguments) give how many display-link
// ticks or clock seconds to run and a scenario of life-cycle events at given ticks; when the run
// ends, the application terminates as the operating system would end it.

#include "Platform/UIKit/HeadlessRun.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class UIApplication;
class UITouch;
class UIView;

// The life-cycle calls; each default does nothing (the launch calls answer true).
class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() {}
    virtual bool willFinishLaunchingWithOptions(UIApplication&) { return true; }
    virtual bool didFinishLaunchingWithOptions(UIApplication&) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    // A link opens the running application; true when it was handled.
    virtual bool openURL(UIApplication&, const std::string& /*url*/) { return false; }
    // The audio route changed (a headset plugged in or out).
    virtual void audioRouteChanged(UIApplication&, const std::string& /*route*/) {}
};

typedef UIApplicationDelegate* (*UIApplicationDelegateFactory)();

// Delegate classes by name. A registrar at namespace scope registers during static construction,
// so a class exists before main runs.
bool RegisterUIApplicationDelegateClass(const char* className, UIApplicationDelegateFactory factory);
struct UIApplicationDelegateClassRegistrar
{
    UIApplicationDelegateClassRegistrar(const char* className, UIApplicationDelegateFactory factory)
    {
        RegisterUIApplicationDelegateClass(className, factory);
    }
};

// On the virtual clock the run waits in real time, before the clock moves, while a web transfer is
// in flight or the loading thread has work it can do alone (the clock hold,
// Runtime/Interfaces/ClockHold.h), until this long passes without progress (default 10 s; bytes
// arriving and the loading thread's work are progress), or 30 times as long in all; then it goes
// on. Tests shorten it.
void UIApplicationSetTransferWaitCap(double seconds);

enum UIApplicationState
{
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2,
};

class UIApplication
{
public:
    // The running application, or null outside UIApplicationMain.
    static UIApplication* sharedApplication();

    UIApplicationDelegate* delegate() const { return m_Delegate; }
    UIApplicationState applicationState() const { return m_State; }
    bool isIgnoringInteractionEvents() const { return false; }
    const HeadlessRunOptions& runOptions() const { return m_Options; }
    // What the launch calls are given: a notification that launched the application, by key.
    const UILaunchOptions& launchOptions() const { return m_Options.launchOptions; }

    // Delivers one life-cycle event now, as the operating system would.
    void DeliverEvent(HeadlessEvent event);
    // Delivers one scenario event: life cycle, touch, device rotation or accelerometer sample.
    // Touches go to the view under the finger in the key window; a rotation turns the key window's
    // root view controller when it autorotates and supports the orientation. The key window is laid
    // out afterwards.
    void DeliverScenarioEvent(const ScenarioEvent& event);
    // Live touches (began and neither ended nor cancelled).
    size_t liveTouchCount() const { return m_Touches.size(); }
    // Asks the run to end with termination at the next pass; safe from a signal handler.
    static void RequestTermination();

private:
    friend int UIApplicationMain(int, char**, const char*, const char*);
    void DeliverTouch(const ScenarioEvent& event);
    void DeliverMotion(const ScenarioEvent& event);
    void DeliverLocation(const ScenarioEvent& event);
    void DeliverController(const ScenarioEvent& event);
    void RotateTo(int orientation);
    struct LiveTouch
    {
        std::shared_ptr<UITouch> touch;
        std::shared_ptr<UIView> view; // kept while touched
    };
    std::map<int, LiveTouch> m_Touches;
    UIApplicationDelegate* m_Delegate = nullptr;
    UIApplicationState m_State = UIApplicationStateInactive;
    HeadlessRunOptions m_Options;
};

// Returns the exit status when the run ends through PlatformExit under a hook (in-process runs), 0
// when the run loop has nothing left to run. Without a hook, termination ends the process with
// status 0. principalClassName is unused (the default application class). An unknown delegate class
// logs to the system log and ends with status 1; malformed run options do the same.
int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);
