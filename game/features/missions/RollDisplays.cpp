// The bonus and roll displays of the challenge result card.
#include "game/features/missions/RollDisplays.h"

#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void RollText(const Ref<Text::LumitextUI>& text, int32_t value)
{
    if (IsLive(text))
        text->set_text(String(std::to_string(value).c_str()));
}

// A group shown or hidden without taking input.
void RollGroupAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (!IsLive(group))
        return;
    group->set_alpha(alpha);
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
}

// The value plus the share, within the bar.
float RollFilled(const Ref<AnimatedSlider>& bar, float from, float share)
{
    return std::min(std::max(bar->get_maxValue(), 0.0f), from + share);
}

// Moves the transform to the target's world height.
std::shared_ptr<Tween::Tweener<Vector3>> RollMoveToHeight(const Ref<ReravUveruv::Transform>& moved, const Ref<ReravUveruv::Transform>& target,
                                                      float seconds)
{
    Vector3 to = moved->get_position();
    if (IsLive(target))
        to.y = target->get_position().y;
    return Tween::Tweens::Move(moved, to, seconds);
}
}

// [SECTION] One bonus
void ConflictChallengeBonus::TakeHome()
{
    if (homeKnown)
        return;
    homeKnown = true;
    homePosition = get_transform()->get_localPosition();
    homeScale = get_transform()->get_localScale();
}

void ConflictChallengeBonus::Start() { TakeHome(); }

void ConflictChallengeBonus::Show(const Ref<Challenge>& challenge, const Ref<Bonus>& bonus, const Ref<AnimatedSlider>& slider, float share,
                                  std::function<void()> onDone, const Ref<ReravUveruv::AudioClip>& fillSound)
{
    TakeHome();
    if (sequence)
        sequence->Kill();
    sequence = nullptr;
    const Ref<ReravUveruv::Transform> card = get_transform();
    card->set_localPosition(homePosition);
    card->set_localScale(homeScale);
    if (IsLive(nameText))
        nameText->set_text(bonus ? bonus->name : String());
    RollText(valueText, bonus ? bonus->value : 0);

    Ref<ReravUveruv::Sprite> sprite;
    chosenParticle = nullptr;
    switch (bonus ? bonus->type : -1)
    {
    case 0:
        sprite = challenge ? ConflictPanel::SkillIconOf(challenge->skill) : nullptr;
        chosenParticle = skillParticle;
        break;
    case 1:
        sprite = kind1Sprite;
        chosenParticle = bonusParticle;
        break;
    case 2:
        sprite = kind2Sprite;
        chosenParticle = bonusParticle;
        break;
    default:
        break;
    }
    if (IsLive(icon))
    {
        icon->set_sprite(sprite);
        icon->get_gameObject()->SetActive(IsLive(sprite));
    }
    RollGroupAlpha(bonusGroup, IsLive(bonusGroup) ? bonusGroup->get_alpha() : 0.0f);
    bar = slider;
    targetValue = IsLive(bar) ? RollFilled(bar, bar->get_value(), share) : 0.0f;
    sound = fillSound;
    onComplete = std::move(onDone);
    done = false;

    const ScriptRuntime::WeakRef<ConflictChallengeBonus> self(Ref<ConflictChallengeBonus>(this));
    sequence = Tween::Sequence::Create();
    sequence->Append(Tween::Tweens::Scale(card, Vector3(0, 0, 0), 0.1f));
    if (IsLive(bonusGroup))
        sequence->Append(Tween::Tweens::Fade(bonusGroup, 1.0f, popTime));
    sequence->Join(Tween::Tweens::Scale(card, homeScale, popTime));
    sequence->AppendInterval(holdTime);
    sequence->Append(RollMoveToHeight(card, flyTarget, flyTime));
    sequence->Join(Tween::Tweens::Scale(card, Vector3(0, 0, 0), flyTime));
    if (IsLive(bonusGroup))
        sequence->Insert(popTime + holdTime + flyTime * 0.5f, Tween::Tweens::Fade(bonusGroup, 0.0f, flyTime * 0.5f));
    sequence->OnComplete([self] {
        if (const Ref<ConflictChallengeBonus> display = self.Lock(); IsLive(display))
            display->OnSequenceComplete();
    });
    StartCoroutine(PlayFXParticle(chosenParticle, popTime));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ConflictChallengeBonus::PlayFXParticle(Ref<ReravUveruv::ParticleSystem> particle, float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (IsLive(particle))
        particle->Play();
}

void ConflictChallengeBonus::OnSequenceComplete()
{
    sequence = nullptr;
    if (!IsLive(bar))
        return Finish();
    const ScriptRuntime::WeakRef<ConflictChallengeBonus> self(Ref<ConflictChallengeBonus>(this));
    bar->AnimateToValue(targetValue, [self] {
        if (const Ref<ConflictChallengeBonus> display = self.Lock(); IsLive(display))
            display->Finish();
    }, sound, 0.0f);
}

void ConflictChallengeBonus::Finish()
{
    if (done)
        return;
    done = true;
    const std::function<void()> callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback)
        callback(); // may show the next bonus on this display
}

