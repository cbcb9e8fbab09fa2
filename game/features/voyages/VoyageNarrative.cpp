#include "game/features/voyages/VoyageNarrative.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace Screen = Protocol::VoyageScreen;
using PlaybackRef = VoyageCommands::PlaybackRef;
using Playback = std::shared_ptr<VoyageNarrativePlayback>;

void ShowObject(const Ref<GameObject>& object, bool active)
{
    if (IsLive(object))
        object->SetActive(active);
}

bool IsLineOf(const Ref<NarrativeEvent>& entry, LineItemType type)
{
    return entry && entry->encounterType == String(EncounterTypeText(type));
}

Ref<Voyage> ActiveVoyage()
{
    const Ref<VoyageService> service = VoyageService::get_Instance();
    return service ? service->FindActive() : nullptr;
}

// A command of one kind running one coroutine made from the playback when it executes.
class Command final : public VoyageCommand
{
public:
    using Body = std::function<IEnumeratorRef(Playback)>;
    Command(VoyageCommandKind kind, PlaybackRef playback, Body body) : m_Kind(kind), m_Playback(std::move(playback)), m_Body(std::move(body)) {}
    VoyageCommandKind Kind() const override { return m_Kind; }
    IEnumeratorRef Execute() override
    {
        const Playback playback = m_Playback.lock();
        return playback ? m_Body(playback) : nullptr;
    }

private:
    VoyageCommandKind m_Kind;
    PlaybackRef m_Playback;
    Body m_Body;
};

std::shared_ptr<UICommand> Make(VoyageCommandKind kind, PlaybackRef playback, Command::Body body)
{
    return std::make_shared<Command>(kind, std::move(playback), std::move(body));
}

Ref<OwnedCrew> FindCrewWithSymbol(const String& symbol)
{
    const Ref<Character> captain = Character::Captain();
    if (!captain || !captain->crew)
        return nullptr;
    for (int32_t i = 0; i < captain->crew->Count(); ++i)
    {
        const Ref<OwnedCrew> crew = (*captain->crew)[i];
        if (crew && crew->symbol == symbol)
            return crew;
    }
    return nullptr;
}

void ShowPortrait(const Ref<WebSprite>& portrait, const String& symbol)
{
    if (!IsLive(portrait))
        return;
    if (const Ref<OwnedCrew> crew = FindCrewWithSymbol(symbol))
        portrait->set_ImageRef(crew->fullBodyImage);
}

KORVO_COROUTINE IEnumeratorRef Slide(PlaybackRef weak, Ref<ScriptRuntime::Array<String>> symbols)
{
    Playback playback = weak.lock();
    if (!playback || !symbols || symbols->GetLength() == 0)
        co_return;
    const bool two = symbols->GetLength() >= 2;
    {
        const VoyagePlaybackWidgets& w = playback->widgets;
        ShowPortrait(w.crewPortraitA, (*symbols)[0]);
        if (two)
            ShowPortrait(w.crewPortraitB, (*symbols)[1]);
        if (w.slideInClip)
            UISoundMgr::PlayClip(w.slideInClip);
        ShowObject(w.crewSlideA, true);
        ShowObject(w.restFrameA, false);
    }
    playback = nullptr;
    if (two)
    {
        co_yield ReravUveruv::WaitForSeconds::Create(VoyageNarrativePlayback::kSecondSlideDelay);
        if (!(playback = weak.lock()))
            co_return;
        ShowObject(playback->widgets.restFrameB, false);
        ShowObject(playback->widgets.crewSlideB, true);
        playback = nullptr;
    }
    co_yield ReravUveruv::WaitForSeconds::Create(VoyageNarrativePlayback::kSlideHoldSeconds);
    if (!(playback = weak.lock()))
        co_return;
    const VoyagePlaybackWidgets& w = playback->widgets;
    ShowObject(w.crewSlideA, false);
    ShowObject(w.crewSlideB, false);
    ShowObject(w.restFrameA, true);
    ShowObject(w.restFrameB, true);
    if (w.slideOutClip)
        UISoundMgr::PlayClip(w.slideOutClip);
}

