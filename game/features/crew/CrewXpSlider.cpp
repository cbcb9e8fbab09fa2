#include "game/features/crew/CrewXpSlider.h"

#include "game/core/protocol/CrewWidgetProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/Extensions.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Keys = Protocol::CrewWidgets;

namespace
{
const Color kAmber{236.0f / 255.0f, 165.0f / 255.0f, 11.0f / 255.0f, 1.0f};
const Color kLightGrey{225.0f / 255.0f, 225.0f / 255.0f, 225.0f / 255.0f, 1.0f};
const Color kBlue{126.0f / 255.0f, 177.0f / 255.0f, 232.0f / 255.0f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

String AtCapText() { return LanguageManager::Get(String(Keys::kMaxLevelKey)); }
String GainText(int32_t amount) { return FormatText(Keys::kXpGainFormat, {String(std::to_string(amount))}); }

// The text's colour pulse and its scale pulse, joined.
void AppendPulse(Tween::Sequence& sequence, const Ref<Text::LumitextUI>& text)
{
    if (!text)
        return;
    sequence.Append(Tween::Tweens::Color(text, kAmber, CrewXpSlider::kPulseSeconds)->SetLoops(2, Tween::LoopType::Yoyo).shared_from_this());
    sequence.Join(Tween::Tweens::Scale(text->get_transform(), Vector3(CrewXpSlider::kPulseScale, CrewXpSlider::kPulseScale, CrewXpSlider::kPulseScale),
                                       CrewXpSlider::kPulseSeconds)
                      ->SetLoops(2, Tween::LoopType::Yoyo)
                      .shared_from_this());
}
} // namespace

void CrewXpSlider::set_Level(int32_t value)
{
    if (value == m_Level)
        return;
    m_Level = value;
    if (levelText)
        levelText->set_text(String(std::to_string(value)));
}

void CrewXpSlider::set_MaxLevel(int32_t value)
{
    if (value == m_MaxLevel)
        return;
    m_MaxLevel = value;
    if (maxLevelText)
        maxLevelText->set_text(String(std::to_string(value)));
}

void CrewXpSlider::Set(int32_t level, float value, float min, float max)
{
    if (slider)
    {
        slider->set_minValue(min);
        slider->set_maxValue(max);
        slider->set_value(value);
    }
    set_Level(level);
}

void CrewXpSlider::OnEnable()
{
    if (m_Reset)
        return;
    m_Reset = true;
    Reset();
}

void CrewXpSlider::Reset()
{
    UIExtensions::SetVisible(baseGroup, true);
    UIExtensions::SetVisible(levelUpGroup, false);
    UIExtensions::SetVisible(bonusGroup, false);
    Play(levelUpParticles, false);
    Play(bonusParticles, false);
    DoBarSparkles(false);
}

void CrewXpSlider::Play(const Ref<ReravUveruv::ParticleSystem>& particles, bool on)
{
    if (!IsLiveObject(particles.Get()))
        return;
    if (on)
        particles->Play();
    else
        particles->Stop();
}

void CrewXpSlider::DoBarSparkles(bool on) { Play(barSparkles, on); }

void CrewXpSlider::ResetLevelUp()
{
    if (levelUpGroup)
        levelUpGroup->set_alpha(0.0f);
    Play(levelUpParticles, false);
}

// [SECTION] Sequences

std::shared_ptr<Tween::Sequence> CrewXpSlider::BuildLevelUpSequence(int32_t)
{
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    AppendPulse(*sequence, levelText);
    Play(levelUpParticles, true);
    if (levelUpGroup)
    {
        sequence->Append(Tween::Tweens::Fade(levelUpGroup, 1.0f, kBannerIn)->SetEase(Tween::Ease::OutExpo).shared_from_this());
        sequence->AppendInterval(kBannerHold);
        sequence->Append(Tween::Tweens::Fade(levelUpGroup, 0.0f, kBannerOut)->SetEase(Tween::Ease::OutExpo).shared_from_this());
    }
    else
        sequence->AppendInterval(kBannerIn + kBannerHold + kBannerOut);
    const WeakRef<CrewXpSlider> weak(this);
    sequence->AppendCallback([weak] {
        if (const Ref<CrewXpSlider> bar = weak.Lock(); bar && IsLiveObject(bar.Get()))
            bar->ResetLevelUp();
    });
    return sequence;
}

std::shared_ptr<Tween::Sequence> CrewXpSlider::AnimateTo(int32_t level, float value)
{
    const int32_t oldLevel = m_Level;
    DoBarSparkles(true);
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const WeakRef<CrewXpSlider> weak(this);
    const auto live = [weak]() -> Ref<CrewXpSlider> {
        const Ref<CrewXpSlider> bar = weak.Lock();
        return bar && IsLiveObject(bar.Get()) ? bar : nullptr;
    };
    for (int32_t n = level - oldLevel; n >= 0; --n)
    {
        Tween::TweenRef step;
        if (slider)
            step = Tween::Tweens::Value(slider, n >= 1 ? 1.0f : value, kBarStep);
        else
            step = Tween::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, kBarStep);
        if (n >= 1)
            step->OnComplete([live] {
                if (const Ref<CrewXpSlider> bar = live())
                {
                    if (bar->slider)
                        bar->slider->set_value(0.0f);
                    bar->set_Level(bar->m_Level + 1);
                }
            });
        else
            step->OnComplete([live] {
                if (const Ref<CrewXpSlider> bar = live())
                    bar->DoBarSparkles(false);
            });
        sequence->Append(step);
    }
    if (level != oldLevel)
        sequence->Append(BuildLevelUpSequence(oldLevel));
    return sequence;
}

