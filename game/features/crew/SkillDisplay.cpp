#include "game/features/crew/SkillDisplay.h"

#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
// The palette's amber, the pulse colour of a changing number.
constexpr int32_t kPulseColorEntry = 15;

void Write(const Ref<Text::LumitextUI>& text, int32_t value)
{
    if (text)
        text->set_text(String(std::to_string(value)));
}

} // namespace

void SkillDisplay::set_Value(int32_t value)
{
    if (value == m_Value)
        return;
    m_Value = value;
    Write(valueText, value);
}

void SkillDisplay::set_MaxProficiency(int32_t value)
{
    if (value == m_Max)
        return;
    m_Max = value;
    Write(maxText, value);
}

void SkillDisplay::set_MinProficiency(int32_t value)
{
    if (value == m_Min)
        return;
    m_Min = value;
    Write(minText, value);
}

Ref<ReravUveruv::Sprite> SkillDisplay::SpriteForSkill(Skill shown) const
{
    if (!skillIcons || !skillSprites)
        return nullptr;
    for (size_t i = 0; i < skillIcons->GetLength(); ++i)
        if ((*skillIcons)[i] == int32_t(shown))
            return i < skillSprites->GetLength() ? (*skillSprites)[i] : nullptr;
    return nullptr;
}

void SkillDisplay::UpdateIcon()
{
    if (!icon)
        return;
    if (const Ref<ReravUveruv::Sprite> sprite = SpriteForSkill(skill))
        icon->set_sprite(sprite);
}

void SkillDisplay::SetNameAndIcon()
{
    if (nameText)
        nameText->set_text(SkillUtil::ToLocalizedName(skill, useFullSkillString));
    UpdateIcon();
}

void SkillDisplay::Set(Skill shown)
{
    skill = shown;
    UpdateIcon();
}

void SkillDisplay::Set(Skill shown, int32_t value)
{
    skill = shown;
    set_Value(value);
    SetNameAndIcon();
}

void SkillDisplay::Set(Skill shown, float value)
{
    // Truncation toward zero, bounded so a huge or broken value stays a number.
    const float whole = std::isfinite(value) ? std::trunc(value) : 0.0f;
    Set(shown, whole >= 2147483647.0f ? INT32_MAX : whole <= -2147483648.0f ? INT32_MIN : int32_t(whole));
}

void SkillDisplay::Set(Skill shown, const Ref<SkillValue>& value)
{
    skill = shown;
    if (value)
    {
        set_Value(value->core);
        set_MaxProficiency(value->max);
        set_MinProficiency(value->min);
    }
    set_Value(value ? value->core : 0);
    SetNameAndIcon();
}

void SkillDisplay::SetAsCoreAndProfAvg(const Ref<SkillValue>& value, Skill shown)
{
    skill = shown;
    set_Value(value ? int32_t(int64_t(value->core) + (int64_t(value->min) + value->max) / 2) : 0);
    SetNameAndIcon();
}

void SkillDisplay::SetProficiency(const Ref<Crew>&, const Ref<SkillValue>& value)
{
    if (!value)
        return;
    set_Value(value->core);
    set_MaxProficiency(value->max);
    set_MinProficiency(value->min);
}

void SkillDisplay::SetParticlePlay()
{
    if (IsLiveObject(particles.Get()))
        particles->Play();
}

std::shared_ptr<Tween::Sequence> SkillDisplay::AnimateValue(std::function<int32_t(SkillDisplay&)> getter,
                                                            std::function<void(SkillDisplay&, int32_t)> setter,
                                                            const Ref<Text::LumitextUI>& text, int32_t target, float duration)
{
    const WeakRef<SkillDisplay> weak(this);
    auto sequence = Tween::Sequence::Create();
    auto number = Tween::Tweens::To(
        [weak, getter] {
            const Ref<SkillDisplay> display = weak.Lock();
            return display ? float(getter(*display)) : 0.0f;
        },
        [weak, setter](float v) {
            if (const Ref<SkillDisplay> display = weak.Lock(); display && IsLiveObject(display.Get()))
                setter(*display, int32_t(std::lround(v)));
        },
        float(target), duration, GetInstanceID());
    sequence->Append(number);
    if (valueText)
        sequence->Append(Tween::Tweens::Color(valueText, UIColor::Get(kPulseColorEntry), kPulseSeconds)
                             ->SetLoops(2, Tween::LoopType::Yoyo)
                             .shared_from_this());
    if (text)
        sequence->Join(Tween::Tweens::Scale(text->get_transform(), Vector3(kPulseScale, kPulseScale, kPulseScale), kPulseSeconds)
                           ->SetLoops(2, Tween::LoopType::Yoyo)
                           .shared_from_this());
    sequence->InsertCallback(0.0f, [weak] {
        if (const Ref<SkillDisplay> display = weak.Lock(); display && IsLiveObject(display.Get()))
            display->SetParticlePlay();
    });
    return sequence;
}

std::shared_ptr<Tween::Sequence> SkillDisplay::AnimateValueTo(int32_t value, int32_t max, int32_t min, float duration)
{
    auto sequence = Tween::Sequence::Create();
    float at = 0.0f;
    if (value != m_Value)
    {
        sequence->Insert(at, AnimateValue([](SkillDisplay& d) { return d.m_Value; }, [](SkillDisplay& d, int32_t v) { d.set_Value(v); },
                                          valueText, value, duration));
        at = kStagger;
    }
    if (max != m_Max)
    {
        sequence->Insert(at, AnimateValue([](SkillDisplay& d) { return d.m_Max; },
                                          [](SkillDisplay& d, int32_t v) { d.set_MaxProficiency(v); }, maxText, max, duration));
        at += kStagger;
    }
    if (min != m_Min)
        sequence->Insert(at, AnimateValue([](SkillDisplay& d) { return d.m_Min; },
                                          [](SkillDisplay& d, int32_t v) { d.set_MinProficiency(v); }, minText, min, duration));
    return sequence;
}

std::shared_ptr<Tween::Sequence> SkillDisplay::AnimateValueTo(const Ref<SkillValue>& value, float duration)
{
    if (!value)
        return Tween::Sequence::Create();
    return AnimateValueTo(value->core, value->max, value->min, duration);
}

std::shared_ptr<Tween::Sequence> SkillDisplay::AnimateValueTo(int32_t value, float duration)
{
    return AnimateValueTo(value, m_Max, m_Min, duration);
}

void RegisterSkillDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SkillDisplay>("", "SkillDisplay")
        .Field("icon", &SkillDisplay::icon)
        .Field("valueText", &SkillDisplay::valueText)
        .Field("nameText", &SkillDisplay::nameText)
        .Field("maxText", &SkillDisplay::maxText)
        .Field("minText", &SkillDisplay::minText)
        .Field("skillIcons", &SkillDisplay::skillIcons)
        .Field("skillSprites", &SkillDisplay::skillSprites)
        .Field("particles", &SkillDisplay::particles)
        .Field("useFullSkillString", &SkillDisplay::useFullSkillString);
}
}
