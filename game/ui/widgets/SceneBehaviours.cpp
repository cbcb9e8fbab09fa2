#include "game/ui/widgets/SceneBehaviours.h"

#include "game/util/Extensions.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <cstdlib>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
namespace ES = ReravUveruv::EventSystems;

void TabNavigation::Update()
{
    if (!ReravUveruv::Input::GetKeyDown(kTabKey))
        return;
    const Ref<ES::EventSystem> events = ES::EventSystem::get_current();
    if (!IsLive(events))
        return;
    const Ref<ReravUveruv::GameObject> selected = events->get_currentSelectedGameObject();
    const Ref<ReravUveruv::UI::Selectable> current = IsLive(selected) ? selected->GetComponent<ReravUveruv::UI::Selectable>() : nullptr;
    if (!IsLive(current))
        return;
    const Ref<ReravUveruv::UI::Selectable> next = current->FindSelectableOnDown();
    if (!IsLive(next))
        return;
    if (const Ref<ReravUveruv::UI::InputField> field = next->GetComponent<ReravUveruv::UI::InputField>(); IsLive(field))
    {
        const Ref<ES::PointerEventData> press = ES::PointerEventData::Create(events);
        field->OnPointerClick(press.Get());
    }
    if (IsLive(next) && IsLive(events))
    {
        const Ref<ES::BaseEventData> data = ES::BaseEventData::Create(events);
        events->SetSelectedGameObject(next->get_gameObject(), data.Get());
    }
}

void TooltipPositioner::SetPosition(Ref<ReravUveruv::Transform> newAnchor, Ref<ReravUveruv::RectTransform> newTooltip)
{
    anchor = std::move(newAnchor);
    tooltip = std::move(newTooltip);
}

void TooltipPositioner::Update()
{
    if (!IsLive(anchor) || !IsLive(tooltip))
        return;
    if (tooltip->get_parent() != anchor)
    {
        tooltip->SetParent(anchor);
        TransformExtensions::Reset(Ref<ReravUveruv::Transform>(tooltip.Get()));
    }
    tooltip->SetInsetAndSizeFromParentEdge(edge, inset, size);
}

void Position3DOver2D::CorrectPosition()
{
    if (!IsLive(target) || !IsLive(targetCamera))
        return;
    const Vector3 p = targetCamera->ScreenToWorldPoint(target->get_position());
    get_transform()->set_position(Vector3(p.x, p.y, p.z + depthOffset));
}

void ResizeEnforcer::Start()
{
    set_enabled(false);
    lastWidth = ReravUveruv::Screen::get_width();
    lastHeight = ReravUveruv::Screen::get_height();
}

void ResizeEnforcer::Update()
{
    const int32_t screenWidth = ReravUveruv::Screen::get_width(), screenHeight = ReravUveruv::Screen::get_height();
    if (screenWidth == lastWidth && screenHeight == lastHeight)
        return;
    const int32_t widthChange = std::abs(screenWidth - lastWidth), heightChange = std::abs(screenHeight - lastHeight);
    float width = float(std::max(screenWidth, minWidth)), height = float(std::max(screenHeight, minHeight));
    const float aspect = width / height;
    if (aspect < minAspect || aspect > maxAspect)
    {
        if (widthChange < heightChange)
            width = minAspect * height;
        else if (minAspect > 0)
            height = std::trunc(width / minAspect);
        ReravUveruv::Screen::SetResolution(int32_t(width), int32_t(height), false);
    }
    else
        ReravUveruv::Screen::SetResolution(int32_t(width), int32_t(height), ReravUveruv::Screen::get_fullScreen());
    lastWidth = ReravUveruv::Screen::get_width();
    lastHeight = ReravUveruv::Screen::get_height();
}

void RotateUI::Update()
{
    get_transform()->Rotate(Vector3(0, 0, float(degreesPerSecond) * ReravUveruv::Time::get_deltaTime()));
}

void SelfDestruct::Update()
{
    lifetime -= ReravUveruv::Time::get_deltaTime();
    if (lifetime <= 0)
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
}

void SortOrder::Awake()
{
    if (const Ref<ReravUveruv::Renderer> renderer = GetComponent<ReravUveruv::Renderer>(); IsLive(renderer))
        renderer->set_sortingOrder(sortingOrder);
}

void RegisterSceneBehaviourClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TabNavigation>("", "TabNavigation").Method<&TabNavigation::Update>("Update");
    image.Class<TooltipPositioner>("", "TooltipPositioner")
        .Field("anchor", &TooltipPositioner::anchor)
        .Field("tooltip", &TooltipPositioner::tooltip)
        .Field("edge", &TooltipPositioner::edge)
        .Field("inset", &TooltipPositioner::inset)
        .Field("size", &TooltipPositioner::size)
        .Method<&TooltipPositioner::Update>("Update");
    image.Class<Position3DOver2D>("", "Position3DOver2D")
        .Field("target", &Position3DOver2D::target)
        .Field("targetCamera", &Position3DOver2D::targetCamera)
        .Field("depthOffset", &Position3DOver2D::depthOffset)
        .Method<&Position3DOver2D::Update>("Update");
    image.Class<ResizeEnforcer>("", "ResizeEnforcer")
        .Field("minWidth", &ResizeEnforcer::minWidth)
        .Field("minHeight", &ResizeEnforcer::minHeight)
        .Field("minAspect", &ResizeEnforcer::minAspect)
        .Field("maxAspect", &ResizeEnforcer::maxAspect)
        .Field("lastWidth", &ResizeEnforcer::lastWidth)
        .Field("lastHeight", &ResizeEnforcer::lastHeight)
        .Method<&ResizeEnforcer::Start>("Start")
        .Method<&ResizeEnforcer::Update>("Update");
    image.Class<RotateUI>("", "RotateUI").Field("degreesPerSecond", &RotateUI::degreesPerSecond).Method<&RotateUI::Update>("Update");
    image.Class<SelfDestruct>("", "SelfDestruct").Field("lifetime", &SelfDestruct::lifetime).Method<&SelfDestruct::Update>("Update");
    image.Class<SortOrder>("", "SortOrder").Field("sortingOrder", &SortOrder::sortingOrder).Method<&SortOrder::Awake>("Awake");
}
}
