#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"
#include "game/util/SmallUtilities.h"
#include "game/util/UtilClasses.h"

#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/UiProtocol.h"

#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
ReravUveruv::Color Rgb(uint32_t rgb, float alpha = 1.0f)
{
    return ReravUveruv::Color{float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

// Entries 1 to 60; entry 24 (the rarity colours) holds none here.
const ReravUveruv::Color kPalette[UIColor::kCount] = {
    Rgb(0xFFFFFF), Rgb(0xE1E1E1), Rgb(0xE1E1E1), Rgb(0x5D636F), Rgb(0x414858), Rgb(0x2F3646),
    Rgb(0x7E7E7E), Rgb(0x7EB1E8), Rgb(0x618AB6), Rgb(0x2D4971), Rgb(0x172E4D), Rgb(0x111820),
    Rgb(0x090C11), Rgb(0xFFEBC0), Rgb(0xFDD26A), Rgb(0xECA50B), Rgb(0xC88014), Rgb(0xA9550D),
    Rgb(0x97470C), Rgb(0x000000, 0.0f), Rgb(0xD04444), Rgb(0xD04444), Rgb(0x44D044), Rgb(0x000000, 0.0f),
    Rgb(0x7BD500), Rgb(0xE1E1E1), Rgb(0x414858), Rgb(0x600E9E), Rgb(0xD04444), Rgb(0x47853C),
    Rgb(0xC63C1C), Rgb(0xAACEF5), Rgb(0x609AD9), Rgb(0x7179A3), Rgb(0xCB7165), Rgb(0x7EB1E8),
    Rgb(0x618AB6), Rgb(0x2D4971), Rgb(0x172E4D), Rgb(0x111820), Rgb(0x5D636F), Rgb(0xE1E1E1),
    Rgb(0x414858), Rgb(0x111820), Rgb(0xECA50B), Rgb(0xFDD26A), Rgb(0xECA50B), Rgb(0xC88014),
    Rgb(0xA9550D), Rgb(0xFFEBC0), Rgb(0xF6E61A), Rgb(0xDED12B), Rgb(0x7EE889, 0.0f), Rgb(0xE1E1E1, 0.0f),
    Rgb(0xE1E1E1), Rgb(0x7EE889), Rgb(0x7EB1E8), Rgb(0xD04444), Rgb(0xECA50B), Rgb(0x7EB1E8),
};
const std::array<ReravUveruv::Color, UIColor::kRarityCount> kRarity = {
    Rgb(0x9B9B9B), Rgb(0x50AA3C), Rgb(0x5AAAFF), Rgb(0xAA2DEB), Rgb(0xFDD26A),
};
// Entry n (counted from 1).
const ReravUveruv::Color& Entry(int n) { return kPalette[n - 1]; }
}

ReravUveruv::Color UIColor::Get(int32_t index)
{
    if (index < 0 || index >= kCount)
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
    if (index == kRarityIndex)
        Scripting::RaiseArgumentException("Palette entry %d is the rarity colours", int(index + 1));
    return kPalette[index];
}

const std::array<ReravUveruv::Color, UIColor::kRarityCount>& UIColor::rarityColors() { return kRarity; }

ReravUveruv::UI::ColorBlock UIColor::SetColorBlockToPrimaryButton(ReravUveruv::UI::ColorBlock block)
{
    block.m_NormalColor = Entry(45);
    block.m_HighlightedColor = Entry(17);
    block.m_PressedColor = Entry(15);
    block.m_DisabledColor = Entry(7);
    return block;
}

ReravUveruv::UI::ColorBlock UIColor::SetColorBlockToSecondaryButton(ReravUveruv::UI::ColorBlock block)
{
    block.m_NormalColor = Entry(9);
    block.m_HighlightedColor = Entry(10);
    block.m_PressedColor = Entry(15);
    block.m_DisabledColor = Entry(7);
    return block;
}

void UIExtensions::SetVisible(const Ref<ReravUveruv::CanvasGroup>& group, bool visible)
{
    if (!group)
        return;
    group->set_alpha(visible ? 1.0f : 0.0f);
    group->set_interactable(visible);
    group->set_blocksRaycasts(visible);
}

std::shared_ptr<Tween::Tweener<float>> UIExtensions::DOVisible(const Ref<ReravUveruv::CanvasGroup>& group, bool visible, float seconds)
{
    if (!group)
        return nullptr;
    const Ref<ReravUveruv::CanvasGroup> target = group;
    std::shared_ptr<Tween::Tweener<float>> fade = Tween::Tweens::Fade(group, visible ? 1.0f : 0.0f, seconds);
    fade->OnComplete([target, visible] {
        if (!target)
            return;
        target->set_blocksRaycasts(visible);
        target->set_interactable(visible);
    });
    return fade;
}

bool UIExtensions::IsVisibleInHierarchy(const Ref<ReravUveruv::GameObject>& object)
{
    if (!object)
        return false;
    for (Ref<ReravUveruv::Transform> at = object->get_transform(); at; at = at->get_parent())
        if (const Ref<ReravUveruv::CanvasGroup> group = at->GetComponent<ReravUveruv::CanvasGroup>())
            if (group->get_alpha() == 0.0f)
                return false;
    return true;
}

bool UIExtensions::IsVisibleInHierarchy(const Ref<ReravUveruv::Component>& component)
{
    return component ? IsVisibleInHierarchy(component->get_gameObject()) : false;
}

std::string UIExtensions::FormattedTime2Elem(float seconds)
{
    namespace T = Protocol::UiTexts;
    // Truncated toward zero, and bounded so that a huge or broken value stays a number.
    const double whole = std::isfinite(seconds) ? std::trunc(double(seconds)) : 0.0;
    const int64_t s = int64_t(std::clamp(whole, -9.0e15, 9.0e15));
    const int64_t days = s / 86400, hours = (s / 3600) % 24, minutes = (s / 60) % 60, secs = s % 60;
    if (s >= 86400)
        return std::to_string(days) + T::kDaySeparator + std::to_string(hours) + T::kHourSuffix;
    if (hours >= 1)
        return std::to_string(hours) + T::kHourSeparator + std::to_string(minutes) + T::kMinuteSuffix;
    if (minutes >= 1)
        return std::to_string(minutes) + T::kMinuteSeparator + std::to_string(secs) + T::kSecondSuffix;
    return std::to_string(secs) + T::kSecondSuffix;
}

void UIExtensions::SetFormattedTime2Elem(const Ref<ReravUveruv::UI::Text>& text, float seconds)
{
    if (text)
        text->set_text(String(FormattedTime2Elem(seconds)));
}

ReravUveruv::Color UIConfig::EfficiencyForValue(float fraction)
{
    const float t = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    return ReravUveruv::Color::Lerp(Entry(22), Entry(23), t);
}

Ref<ImageRef> ImageRef::New(String path, String atlas)
{
    Ref<ImageRef> image = ScriptRuntime::New<ImageRef>();
    image->path = path;
    image->atlas = atlas;
    return image;
}

bool ImageRef::Equivalent(const Ref<ImageRef>& a, const Ref<ImageRef>& b)
{
    if (a.Get() == b.Get())
        return true;
    if (!a || !b)
        return false;
    return a->path == b->path && a->atlas == b->atlas;
}

void ImageRef::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::ServerConfig::kImagePath, path);
    stream.Serialize(Protocol::ServerConfig::kImageAtlas, atlas);
}

void RegisterUtilClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UIConfig>("", "UIConfig");
    image.Class<ImageRef>("", "ImageRef").Field("path", &ImageRef::path).Field("atlas", &ImageRef::atlas);
}
}

namespace Game::Detail
{
void ThrowNotAnEnumName(const std::string& text)
{
    ScriptRuntime::ThrowCorlibException("ArgumentException", ("The text '" + text + "' names no member of the enumeration.").c_str());
}
}
