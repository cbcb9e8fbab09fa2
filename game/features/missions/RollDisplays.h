#pragma once
// The two small displays of the challenge result card: one bonus popping up and flying into the
// competency bar, and the roll spinning through random values before the server's value settles
// and fills the bar. Both report their end once through a completion callback and can be skipped
// by a tap in any phase; only the spinning numbers are random.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ReravUveruv
{
class AudioClip;
class CanvasGroup;
class ParticleSystem;
class Sprite;
namespace UI
{
class Image;
}
}

namespace Tween
{
class Sequence;
}

namespace Game
{
class AnimatedSlider;
class Bonus;
class Challenge;
namespace Text
{
class LumitextUI;
}

class ConflictChallengeBonus final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConflictChallengeBonus, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> bonusGroup;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> icon;
    ScriptRuntime::Ref<Text::LumitextUI> valueText;
    ScriptRuntime::Ref<ReravUveruv::Sprite> kind1Sprite;
    ScriptRuntime::Ref<ReravUveruv::Sprite> kind2Sprite;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> skillParticle;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> bonusParticle;
    ScriptRuntime::Ref<ReravUveruv::Transform> flyTarget;
    float popTime = 0.2f;
    float holdTime = 0.4f;
    float flyTime = 0.3f;

    void Start();
    void Show(const ScriptRuntime::Ref<Challenge>& challenge, const ScriptRuntime::Ref<Bonus>& bonus, const ScriptRuntime::Ref<AnimatedSlider>& bar,
              float share, std::function<void()> onComplete, const ScriptRuntime::Ref<ReravUveruv::AudioClip>& fillSound);
    void Skip();
    bool IsPlaying() const { return bool(sequence); }
    float get_targetValue() const { return targetValue; }
    // The particle played for the bonus (none for a kind without one).
    const ScriptRuntime::Ref<ReravUveruv::ParticleSystem>& get_chosenParticle() const { return chosenParticle; }

    ScriptRuntime::IEnumeratorRef PlayFXParticle(ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particle, float delay);

private:
    void OnSequenceComplete();
    void Finish();
    void TakeHome();

    bool homeKnown = false;
    ReravUveruv::Vector3 homePosition;
    ReravUveruv::Vector3 homeScale;
    std::shared_ptr<Tween::Sequence> sequence;
    ScriptRuntime::Ref<AnimatedSlider> bar;
    float targetValue = 0.0f;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> sound;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> chosenParticle;
    std::function<void()> onComplete;
    bool done = true;
};

class ConflictChallengeRoll final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ConflictChallengeRoll, ReravUveruv::ViroZizuvadez)
public:
    using CompletionHandler = std::function<void()>;

    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> rollGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> marker;
    float markerBottom = -50.0f;
    float markerTop = 50.0f;
    ScriptRuntime::Ref<Text::LumitextUI> highText;
    ScriptRuntime::Ref<Text::LumitextUI> lowText;
    float blipInterval = 0.2f;
    int32_t blipCount = 10;
    float finalPause = 1.0f;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> valueBadge;
    ScriptRuntime::Ref<ReravUveruv::Transform> badgeTarget;
    float finalDelay = 0.3f;
    float flightTime = 0.3f;
    ScriptRuntime::Ref<Text::LumitextUI> valueText;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> blipSound;

    int32_t rollLow = 0;
    int32_t rollHigh = 0;
    int32_t finalValue = 0;
    float markerHome = 0.0f;
    int32_t count = 0;
    float timer = 0.0f;
    float lastValue = 0.0f;
    float share = 0.0f;
    bool rollingStarted = false;

    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> rollingParticle;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> resultParticle;

    void Start();
    void Show(int32_t low, int32_t high, int32_t value, const ScriptRuntime::Ref<AnimatedSlider>& bar, float barShare, CompletionHandler onDone);
    void Skip();
    void Update();
    bool IsSpinning() const { return count <= blipCount; }
    bool IsFlying() const { return bool(finalSequence); }

    // The marker's share of the scale for a value: 0.5 for an empty or reversed range, else
    // clamped to 0..1.
    static float MarkerFraction(int32_t value, int32_t low, int32_t high);

    ScriptRuntime::IEnumeratorRef StopRollingParticle(float delay);
    ScriptRuntime::IEnumeratorRef PlayResultParticle(float delay);

private:
    void ShowNextBlip();
    void ShowFinalValue();
    void OnFinalValueSequenceComplete();
    void Finish();
    void TakeHome();

    bool homeKnown = false;
    ReravUveruv::Vector3 badgeHome;
    ReravUveruv::Vector3 badgeHomeScale;
    ScriptRuntime::Ref<AnimatedSlider> bar;
    float startValue = 0.0f;
    std::shared_ptr<Tween::Sequence> finalSequence;
    CompletionHandler onComplete;
    bool done = true;
};

void RegisterRollDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
