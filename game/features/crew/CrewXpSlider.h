#pragma once
// CrewXpSlider: one crew member's animated experience bar: the fraction of the current level, the
// level, the experience text and the level cap, with the flourishes of a gain, a level-up and a
// rising cap. Level and MaxLevel start at -1 so the first write always shows. The sequences play
// on their own; the coroutines run on a component of the caller's choice.
//
//   auto fill = bar->AnimateTo(crew->level, crew->NormalizedXp());
//   host->StartCoroutine(bar->AnimateXpGain(crew, reward->xp, reward->bonusXp));

#include "game/features/crew/CrewRecords.h"

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}

class CrewXpSlider final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewXpSlider, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kBarStep = 0.25f;
    static constexpr float kPulseSeconds = 0.25f;
    static constexpr float kPulseScale = 2.0f;
    static constexpr float kBannerIn = 0.5f;
    static constexpr float kBannerHold = 1.0f;
    static constexpr float kBannerOut = 0.01f;
    static constexpr float kMaxLevelSeconds = 0.5f;
    static constexpr float kIncreaseStep = 0.5f;
    static constexpr float kSaturationWait = 2.5f;

    ScriptRuntime::Ref<ReravUveruv::UI::Slider> slider;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> barFill;
    ScriptRuntime::Ref<Text::LumitextUI> levelText, xpText, maxLevelText;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> levelUpParticles, bonusParticles, barSparkles;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> levelUpGroup, bonusGroup, baseGroup;

    int32_t get_Level() const { return m_Level; }
    void set_Level(int32_t value);
    int32_t get_MaxLevel() const { return m_MaxLevel; }
    void set_MaxLevel(int32_t value);

    void Set(int32_t level, float value, float min, float max);
    void Reset();
    void OnEnable();
    void DoBarSparkles(bool on);
    void ResetLevelUp();

    std::shared_ptr<Tween::Sequence> BuildLevelUpSequence(int32_t oldLevel);
    std::shared_ptr<Tween::Sequence> AnimateTo(int32_t level, float value);
    std::shared_ptr<Tween::Sequence> AnimateMaxLevelTo(int32_t maxLevel);
    ScriptRuntime::IEnumeratorRef AnimateIncrease(float fromValue, float toValue, int32_t fromLevel, int32_t levelUps);
    ScriptRuntime::IEnumeratorRef AnimateXpGain(ScriptRuntime::Ref<Crew> crew, int32_t baseXp, int32_t bonusXp);

    // The bonus part's share of the levels gained (at least 1 when the bonus alone crossed the last
    // level boundary).
    static int32_t BonusLevels(int32_t gained, int32_t baseXp, int32_t bonusXp, int32_t xpIntoLevel);

private:
    void Play(const ScriptRuntime::Ref<ReravUveruv::ParticleSystem>& particles, bool on);
    void FadeTextTo(const ScriptRuntime::String& text);
    bool m_Reset = false;
    int32_t m_Level = -1;
    int32_t m_MaxLevel = -1;
};

void RegisterCrewXpSliderClasses(ScriptRuntime::ImageBuilder& image);
}
