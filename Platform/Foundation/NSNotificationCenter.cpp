#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>

const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const UIApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const UIApplicationSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";
const char* const UIApplicationWillChangeStatusBarFrameNotification = "UIApplicationWillChangeStatusBarFrameNotification";
const char* const UIApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter s_Center;
    return s_Center;
}

void NSNotificationCenter::addObserver(const void* observer, Handler handler, const std::string& name,
                                       const void* sender)
{
    m_Observers.push_back({observer, std::move(handler), name, sender});
}

void NSNotificationCenter::removeObserver(const void* observer)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [observer](const Observer& o) { return o.observer == observer; }),
                      m_Observers.end());
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    const std::vector<Observer> snapshot = m_Observers;
    for (const Observer& o : snapshot)
        if (o.name == notification.name && (o.sender == nullptr || o.sender == notification.object))
            o.handler(notification);
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* sender,
                                                const std::map<std::string, std::string>& userInfo)
{
    NSNotification notification;
    notification.name = name;
    notification.object = sender;
    notification.userInfo = userInfo;
    postNotification(notification);
}
