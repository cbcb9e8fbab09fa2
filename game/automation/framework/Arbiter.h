#pragma once
// Arbiter: the automation server link's entry points, until the link lands: the sign-in hand-over
// and the push entry count their calls.

#include <cstdint>
#include <string>

namespace Game
{
class Arbiter
{
public:
    static void OnReady();
    static void OnAutomationNotification(const std::string& message);
    static int32_t ReadyCalls();
    static int32_t NotificationCalls();
};
}