// The bar drains against NextEventTimer from total to 0, then hides.
KORVO_COROUTINE IEnumeratorRef DrainBar(PlaybackRef weak, float total)
{
    for (;;)
    {
        const Playback playback = weak.lock();
        if (!playback)
            co_return;
        const Ref<ReravUveruv::UI::Slider>& bar = playback->widgets.countdownBar;
        if (playback->NextEventTimer <= 0)
        {
            if (IsLive(bar))
                bar->get_gameObject()->SetActive(false);
            co_return;
        }
        if (IsLive(bar))
            bar->set_value(total > 0 ? playback->NextEventTimer / total : 1.0f);
        co_yield nullptr;
    }
}

void ShowBar(const Playback& playback)
{
    if (IsLive(playback->widgets.countdownBar))
        playback->widgets.countdownBar->get_gameObject()->SetActive(true);
}

// Runs a nested coroutine inside the caller's.
#define KORVO_VOYAGE_RUN(routine)                                      \
    for (const IEnumeratorRef nested_ = (routine); nested_ && nested_->MoveNext();) \
        co_yield Ref<ScriptingObject>(nested_->Current());

KORVO_COROUTINE IEnumeratorRef SlideBody(PlaybackRef weak, Ref<ScriptRuntime::Array<String>> symbols)
{
    KORVO_VOYAGE_RUN(Slide(weak, symbols));
}

KORVO_COROUTINE IEnumeratorRef LineItemBody(PlaybackRef weak, Ref<NarrativeEvent> entry)
{
    const Playback playback = weak.lock();
    if (!playback || !entry)
        co_return;
    const bool quiet = IsLineOf(entry, LineItemType::Hazard) || IsLineOf(entry, LineItemType::SkillCheckResult);
    VoyagePlaybackWidgets& w = playback->widgets;
    ShowObject(w.recallButton, !quiet);
    if (!playback->EntryLog)
        playback->EntryLog = ScriptRuntime::New<NarrativeEvents>();
    const int32_t before = playback->EntryLog->Count();
    const bool atEnd = IsLive(w.logList) && before == w.logList->get_EndIndex();
    VoyageNarrativePlayback::TypingEvent() = entry;
    playback->EntryLog->Add(entry);
    if (IsLive(w.logList))
    {
        w.logList->Invalidate();
        if (atEnd)
            w.logList->CenterOn(playback->EntryLog->Count());
    }
    if (!quiet)
        playback->NextEventTimer = VoyageNarrativePlayback::LogRefreshSeconds();
}

KORVO_COROUTINE IEnumeratorRef SkillCheckBody(PlaybackRef weak, Ref<SkillCheck> check)
{
    if (const Playback playback = weak.lock(); playback && check && IsLive(playback->widgets.voyageInfo))
        if (const Ref<VoyageSkillCheckEffect> effect = playback->widgets.voyageInfo->EffectFor(check->skill))
            effect->DoEffect();
    co_yield ReravUveruv::WaitForSeconds::Create(VoyageNarrativePlayback::kSkillCheckSeconds);
}

