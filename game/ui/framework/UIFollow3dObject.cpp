#include "game/ui/framework/UIFollow3dObject.h"

#include "game/core/protocol/UiProtocol.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace T = Protocol::UiTexts;

namespace
{
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
}

void UIFollow3dObject::Init()
{
    maxDistance = 18.0f;
    fadeStartDistance = 12.0f;
}

void UIFollow3dObject::OnEnable()
{
    if (!target)
        LogError(T::kFollowNoTarget + get_name().ToUTF8());
    image = GetComponent<ReravUveruv::UI::Image>();
    if (!image)
    {
        LogError(T::kFollowNoImage + get_gameObject()->get_name().ToUTF8());
        set_enabled(false);
    }
}

void UIFollow3dObject::Update()
{
    if (!image || !target)
        return;
    const Ref<ReravUveruv::Camera> camera = ReravUveruv::Camera::get_main();
    if (!camera)
        return;
    const ReravUveruv::Vector3 at = target->get_transform()->get_position();
    const float d = ReravUveruv::Vector3::Distance(camera->get_transform()->get_position(), at);
    if (d > maxDistance)
    {
        image->set_color(ReravUveruv::Color{1.0f, 1.0f, 1.0f, 0.0f});
        return;
    }
    const float alpha = d > fadeStartDistance ? 1.0f - (d - fadeStartDistance) / (maxDistance - fadeStartDistance) : 1.0f;
    image->set_color(ReravUveruv::Color{1.0f, 1.0f, 1.0f, alpha});
    // The colour change may have run code that let the image go.
    if (image && target)
        image->get_transform()->set_position(camera->WorldToScreenPoint(at + offset));
}

void UICompoundIconWebspriteButton::Awake() { m_Group = GetComponent<ReravUveruv::CanvasGroup>(); }

void RegisterUIFollowClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UIFollow3dObject>("", "UIFollow3dObject")
        .Messages()
        .Field("target", &UIFollow3dObject::target)
        .Field("offset", &UIFollow3dObject::offset)
        .Field("maxDistance", &UIFollow3dObject::maxDistance)
        .Field("fadeStartDistance", &UIFollow3dObject::fadeStartDistance)
        .Constructor<&UIFollow3dObject::Init>();
    image.Class<UICompoundIconWebspriteButton>("", "UICompoundIconWebspriteButton")
        .Attribute<ReravUveruv::RequireComponent>(
            []() -> ::ScriptingObject* { return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::CanvasGroup>()).Get(); })
        .Method<&UICompoundIconWebspriteButton::Awake>("Awake", kMethodPublic | kMethodVirtual);
}
}