void ConflictChallengeBonus::Skip()
{
    if (done)
        return;
    // The bar's own completion is held back so the bar shows this bonus's target before the card
    // goes on to the next step.
    const float target = targetValue;
    const Ref<AnimatedSlider> filled = bar;
    done = true;
    if (const std::shared_ptr<Tween::Sequence> running = sequence)
        running->Complete();
    if (IsLive(filled))
    {
        filled->SkipAnimation();
        filled->SetValue(target);
    }
    done = false;
    Finish();
}

// [SECTION] The roll
void ConflictChallengeRoll::TakeHome()
{
    if (homeKnown)
        return;
    homeKnown = true;
    markerHome = IsLive(marker) ? marker->get_transform()->get_localPosition().y : 0.0f;
    if (IsLive(valueBadge))
    {
        badgeHome = valueBadge->get_transform()->get_localPosition();
        badgeHomeScale = valueBadge->get_transform()->get_localScale();
    }
    count = blipCount + 1;
}

void ConflictChallengeRoll::Start() { TakeHome(); }

float ConflictChallengeRoll::MarkerFraction(int32_t value, int32_t low, int32_t high)
{
    if (high <= low)
        return 0.5f;
    return std::clamp(float(int64_t(value) - low) / float(int64_t(high) - low), 0.0f, 1.0f);
}

void ConflictChallengeRoll::Show(int32_t low, int32_t high, int32_t value, const Ref<AnimatedSlider>& slider, float barShare, CompletionHandler onDone)
{
    TakeHome();
    if (finalSequence)
        finalSequence->Kill();
    finalSequence = nullptr;
    rollLow = low;
    rollHigh = high;
    finalValue = value;
    bar = slider;
    share = barShare;
    startValue = IsLive(bar) ? bar->get_value() : 0.0f;
    onComplete = std::move(onDone);
    done = false;
    if (IsLive(valueBadge))
    {
        valueBadge->get_transform()->set_localPosition(badgeHome);
        valueBadge->get_transform()->set_localScale(badgeHomeScale);
        valueBadge->set_alpha(1.0f);
    }
    count = 0;
    timer = 0.0f;
    RollGroupAlpha(rollGroup, 1.0f);
    RollText(lowText, low);
    RollText(highText, high);
    ShowNextBlip();
}

void ConflictChallengeRoll::ShowNextBlip()
{
    if (!rollingStarted)
    {
        rollingStarted = true;
        if (IsLive(rollingParticle))
            rollingParticle->Play();
    }
    int32_t value = finalValue;
    if (count < blipCount && rollLow < rollHigh)
    {
        for (int draw = 0; draw < 5; ++draw)
        {
            value = ReravUveruv::Random::Range(rollLow, rollHigh == INT32_MAX ? rollHigh : rollHigh + 1);
            if (float(value) != lastValue)
                break;
        }
    }
    lastValue = float(value);
    if (IsLive(marker))
    {
        const Ref<ReravUveruv::Transform> t = marker->get_transform();
        Vector3 at = t->get_localPosition();
        at.y = markerBottom + markerHome + MarkerFraction(value, rollLow, rollHigh) * (markerTop - markerBottom);
        t->set_localPosition(at);
    }
    RollText(valueText, value);
    UISoundMgr::PlayClip(blipSound);
}