KORVO_COROUTINE IEnumeratorRef StopAllBody(PlaybackRef weak)
{
    if (const Playback playback = weak.lock(); playback && IsLive(playback->widgets.voyageInfo))
        playback->widgets.voyageInfo->StopAllEffects();
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef PassBody(PlaybackRef weak)
{
    if (const Playback playback = weak.lock(); playback && IsLive(playback->widgets.passOverlay))
        playback->widgets.passOverlay->set_alpha(1.0f);
    co_yield ReravUveruv::WaitForSeconds::Create(VoyageNarrativePlayback::kPassHoldSeconds);
    if (const Playback playback = weak.lock(); playback && IsLive(playback->widgets.passOverlay))
        Tween::Tweens::Fade(playback->widgets.passOverlay, 0.0f, VoyageNarrativePlayback::kPassFadeSeconds);
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef FailBody(PlaybackRef weak)
{
    if (const Playback playback = weak.lock())
    {
        const VoyagePlaybackWidgets& w = playback->widgets;
        if (w.failEffectPrefab && IsLive(w.shipImage))
            ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(w.failEffectPrefab.Get()), w.shipImage->get_position(),
                                             ReravUveruv::Quaternion::identity());
        if (IsLive(w.shakeTarget))
        {
            const float s = VoyageNarrativePlayback::kFailShakeStrength;
            Tween::Tweens::ShakePosition(w.shakeTarget, Vector3(s, s, s), VoyageNarrativePlayback::kFailShakeSeconds,
                                         VoyageNarrativePlayback::kFailShakeVibrato, VoyageNarrativePlayback::kFailShakeRandomness);
        }
    }
    co_yield ReravUveruv::WaitForSeconds::Create(VoyageNarrativePlayback::kFailSeconds);
}

KORVO_COROUTINE IEnumeratorRef HazardBody(PlaybackRef weak, float delay)
{
    if (const Playback playback = weak.lock())
    {
        ShowBar(playback);
        playback->NextEventTimer = delay;
    }
    else
        co_return;
    KORVO_VOYAGE_RUN(DrainBar(weak, delay));
}

KORVO_COROUTINE IEnumeratorRef CountdownBody(PlaybackRef weak, bool useConfiguredTotal)
{
    float total = 0;
    if (const Playback playback = weak.lock())
    {
        ShowBar(playback);
        total = useConfiguredTotal ? VoyageNarrativePlayback::LogRefreshSeconds() : playback->NextEventTimer;
    }
    else
        co_return;
    KORVO_VOYAGE_RUN(DrainBar(weak, total));
}

KORVO_COROUTINE IEnumeratorRef UpdateHPBody(PlaybackRef weak, int32_t hp)
{
    if (const Playback playback = weak.lock())
        playback->UpdateHP(hp);
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef SetupBody(PlaybackRef weak)
{
    if (const Playback playback = weak.lock(); playback && playback->SetupUIForState)
        playback->SetupUIForState();
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef OpenDilemmaBody(PlaybackRef weak, Ref<Voyage> voyage, Ref<NarrativeLog> log)
{
    if (const Playback playback = weak.lock())
    {
        playback->ReturnAction = [weak, voyage, log] {
            if (const Playback back = weak.lock())
                back->UpdateVoyageForEvents(voyage, log);
        };
        if (const std::function<void()> open = playback->OpenDilemma)
            open();
    }
    co_yield nullptr;
}

// The reveals, one after another on the popup's completion.
struct RewardReveal : std::enable_shared_from_this<RewardReveal>
{
    PlaybackRef playback;
    Ref<LootList> rewards;
    int32_t next = 0; // the rewards before it are taken
    Ref<SpecialRewardPopup> popup;
    SpecialRewardPopup::Action handler;
    bool busy = false;

    void Step()
    {
        for (;;)
        {
            const Playback owner = playback.lock();
            if (!owner || !rewards || next >= rewards->Count() || !IsLive(popup))
            {
                Finish();
                return;
            }
            const Ref<Reward> reward = (*rewards)[next++];
            if (!reward || reward->quantity <= 0)
                continue;
            const Ref<ReravUveruv::ViroZizuvadez> host = owner->Host();
            const Vector3 to = host ? host->get_transform()->get_position() : Vector3::zero();
            popup->ShowReward(reward, VoyageNarrativePlayback::RewardVector(), to, VoyageNarrativePlayback::kRewardHoldSeconds,
                              String(Screen::kRewardCaption), reward->rarity > VoyageNarrativePlayback::kSpecialRarity);
            return;
        }
    }
    void Finish()
    {
        if (IsLive(popup) && handler)
            popup->remove_PopupAnimationsComplete(handler);
        handler = SpecialRewardPopup::Action();
        busy = false;
    }
};

KORVO_COROUTINE IEnumeratorRef UpdateRewardsBody(PlaybackRef weak, Ref<LootList> rewards)
{
    const std::shared_ptr<RewardReveal> reveal = std::make_shared<RewardReveal>();
    if (const Playback playback = weak.lock())
    {
        if (IsLive(playback->widgets.rewardRow))
        {
            const Ref<Voyage> voyage = ActiveVoyage();
            playback->widgets.rewardRow->Set(voyage ? Ref<ScriptingObject>(voyage->Rewards().Get()) : nullptr, true, 0);
        }
        reveal->playback = weak;
        reveal->rewards = rewards ? rewards : ScriptRuntime::New<LootList>();
        reveal->popup = SpecialRewardPopup::Get();
        if (IsLive(reveal->popup))
        {
            const std::weak_ptr<RewardReveal> weakReveal = reveal;
            reveal->handler = SpecialRewardPopup::Action::From([weakReveal] {
                if (const std::shared_ptr<RewardReveal> r = weakReveal.lock())
                    r->Step();
            });
            reveal->popup->add_PopupAnimationsComplete(reveal->handler);
            reveal->busy = true;
            reveal->Step();
        }
    }
    while (reveal->busy)
        co_yield nullptr;
}
} // namespace

// [SECTION] Commands

namespace VoyageCommands
{
std::shared_ptr<UICommand> SlideCrew(PlaybackRef playback, Ref<ScriptRuntime::Array<String>> symbols)
{
    return Make(VoyageCommandKind::SlideCrew, playback, [weak = playback, symbols](Playback) { return SlideBody(weak, symbols); });
}
std::shared_ptr<UICommand> LineItem(PlaybackRef playback, Ref<NarrativeEvent> entry)
{
    return Make(VoyageCommandKind::LineItem, playback, [weak = playback, entry](Playback) { return LineItemBody(weak, entry); });
}
std::shared_ptr<UICommand> SkillCheckSFX(PlaybackRef playback, Ref<SkillCheck> check)
{
    return Make(VoyageCommandKind::SkillCheckSFX, playback, [weak = playback, check](Playback) { return SkillCheckBody(weak, check); });
}
std::shared_ptr<UICommand> StopAllSkillFX(PlaybackRef playback)
{
    return Make(VoyageCommandKind::StopAllSkillFX, playback, [weak = playback](Playback) { return StopAllBody(weak); });
}
std::shared_ptr<UICommand> PassSkillCheck(PlaybackRef playback)
{
    return Make(VoyageCommandKind::PassSkillCheck, playback, [weak = playback](Playback) { return PassBody(weak); });
}
std::shared_ptr<UICommand> FailSkillCheck(PlaybackRef playback)
{
    return Make(VoyageCommandKind::FailSkillCheck, playback, [weak = playback](Playback) { return FailBody(weak); });
}
std::shared_ptr<UICommand> HazardCountdown(PlaybackRef playback, float delay)
{
    return Make(VoyageCommandKind::HazardCountdown, playback, [weak = playback, delay](Playback) { return HazardBody(weak, delay); });
}
std::shared_ptr<UICommand> Countdown(PlaybackRef playback, bool useConfiguredTotal)
{
    return Make(VoyageCommandKind::Countdown, playback,
                [weak = playback, useConfiguredTotal](Playback) { return CountdownBody(weak, useConfiguredTotal); });
}
std::shared_ptr<UICommand> UpdateHP(PlaybackRef playback, int32_t hp)
{
    return Make(VoyageCommandKind::UpdateHP, playback, [weak = playback, hp](Playback) { return UpdateHPBody(weak, hp); });
}
std::shared_ptr<UICommand> UpdateRewards(PlaybackRef playback, Ref<LootList> rewards)
{
    return Make(VoyageCommandKind::UpdateRewards, playback,
                [weak = playback, rewards](Playback) { return UpdateRewardsBody(weak, rewards); });
}
std::shared_ptr<UICommand> SetupUIForState(PlaybackRef playback)
{
    return Make(VoyageCommandKind::SetupUIForState, playback, [weak = playback](Playback) { return SetupBody(weak); });
}
std::shared_ptr<UICommand> OpenDilemma(PlaybackRef playback, Ref<Voyage> voyage, Ref<NarrativeLog> log)
{
    return Make(VoyageCommandKind::OpenDilemma, playback,
                [weak = playback, voyage, log](Playback) { return OpenDilemmaBody(weak, voyage, log); });
}
}

// The slide and the line at the same time.
class VoyageCompositeCommand final : public VoyageCommand
{
public:
    VoyageCompositeCommand(Ref<ReravUveruv::ViroZizuvadez> host, std::vector<std::shared_ptr<UICommand>> commands)
        : parts(commands), m_Composite(std::move(host), std::move(commands))
    {
    }
    VoyageCommandKind Kind() const override { return VoyageCommandKind::Composite; }
    IEnumeratorRef Execute() override { return m_Composite.Execute(); }
    const std::vector<std::shared_ptr<UICommand>> parts;

private:
    CompositeUICommand m_Composite;
};

const std::vector<std::shared_ptr<UICommand>>* VoyageCompositeParts(const UICommand& command)
{
    const auto* composite = dynamic_cast<const VoyageCompositeCommand*>(&command);
    return composite ? &composite->parts : nullptr;
}

// [SECTION] VoyageNarrativePlayback

std::shared_ptr<VoyageNarrativePlayback> VoyageNarrativePlayback::Create(Ref<ReravUveruv::ViroZizuvadez> host)
{
    return std::make_shared<VoyageNarrativePlayback>(std::move(host));
}

VoyageNarrativePlayback::VoyageNarrativePlayback(Ref<ReravUveruv::ViroZizuvadez> host) : m_Host(host), m_Queue(host)
{
    EntryLog = ScriptRuntime::New<NarrativeEvents>();
}

VoyageNarrativePlayback::~VoyageNarrativePlayback() = default;

Ref<ReravUveruv::ViroZizuvadez> VoyageNarrativePlayback::Host() const
{
    const Ref<ReravUveruv::ViroZizuvadez> host = m_Host.Lock();
    return IsLive(host) ? host : nullptr;
}

void VoyageNarrativePlayback::Enqueue(std::shared_ptr<UICommand> command)
{
    if (onEnqueue)
        onEnqueue(command);
    m_Queue.Enqueue(std::move(command));
}

Ref<NarrativeEvent>& VoyageNarrativePlayback::TypingEvent()
{
    static Ref<NarrativeEvent> s_Typing;
    return s_Typing;
}

bool VoyageNarrativePlayback::ShouldType(const Ref<NarrativeEvent>& entry)
{
    return entry && TypingEvent().Get() == entry.Get();
}

float VoyageNarrativePlayback::LogRefreshSeconds()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->voyageLogRefreshSeconds : 0.0f;
}

float VoyageNarrativePlayback::HazardDelayMin()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->hazardDelayMin : 0.0f;
}

