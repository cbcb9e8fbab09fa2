#pragma once
// Notifications by name, delivered synchronously to observers in the order they were added. An
// observer added for a name hears every post of it from any sender (sender null) or from one sender.
// Observers added or removed while a notification is delivered take effect from the next post.
// Main thread, as the shell posts.

#include <functional>
#include <map>
#include <string>
#include <vector>

struct NSNotification
{
    std::string name;
    const void* object = nullptr; // the sender
    std::map<std::string, std::string> userInfo;
};

class NSNotificationCenter
{
public:
    typedef std::function<void(const NSNotification&)> Handler;

    static NSNotificationCenter& defaultCenter();

    // observer identifies the registration for removeObserver; it may be added several times.
    void addObserver(const void* observer, Handler handler, const std::string& name, const void* sender = nullptr);
    void removeObserver(const void* observer);
    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, const void* sender,
                              const std::map<std::string, std::string>& userInfo = {});
    size_t observerCount() const { return m_Observers.size(); }

private:
    struct Observer
    {
        const void* observer;
        Handler handler;
        std::string name;
        const void* sender;
    };
    std::vector<Observer> m_Observers;
};

// The application notifications UIKit broadcasts.
extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationWillTerminateNotification;
extern const char* const UIApplicationDidReceiveMemoryWarningNotification;
extern const char* const UIApplicationSignificantTimeChangeNotification;
extern const char* const UIApplicationWillChangeStatusBarFrameNotification;
extern const char* const UIApplicationWillChangeStatusBarOrientationNotification;
