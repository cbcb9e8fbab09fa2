#pragma once
// The automation test framework's entry points start-up calls, until the framework lands: each
// call is counted, and nothing runs (automation is not enabled).

#include <cstdint>
#include <string>

namespace Game
{
class AutomationMaster
{
public:
    static void Initialize();
    static void OnReady();
    static int32_t InitializeCalls();
    static int32_t OnReadyCalls();
};

// The automation link's push entry: with automation off it does nothing but count the call.
class Arbiter
{
public:
    static void OnAutomationNotification(const std::string& message);
    static int32_t NotificationCalls();
};
}