float VoyageNarrativePlayback::HazardDelayMax()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->hazardDelayMax : 0.0f;
}

NarrativeEventHandler VoyageNarrativePlayback::NarrativeHandler()
{
    const std::weak_ptr<VoyageNarrativePlayback> weak = weak_from_this();
    return NarrativeEventHandler::From([weak](Ref<ScriptingObject> sender, Ref<NarrativeEventArgs> args) {
        if (const Playback playback = weak.lock())
            playback->OnNarrativeEvent(std::move(sender), std::move(args));
    });
}

void VoyageNarrativePlayback::OnNarrativeEvent(Ref<ScriptingObject>, Ref<NarrativeEventArgs> args)
{
    const Ref<Voyage> voyage = ActiveVoyage();
    const Ref<NarrativeLog> log = args ? args->log : nullptr;
    try
    {
        if (log && log->events)
            for (int32_t i = 0; i < log->events->Count(); ++i)
            {
                const Ref<NarrativeEvent> entry = (*log->events)[i];
                DisplayNarrativeEvent(entry);
                KickoffDilemma(entry, log);
            }
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        ReravUveruv::Debug::LogException(Ref<ScriptingException>(thrown.GetException()));
        return;
    }
    UpdateVoyageForEvents(voyage, log);
    if (voyage && voyage->hp >= 1 && voyage->state == VoyageState::Started)
        QueueCountdown(false);
}

