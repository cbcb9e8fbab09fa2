// The assertions that test an object through the driver.
#include "game/automation/driver/Driver.h"
#include "game/automation/framework/Assert.h"

namespace Game
{
void Assert::IsActiveVisibleAndInteractable(const Ref<ReravUveruv::GameObject>& object, const std::string& message, bool reverse,
                                            FailureContext context, const Ids& testCaseIds, Site site)
{
    Unifier(Driver::IsActiveVisibleAndInteractable(object), reverse, message, context, testCaseIds, site);
}

void Assert::IsActiveVisibleAndInteractable(const Ref<ReravUveruv::Component>& component, const std::string& message, bool reverse,
                                            FailureContext context, const Ids& testCaseIds, Site site)
{
    Unifier(Driver::IsActiveVisibleAndInteractable(component), reverse, message, context, testCaseIds, site);
}
}
