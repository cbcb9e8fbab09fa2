#include "game/automation/driver/DriverAssert.h"

namespace Game
{
void DriverAssert::IsTrue(bool condition, const std::string& message, CallSite site)
{
    Assert::IsTrue(condition, message, FailureContext::Unspecified, {}, site);
}

void DriverAssert::Fail(const std::string& message, CallSite site) { Assert::Fail(message, FailureContext::Unspecified, {}, site); }

float DriverAssert::ScreenshotRequestWaitTime() { return Assert::get_ScreenshotRequestWaitTime(); }
}
