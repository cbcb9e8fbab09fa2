#pragma once
// Listener protocols through which plug-ins learn of application events without subclassing the
// application delegate. Every handler takes the notification and is optional: a listener answers
// only the events whose handler it overrides, and registering it adds it to the default
// notification center for exactly those. There is no unregistration: listeners live as long as the
// process.
//
// A listener class derives through KorvoListener<Derived, Protocol>, which works out at compile time
// which handlers Derived overrides (respondsToSelector):
//
//   class MyListener : public KorvoListener<MyListener, AppDelegateListener>
//   {
//       void onOpenURL(const NSNotification& n) override { ... }
//   };
//   KorvoRegisterAppDelegateListener(new MyListener);

#include "Platform/Foundation/NSNotificationCenter.h"

#include <cstdint>
#include <type_traits>

enum ListenerSelector
{
    kSelDidFinishLaunching,
    kSelDidBecomeActive,
    kSelWillResignActive,
    kSelDidEnterBackground,
    kSelWillEnterForeground,
    kSelWillTerminate,
    kSelDidRegisterForRemoteNotificationsWithDeviceToken,
    kSelDidFailToRegisterForRemoteNotificationsWithError,
    kSelDidReceiveRemoteNotification,
    kSelDidReceiveLocalNotification,
    kSelOnOpenURL,
    kSelApplicationDidReceiveMemoryWarning,
    kSelApplicationSignificantTimeChange,
    kSelApplicationWillChangeStatusBarFrame,
    kSelApplicationWillChangeStatusBarOrientation,
    kSelMainDisplayInited,
    kSelOnBeforeMainDisplaySurfaceRecreate,
    kSelOnAfterMainDisplaySurfaceRecreate,
    kSelOnFrameResolved,
};

inline constexpr uint32_t SelectorBit(ListenerSelector selector)
{
    return 1u << selector;
}

// The engine's own notifications, posted by the application controller with the application
// delegate as sender and the named argument in the user information.
extern const char* const kKorvoDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kKorvoDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kKorvoDidReceiveRemoteNotification;
extern const char* const kKorvoDidReceiveLocalNotification;
extern const char* const kKorvoOnOpenURL;

class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() {}
    virtual void didFinishLaunching(const NSNotification&) {}
    virtual void didBecomeActive(const NSNotification&) {}
    virtual void willResignActive(const NSNotification&) {}
    virtual void didEnterBackground(const NSNotification&) {}
    virtual void willEnterForeground(const NSNotification&) {}
    virtual void willTerminate(const NSNotification&) {}

    // The handlers this object implements, as SelectorBit values.
    virtual uint32_t respondedSelectors() const { return 0; }
    bool respondsToSelector(ListenerSelector selector) const { return (respondedSelectors() & SelectorBit(selector)) != 0; }
};

class AppDelegateListener : public LifeCycleListener
{
public:
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const NSNotification&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const NSNotification&) {}
    virtual void didReceiveRemoteNotification(const NSNotification&) {}
    virtual void didReceiveLocalNotification(const NSNotification&) {}
    virtual void onOpenURL(const NSNotification&) {}
    virtual void applicationDidReceiveMemoryWarning(const NSNotification&) {}
    virtual void applicationSignificantTimeChange(const NSNotification&) {}
    virtual void applicationWillChangeStatusBarFrame(const NSNotification&) {}
    virtual void applicationWillChangeStatusBarOrientation(const NSNotification&) {}
};

struct KorvoDisplaySurfaceBase;
struct RenderingSurfaceParams;

// The render-plugin delegate the application controller calls at fixed points of the main display's
// life and of every frame. It implements only mainDisplayInited: it keeps the surface and registers
// itself for life-cycle events, so a subclass that implements them receives them.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    virtual void mainDisplayInited(KorvoDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}
    uint32_t respondedSelectors() const override { return SelectorBit(kSelMainDisplayInited); }

    KorvoDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

namespace listener_detail
{
// Bit `selector` when Derived overrides Protocol's handler (a handler Derived does not have at all
// answers nothing).
#define KORVO_LISTENER_OVERRIDE_BIT(Protocol, method, selector)                                            \
    if constexpr (std::is_base_of_v<Protocol, Derived>)                                                   \
    {                                                                                                      \
        if constexpr (!std::is_same_v<decltype(&Derived::method), decltype(&Protocol::method)>)           \
            mask |= SelectorBit(selector);                                                                 \
    }

template <class Derived>
constexpr uint32_t OverriddenSelectors()
{
    uint32_t mask = 0;
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, didFinishLaunching, kSelDidFinishLaunching)
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, didBecomeActive, kSelDidBecomeActive)
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, willResignActive, kSelWillResignActive)
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, didEnterBackground, kSelDidEnterBackground)
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, willEnterForeground, kSelWillEnterForeground)
    KORVO_LISTENER_OVERRIDE_BIT(LifeCycleListener, willTerminate, kSelWillTerminate)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, didRegisterForRemoteNotificationsWithDeviceToken,
                                kSelDidRegisterForRemoteNotificationsWithDeviceToken)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, didFailToRegisterForRemoteNotificationsWithError,
                                kSelDidFailToRegisterForRemoteNotificationsWithError)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, didReceiveRemoteNotification, kSelDidReceiveRemoteNotification)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, didReceiveLocalNotification, kSelDidReceiveLocalNotification)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, onOpenURL, kSelOnOpenURL)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, applicationDidReceiveMemoryWarning,
                                kSelApplicationDidReceiveMemoryWarning)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, applicationSignificantTimeChange,
                                kSelApplicationSignificantTimeChange)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, applicationWillChangeStatusBarFrame,
                                kSelApplicationWillChangeStatusBarFrame)
    KORVO_LISTENER_OVERRIDE_BIT(AppDelegateListener, applicationWillChangeStatusBarOrientation,
                                kSelApplicationWillChangeStatusBarOrientation)
    KORVO_LISTENER_OVERRIDE_BIT(RenderPluginDelegate, mainDisplayInited, kSelMainDisplayInited)
    KORVO_LISTENER_OVERRIDE_BIT(RenderPluginDelegate, onBeforeMainDisplaySurfaceRecreate,
                                kSelOnBeforeMainDisplaySurfaceRecreate)
    KORVO_LISTENER_OVERRIDE_BIT(RenderPluginDelegate, onAfterMainDisplaySurfaceRecreate,
                                kSelOnAfterMainDisplaySurfaceRecreate)
    KORVO_LISTENER_OVERRIDE_BIT(RenderPluginDelegate, onFrameResolved, kSelOnFrameResolved)
    return mask;
}
#undef KORVO_LISTENER_OVERRIDE_BIT
}

template <class Derived, class Protocol>
class KorvoListener : public Protocol
{
public:
    uint32_t respondedSelectors() const override
    {
        return Protocol::respondedSelectors() | listener_detail::OverriddenSelectors<Derived>();
    }
};

// Adds the listener as an observer (any sender) of each UIApplication life-cycle notification whose
// handler it implements.
void KorvoRegisterLifeCycleListener(LifeCycleListener* listener);
// The life-cycle registration, then the same for the engine's notifications and the memory-warning,
// time-change and status-bar notifications.
void KorvoRegisterAppDelegateListener(AppDelegateListener* listener);
