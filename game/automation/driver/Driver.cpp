#include "game/automation/driver/Driver.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include <limits>

namespace Game
{
bool Driver::IsActiveVisibleAndInteractable(const Ref<ReravUveruv::GameObject>& object)
{
    AutomationState().LastUseTimer = AutomationUtcNow();
    if (!object || !ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
        return false;
    const bool inHierarchy = object->get_activeInHierarchy();
    const bool self = object->get_activeSelf();
    Ref<ReravUveruv::CanvasGroup> group = object->GetComponent<ReravUveruv::CanvasGroup>();
    const bool interactable = !group || group->get_interactable();
    return inHierarchy && self && interactable;
}

bool Driver::IsActiveVisibleAndInteractable(const Ref<ReravUveruv::Component>& component)
{
    if (!component || !ReravUveruv::Object::IsNativeObjectAlive(component.Get()))
        return false;
    return IsActiveVisibleAndInteractable(component->get_gameObject());
}

int32_t HelperFunctions::RandomIndex(int32_t max)
{
    ScriptRuntime::Random generator;
    return max == std::numeric_limits<int32_t>::max() ? generator.Next() : generator.Next(0, max + 1);
}

void RegisterAutomationDriverClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Driver>(kAutomationNamespace, "Driver");
    image.Class<GameDriver>(kAutomationNamespace, "GameDriver");
    image.Class<HelperFunctions>(kAutomationNamespace, "HelperFunctions");
}
}
