#pragma once
// The automation framework's entry points for start-up and sign-in, and the server link's push
// entry, which counts its calls until the link lands.

#include "game/automation/framework/AutomationMaster.h"

#include <cstdint>
#include <string>

namespace Game
{
class Arbiter
{
public:
    static void OnAutomationNotification(const std::string& message);
    static int32_t NotificationCalls();
};
}