void VoyageNarrativePlayback::DisplayNarrativeEvent(const Ref<NarrativeEvent>& entry)
{
    if (!entry)
        return;
    const PlaybackRef self = weak_from_this();
    const LineItemType kind = LineItemTypeFromEncounterType(entry->encounterType);
    if (kind != LineItemType::SkillCheckResult && entry->skillCheck)
        Enqueue(VoyageCommands::SkillCheckSFX(self, entry->skillCheck));
    if (kind == LineItemType::SkillCheckResult)
    {
        Enqueue(VoyageCommands::StopAllSkillFX(self));
        if (entry->skillCheck && entry->skillCheck->passed)
            Enqueue(VoyageCommands::PassSkillCheck(self));
        else
            Enqueue(VoyageCommands::FailSkillCheck(self));
    }
    Enqueue(std::make_shared<VoyageCompositeCommand>(
        Host(), std::vector<std::shared_ptr<UICommand>>{VoyageCommands::SlideCrew(self, entry->crewSymbols), VoyageCommands::LineItem(self, entry)}));
    if (kind == LineItemType::Hazard && HazardDelayMax() > 0)
        Enqueue(VoyageCommands::HazardCountdown(self, ReravUveruv::Random::Range(HazardDelayMin(), HazardDelayMax())));
    UpdateDilemmaSlider();
}

