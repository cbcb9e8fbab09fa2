#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Selectable.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace GameTests
{
using ScriptRuntime::Ref;

bool IsShown(const Ref<Game::UIReactionRoot>& panel)
{
    if (!panel || !panel->get_Entered() || !panel->get_Active() || !panel->get_Shown())
        return false;
    if (panel->canvas && !panel->canvas->get_enabled())
        return false;
    return !panel->canvasGroup || panel->canvasGroup->get_alpha() > 0;
}

bool IsInteractable(const Ref<ReravUveruv::GameObject>& object)
{
    if (!object)
        return false;
    if (const Ref<ReravUveruv::UI::Selectable> selectable = object->GetComponent<ReravUveruv::UI::Selectable>())
        if (!selectable->get_interactable())
            return false;
    for (Ref<ReravUveruv::Transform> at = object->get_transform(); at; at = at->get_parent())
    {
        const Ref<ReravUveruv::CanvasGroup> group = at->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>();
        if (!group)
            continue;
        if (!group->get_interactable())
            return false;
        if (group->get_ignoreParentGroups())
            break;
    }
    return true;
}

std::vector<std::string> LayerSlots()
{
    std::vector<std::string> slots(static_cast<size_t>(Game::UIMgr::LayerCount));
    const Ref<Game::UIMgr> manager = Game::UIMgr::get_Instance();
    for (int32_t layer = 0; manager && layer < Game::UIMgr::LayerCount; ++layer)
        if (const Ref<Game::UIPanel> panel = manager->PanelOnLayer(layer))
            if (const ScriptingClass* klass = scripting_object_get_class(panel.Get()))
                slots[size_t(layer)] = klass->name;
    return slots;
}
} // namespace GameTests
