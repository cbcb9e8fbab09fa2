#include "game/ui/framework/Tabs.h"

#include "game/platform/PlatformServices.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;

// [SECTION] Tabs

void UITabContent::Enter()
{
    if (const Ref<ReravUveruv::CanvasGroup> group = GetComponent<ReravUveruv::CanvasGroup>(); IsLive(group))
    {
        group->set_alpha(1);
        group->set_blocksRaycasts(true);
        group->set_interactable(true);
    }
}

void UITabContent::Exit()
{
    if (const Ref<ReravUveruv::CanvasGroup> group = GetComponent<ReravUveruv::CanvasGroup>(); IsLive(group))
    {
        group->set_alpha(0);
        group->set_blocksRaycasts(false);
        group->set_interactable(false);
    }
}

UITabController::UITabController() : mappings(ScriptRuntime::New<ScriptRuntime::List<Ref<Mapping>>>()) {}

void UITabController::Awake()
{
    toggleGroup = GetComponent<ReravUveruv::UI::ToggleGroup>();
    if (mappings && mappings->Count() >= 2 && IsLive(toggleGroup))
        toggleGroup->set_allowSwitchOff(false);
}

void UITabController::ReInit()
{
    if (!mappings)
        return;
    // A copy: a content's Enter may change the list.
    std::vector<Ref<Mapping>> current;
    for (int32_t i = 0; i < mappings->Count(); ++i)
        current.push_back((*mappings)[i]);
    for (const Ref<Mapping>& mapping : current)
    {
        if (!mapping || !IsLive(mapping->toggle) || !IsLive(mapping->content))
            continue;
        const Ref<ReravUveruv::UI::Toggle> toggle = mapping->toggle;
        if (toggle->get_isOn())
            toggle->Select();
        toggle->onValueChanged->RemoveAllListeners();
        // Weakly: the toggle's listener must not keep the mapping that holds the toggle.
        const ScriptRuntime::WeakRef<Mapping> weak(mapping);
        toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool) { OnToggleChanged(weak.Lock()); }));
        OnToggleChanged(mapping);
    }
}

void UITabController::OnToggleChanged(const Ref<Mapping>& mapping)
{
    if (!mapping || !IsLive(mapping->toggle) || !IsLive(mapping->content))
        return;
    if (mapping->toggle->get_isOn())
        mapping->content->Enter();
    else
        mapping->content->Exit();
}

// [SECTION] UIScreenSizeScaler

void UIScreenSizeScaler::Start()
{
    m_Rect = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get());
    if (IsLive(m_Rect))
        m_BaseScale = m_Rect->get_localScale();
}

void UIScreenSizeScaler::Update()
{
    const int32_t width = ReravUveruv::Screen::get_width(), height = ReravUveruv::Screen::get_height();
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    UpdateScale();
}

float UIScreenSizeScaler::FactorFor(float diagonalInches) const
{
    // An unknown density gives no diagonal: the element keeps its designed size.
    if (!(diagonalInches > 0) || !std::isfinite(diagonalInches))
        return 1.0f;
    float ratio = ScreenReferenceInches / diagonalInches;
    if (Invert)
        ratio = 1.0f / ratio;
    const float factor = 1.0f + (ratio - 1.0f) * std::clamp(ScaleStrength, 0.0f, 1.0f);
    return std::isfinite(factor) ? std::clamp(factor, MinMaxScale.x, std::max(MinMaxScale.x, MinMaxScale.y)) : 1.0f;
}

void UIScreenSizeScaler::UpdateScale()
{
    if (!IsLive(m_Rect))
        return;
    const float factor = FactorFor(ScreenUtl::CalcDiagonalScreenSize());
    m_Rect->set_localScale(ReravUveruv::Vector3(m_BaseScale.x * factor, m_BaseScale.y * factor, m_BaseScale.z * factor));
}

// [SECTION] Registration

void RegisterTabClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UITabContent>("", "UITabContent");
    image.Class<UITabController::Mapping>("", "UITabController/Mapping")
        .Serializable()
        .Field("toggle", &UITabController::Mapping::toggle)
        .Field("content", &UITabController::Mapping::content);
    image.Class<UITabController>("", "UITabController")
        .Field("mappings", &UITabController::mappings)
        .Method<&UITabController::Awake>("Awake")
        .Method<&UITabController::Start>("Start");
    image.Class<UIAccordion>("", "UIAccordion")
        .Field("m_Transition", &UIAccordion::m_Transition)
        .Field("m_TransitionDuration", &UIAccordion::m_TransitionDuration);
    image.Class<UIAccordionElement>("", "UIAccordionElement");
    image.Class<UIScreenSizeScaler>("", "UIScreenSizeScaler")
        .Field("ScreenReferenceInches", &UIScreenSizeScaler::ScreenReferenceInches)
        .Field("ScaleStrength", &UIScreenSizeScaler::ScaleStrength)
        .Field("Invert", &UIScreenSizeScaler::Invert)
        .Field("MinMaxScale", &UIScreenSizeScaler::MinMaxScale)
        .Method<&UIScreenSizeScaler::Start>("Start")
        .Method<&UIScreenSizeScaler::Update>("Update");
}
}