void VoyageNarrativePlayback::UpdateDilemmaSlider()
{
    const Ref<Voyage> voyage = ActiveVoyage();
    if (voyage && IsLive(widgets.dilemmaSlider))
        widgets.dilemmaSlider->set_value(voyage->secondsBetweenDilemmas != 0
                                             ? voyage->secondsSinceDilemma / float(voyage->secondsBetweenDilemmas)
                                             : 0.0f);
}

void VoyageNarrativePlayback::KickoffDilemma(const Ref<NarrativeEvent>& entry, const Ref<NarrativeLog>& log)
{
    const Ref<Voyage> voyage = ActiveVoyage();
    if (voyage && entry && voyage->dilemma && IsLineOf(entry, LineItemType::Dilemma) &&
        voyage->dilemma->state == DilemmaState::Unresolved && voyage->state == VoyageState::Started)
        Enqueue(VoyageCommands::OpenDilemma(weak_from_this(), voyage, log));
}

void VoyageNarrativePlayback::UpdateVoyageForEvents(const Ref<Voyage>& voyage, const Ref<NarrativeLog>& log)
{
    if (!log || !voyage)
        return;
    if (voyage->hp != LastHp)
    {
        LastHp = voyage->hp;
        OnHPChanged(voyage);
    }
    bool rewardEntry = false;
    if (log->events)
        for (int32_t i = 0; i < log->events->Count() && !rewardEntry; ++i)
            rewardEntry = IsLineOf((*log->events)[i], LineItemType::Reward);
    if (rewardEntry)
        if (const Ref<LootList> latest = log->LatestRewards(); latest && latest->Count() > 0)
            OnNewRewardReceived(latest);
    if (voyage->state != LastState)
    {
        LastState = voyage->state;
        OnStateChanged(voyage);
    }
}

void VoyageNarrativePlayback::OnHPChanged(const Ref<Voyage>& voyage)
{
    if (voyage)
        Enqueue(VoyageCommands::UpdateHP(weak_from_this(), voyage->hp));
}

void VoyageNarrativePlayback::OnNewRewardReceived(Ref<LootList> rewards)
{
    Enqueue(VoyageCommands::UpdateRewards(weak_from_this(), std::move(rewards)));
}

void VoyageNarrativePlayback::OnStateChanged(const Ref<Voyage>&) { Enqueue(VoyageCommands::SetupUIForState(weak_from_this())); }

void VoyageNarrativePlayback::QueueCountdown(bool useConfiguredTotal) { Enqueue(VoyageCommands::Countdown(weak_from_this(), useConfiguredTotal)); }

void VoyageNarrativePlayback::UpdateHP(int32_t hp)
{
    if (IsLive(widgets.hpText))
        widgets.hpText->set_text(String(std::to_string(hp)));
    if (IsLive(widgets.hpBar))
        widgets.hpBar->set_value(float(double(hp) / kHpScale));
    PlayHealthAnim();
}

void VoyageNarrativePlayback::PlayHealthAnim()
{
    Tween::Tweens::KillId(Screen::kHpPunchId, true);
    if (IsLive(widgets.hpText))
        Tween::Tweens::PunchScale(widgets.hpText->get_transform(), HpPunch(), kHpPunchSeconds, kHpPunchVibrato, kHpPunchElasticity)
            ->SetId(Screen::kHpPunchId);
}

void VoyageNarrativePlayback::RunReturnAction()
{
    const std::function<void()> action = std::move(ReturnAction);
    ReturnAction = nullptr;
    if (action)
        action();
}

void VoyageNarrativePlayback::Stop()
{
    if (IsLive(widgets.voyageInfo))
        widgets.voyageInfo->StopAllEffects();
    m_Queue.Stop();
    m_Queue.Clear();
    if (const Ref<ReravUveruv::ViroZizuvadez> host = Host())
        host->StopAllCoroutines();
}
}
