#include "Classes/PluginBase/LifeCycleListener.h"

const char* const kKorvoDidRegisterForRemoteNotificationsWithDeviceToken =
    "kKorvoDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kKorvoDidFailToRegisterForRemoteNotificationsWithError =
    "kKorvoDidFailToRegisterForRemoteNotificationsWithError";
const char* const kKorvoDidReceiveRemoteNotification = "kKorvoDidReceiveRemoteNotification";
const char* const kKorvoDidReceiveLocalNotification = "kKorvoDidReceiveLocalNotification";
const char* const kKorvoOnOpenURL = "kKorvoOnOpenURL";

namespace
{
template <class Listener>
void Observe(Listener* listener, ListenerSelector selector, void (Listener::*handler)(const NSNotification&),
             const char* name)
{
    if (!listener->respondsToSelector(selector))
        return;
    NSNotificationCenter::defaultCenter().addObserver(
        listener, [listener, handler](const NSNotification& n) { (listener->*handler)(n); }, name);
}
}

void KorvoRegisterLifeCycleListener(LifeCycleListener* listener)
{
    typedef LifeCycleListener L;
    Observe<L>(listener, kSelDidFinishLaunching, &L::didFinishLaunching, UIApplicationDidFinishLaunchingNotification);
    Observe<L>(listener, kSelDidBecomeActive, &L::didBecomeActive, UIApplicationDidBecomeActiveNotification);
    Observe<L>(listener, kSelWillResignActive, &L::willResignActive, UIApplicationWillResignActiveNotification);
    Observe<L>(listener, kSelDidEnterBackground, &L::didEnterBackground, UIApplicationDidEnterBackgroundNotification);
    Observe<L>(listener, kSelWillEnterForeground, &L::willEnterForeground, UIApplicationWillEnterForegroundNotification);
    Observe<L>(listener, kSelWillTerminate, &L::willTerminate, UIApplicationWillTerminateNotification);
}

void KorvoRegisterAppDelegateListener(AppDelegateListener* listener)
{
    KorvoRegisterLifeCycleListener(listener);
    typedef AppDelegateListener A;
    Observe<A>(listener, kSelDidRegisterForRemoteNotificationsWithDeviceToken,
               &A::didRegisterForRemoteNotificationsWithDeviceToken, kKorvoDidRegisterForRemoteNotificationsWithDeviceToken);
    Observe<A>(listener, kSelDidFailToRegisterForRemoteNotificationsWithError,
               &A::didFailToRegisterForRemoteNotificationsWithError, kKorvoDidFailToRegisterForRemoteNotificationsWithError);
    Observe<A>(listener, kSelDidReceiveRemoteNotification, &A::didReceiveRemoteNotification,
               kKorvoDidReceiveRemoteNotification);
    Observe<A>(listener, kSelDidReceiveLocalNotification, &A::didReceiveLocalNotification,
               kKorvoDidReceiveLocalNotification);
    Observe<A>(listener, kSelOnOpenURL, &A::onOpenURL, kKorvoOnOpenURL);
    Observe<A>(listener, kSelApplicationDidReceiveMemoryWarning, &A::applicationDidReceiveMemoryWarning,
               UIApplicationDidReceiveMemoryWarningNotification);
    Observe<A>(listener, kSelApplicationSignificantTimeChange, &A::applicationSignificantTimeChange,
               UIApplicationSignificantTimeChangeNotification);
    Observe<A>(listener, kSelApplicationWillChangeStatusBarFrame, &A::applicationWillChangeStatusBarFrame,
               UIApplicationWillChangeStatusBarFrameNotification);
    Observe<A>(listener, kSelApplicationWillChangeStatusBarOrientation, &A::applicationWillChangeStatusBarOrientation,
               UIApplicationWillChangeStatusBarOrientationNotification);
}

void RenderPluginDelegate::mainDisplayInited(KorvoDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    KorvoRegisterLifeCycleListener(this);
}