void ConflictChallengeRoll::Update()
{
    if (count > blipCount)
        return;
    timer -= ReravUveruv::Time::get_deltaTime();
    if (timer > 0.0f)
        return;
    const int32_t taken = count++;
    if (taken >= blipCount)
        return ShowFinalValue();
    ShowNextBlip();
    timer = count >= blipCount ? finalPause : blipInterval;
}

void ConflictChallengeRoll::ShowFinalValue()
{
    const ScriptRuntime::WeakRef<ConflictChallengeRoll> self(Ref<ConflictChallengeRoll>(this));
    finalSequence = Tween::Sequence::Create();
    finalSequence->AppendInterval(finalDelay);
    if (IsLive(valueBadge))
    {
        const Ref<ReravUveruv::Transform> badge = valueBadge->get_transform();
        finalSequence->Append(RollMoveToHeight(badge, badgeTarget, flightTime));
        finalSequence->Join(Tween::Tweens::Scale(badge, Vector3(0, 0, 0), flightTime));
        finalSequence->Insert(finalDelay + flightTime * 0.5f, Tween::Tweens::Fade(valueBadge, 0.0f, flightTime * 0.5f));
    }
    else
        finalSequence->AppendInterval(flightTime);
    finalSequence->OnComplete([self] {
        if (const Ref<ConflictChallengeRoll> display = self.Lock(); IsLive(display))
            display->OnFinalValueSequenceComplete();
    });
    StartCoroutine(StopRollingParticle(finalDelay * 0.3f));
    StartCoroutine(PlayResultParticle(finalDelay * 0.2f));
}

void ConflictChallengeRoll::OnFinalValueSequenceComplete()
{
    finalSequence = nullptr;
    RollGroupAlpha(rollGroup, 0.0f);
    if (!IsLive(bar))
        return Finish();
    const ScriptRuntime::WeakRef<ConflictChallengeRoll> self(Ref<ConflictChallengeRoll>(this));
    bar->AnimateToValue(bar->get_value() + share, [self] {
        if (const Ref<ConflictChallengeRoll> display = self.Lock(); IsLive(display))
            display->Finish();
    }, nullptr, 0.0f);
}

void ConflictChallengeRoll::Finish()
{
    if (done)
        return;
    done = true;
    const CompletionHandler callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback)
        callback();
}

void ConflictChallengeRoll::Skip()
{
    count = blipCount + 1;
    const bool wasDone = done;
    done = true; // the bar's own completion must not tell the card a second time
    if (finalSequence)
    {
        const std::shared_ptr<Tween::Sequence> running = finalSequence;
        finalSequence = nullptr;
        running->Kill();
    }
    if (IsLive(bar))
    {
        bar->SkipAnimation();
        bar->SetValue(RollFilled(bar, startValue, share));
    }
    RollGroupAlpha(rollGroup, 0.0f);
    StartCoroutine(StopRollingParticle(0.0f));
    if (wasDone)
        return;
    done = false;
    Finish();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ConflictChallengeRoll::StopRollingParticle(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (rollingStarted && IsLive(rollingParticle))
        rollingParticle->Stop();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ConflictChallengeRoll::PlayResultParticle(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (IsLive(resultParticle))
        resultParticle->Play();
}

void RegisterRollDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictChallengeBonus>("", "ConflictChallengeBonus")
        .Messages()
        .Field("popTime", &ConflictChallengeBonus::popTime)
        .Field("holdTime", &ConflictChallengeBonus::holdTime)
        .Field("flyTime", &ConflictChallengeBonus::flyTime);
    image.Class<ConflictChallengeRoll>("", "ConflictChallengeRoll")
        .Messages()
        .Field("blipInterval", &ConflictChallengeRoll::blipInterval)
        .Field("blipCount", &ConflictChallengeRoll::blipCount)
        .Field("finalPause", &ConflictChallengeRoll::finalPause);
}
}
