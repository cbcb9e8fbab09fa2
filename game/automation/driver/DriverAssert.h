#pragma once
// The driver's assertions, each with the failure context Unspecified and no test-case ids: the
// one place where the driver meets the assertion core. A failure there stops the running test
// (its body, not a driver coroutine already under way) and asks for the failure screenshot.

#include "game/automation/framework/Assert.h"

#include <string>

namespace Game
{
class DriverAssert
{
public:
    static void IsTrue(bool condition, const std::string& message, CallSite site = CallSite::current());
    static void Fail(const std::string& message, CallSite site = CallSite::current());
    // 2.5 s less the time since the last failure screenshot request, at least 0: the pause a click
    // or wait leaves for that screenshot before it acts.
    static float ScreenshotRequestWaitTime();
};
}
