#pragma once
// Notification tests: payloads written as JSON, one pass of the main run loop (where registration
// answers arrive), and the reset of the engine's and the platform's notification state.

#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

#include <gtest/gtest.h>

#include <string>

namespace korvotest
{
inline NSPropertyList JsonPayload(const std::string& text)
{
    NSPropertyList out;
    EXPECT_TRUE(NSPropertyListFromJSON(text, out)) << text;
    return out;
}

inline void RunOneRunLoopPass()
{
    UIRunLoop::Main().DispatchAsync([] { UIRunLoop::Main().Stop(); });
    UIRunLoop::Main().Run();
}

inline void ResetNotificationState()
{
    ResetNotificationsForTests();
    UILocalNotifications::ResetForTests();
    UIRunLoop::Main().Reset();
}
}