std::shared_ptr<Tween::Sequence> CrewXpSlider::AnimateMaxLevelTo(int32_t maxLevel)
{
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    const WeakRef<CrewXpSlider> weak(this);
    const auto live = [weak]() -> Ref<CrewXpSlider> {
        const Ref<CrewXpSlider> bar = weak.Lock();
        return bar && IsLiveObject(bar.Get()) ? bar : nullptr;
    };
    sequence->AppendCallback([live] {
        if (const Ref<CrewXpSlider> bar = live())
            bar->DoBarSparkles(true);
    });
    const float from = float(m_MaxLevel);
    auto shown = std::make_shared<float>(from);
    sequence->Append(Tween::Tweens::To([shown] { return *shown; },
                                       [shown, live](float v) {
                                           *shown = v;
                                           if (const Ref<CrewXpSlider> bar = live())
                                               bar->set_MaxLevel(int32_t(std::lround(v)));
                                       },
                                       float(maxLevel), kMaxLevelSeconds));
    AppendPulse(*sequence, maxLevelText);
    sequence->AppendCallback([live] {
        if (const Ref<CrewXpSlider> bar = live())
            bar->DoBarSparkles(false);
    });
    return sequence;
}

// [SECTION] Coroutines

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewXpSlider::AnimateIncrease(float fromValue, float toValue, int32_t fromLevel, int32_t levelUps)
{
    const WeakRef<CrewXpSlider> weak(this);
    const bool leveledUp = levelUps > 0;
    int32_t current = fromLevel;
    if (slider)
    {
        slider->set_minValue(0.0f);
        slider->set_maxValue(1.0f);
        slider->set_value(fromValue);
    }
    set_Level(fromLevel);
    if (levelUpGroup)
        levelUpGroup->set_alpha(0.0f);
    DoBarSparkles(true);
    while (levelUps >= 0)
    {
        if (slider)
            Tween::Tweens::Value(slider, levelUps >= 1 ? 1.0f : toValue, kIncreaseStep);
        co_yield Yielders::Seconds(kIncreaseStep);
        const Ref<CrewXpSlider> self = weak.Lock();
        if (!self || !IsLiveObject(self.Get()))
            co_return;
        if (slider)
            Tween::Tweens::Kill(slider.Get(), true);
        if (levelUps >= 1)
        {
            if (slider)
                slider->set_value(0.0f);
            ++current;
        }
        set_Level(current);
        --levelUps;
    }
    if (leveledUp)
    {
        if (levelText)
            levelText->set_color(kAmber);
        Play(levelUpParticles, true);
        if (levelUpGroup)
            Tween::Tweens::Fade(levelUpGroup, 1.0f, 1.0f)->SetEase(Tween::Ease::OutExpo);
        co_yield Yielders::Seconds(1.0f);
        const Ref<CrewXpSlider> self = weak.Lock();
        if (!self || !IsLiveObject(self.Get()))
            co_return;
        DoBarSparkles(false);
    }
    else
    {
        if (levelText)
            levelText->set_color(kWhite);
        DoBarSparkles(false);
    }
}

int32_t CrewXpSlider::BonusLevels(int32_t gained, int32_t baseXp, int32_t bonusXp, int32_t xpIntoLevel)
{
    const int32_t total = baseXp + bonusXp;
    int32_t levels = total == 0 ? 0 : int32_t(std::floor(float(gained * bonusXp) / float(total)));
    if (levels == 0 && xpIntoLevel < bonusXp)
        levels = 1;
    return levels;
}

void CrewXpSlider::FadeTextTo(const String& text)
{
    if (!xpText)
        return;
    const WeakRef<Text::LumitextUI> weakText(xpText.Get());
    Tween::Tweens::Fade(xpText, 0.0f, 0.5f)->OnComplete([weakText, text] {
        if (const Ref<Text::LumitextUI> label = weakText.Lock(); label && IsLiveObject(label.Get()))
        {
            label->set_text(text);
            Tween::Tweens::Fade(label, 1.0f, 0.5f);
        }
    });
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef CrewXpSlider::AnimateXpGain(Ref<Crew> crew, int32_t baseXp, int32_t bonusXp)
{
    const WeakRef<CrewXpSlider> weak(this);
    const auto gone = [weak] {
        const Ref<CrewXpSlider> bar = weak.Lock();
        return !bar || !IsLiveObject(bar.Get());
    };
    if (!crew)
        co_return;
    if (baseXp + bonusXp == 0)
    {
        if (xpText)
            xpText->set_text(AtCapText());
        if (barFill)
            barFill->set_color(kAmber);
        set_Level(crew->level);
        if (levelText)
            levelText->set_color(kAmber);
        co_return;
    }
    if (barFill)
        barFill->set_color(kLightGrey);
    if (xpText)
        xpText->set_text(GainText(baseXp));
    const int32_t fromLevel = crew->previousLevel;
    const int32_t gained = crew->level - crew->previousLevel;
    const int32_t bonusLevels = BonusLevels(gained, baseXp, bonusXp, crew->xp - crew->xpForCurrentLevel);
    const int32_t baseLevels = gained - bonusLevels;
    const int64_t previousRange = int64_t(crew->previousXpForNextLevel) - crew->previousXpForCurrentLevel;
    const float initialFill = previousRange < 1 ? 1.0f
                                                : float(double(int64_t(crew->xp) - crew->previousXpForCurrentLevel - baseXp - bonusXp) /
                                                        double(previousRange));
    const int64_t range = int64_t(crew->xpForNextLevel) - crew->xpForCurrentLevel;
    const float bonusShare = range > 0 ? float(double(bonusXp) / double(range)) : 0.0f;
    const float finalFill = range > 0 ? float(double(int64_t(crew->xp) - crew->xpForCurrentLevel) / double(range)) : 1.0f;
    const float midFill = std::max(0.0f, finalFill - bonusShare);
    if (bonusGroup)
        bonusGroup->set_alpha(0.0f);
    co_yield Ref<ScriptingObject>(StartCoroutine(AnimateIncrease(initialFill, midFill, fromLevel, baseLevels)).Get());
    if (gone())
        co_return;
    if (initialFill < 1.0f && bonusGroup && bonusShare > 0.0f)
    {
        co_yield Yielders::Seconds(1.0f);
        if (gone())
            co_return;
        if (baseLevels >= 1)
        {
            co_yield Yielders::Seconds(1.0f);
            if (gone())
                co_return;
            if (levelUpGroup)
                Tween::Tweens::Fade(levelUpGroup, 0.0f, 0.5f)->SetEase(Tween::Ease::InExpo);
            co_yield Yielders::Seconds(0.5f);
            if (gone())
                co_return;
            Play(levelUpParticles, false);
        }
        if (barFill)
            barFill->set_color(kBlue);
        Play(bonusParticles, true);
        Tween::Tweens::Fade(bonusGroup, 1.0f, 1.0f)->SetEase(Tween::Ease::InExpo);
        FadeTextTo(GainText(bonusXp));
        co_yield Ref<ScriptingObject>(StartCoroutine(AnimateIncrease(midFill, finalFill, m_Level, bonusLevels)).Get());
        if (gone())
            co_return;
    }
    if (initialFill < 1.0f && crew->XpSaturated())
    {
        co_yield Yielders::Seconds(kSaturationWait);
        if (gone())
            co_return;
        if (xpText)
        {
            const WeakRef<CrewXpSlider> self(this);
            Tween::Tweens::Fade(xpText, 0.0f, 0.5f)->OnComplete([self] {
                const Ref<CrewXpSlider> bar = self.Lock();
                if (!bar || !IsLiveObject(bar.Get()) || !bar->xpText)
                    return;
                bar->xpText->set_text(AtCapText());
                if (bar->barFill)
                    bar->barFill->set_color(kAmber);
                Tween::Tweens::Fade(bar->xpText, 1.0f, 0.5f);
            });
        }
    }
}

void RegisterCrewXpSliderClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewXpSlider>("", "CrewXpSlider")
        .Field("slider", &CrewXpSlider::slider)
        .Field("barFill", &CrewXpSlider::barFill)
        .Field("levelText", &CrewXpSlider::levelText)
        .Field("xpText", &CrewXpSlider::xpText)
        .Field("maxLevelText", &CrewXpSlider::maxLevelText)
        .Field("levelUpParticles", &CrewXpSlider::levelUpParticles)
        .Field("bonusParticles", &CrewXpSlider::bonusParticles)
        .Field("barSparkles", &CrewXpSlider::barSparkles)
        .Field("levelUpGroup", &CrewXpSlider::levelUpGroup)
        .Field("bonusGroup", &CrewXpSlider::bonusGroup)
        .Field("baseGroup", &CrewXpSlider::baseGroup)
        .Method<&CrewXpSlider::OnEnable>("OnEnable");
}
}
