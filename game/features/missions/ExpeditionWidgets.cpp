#include "game/features/missions/ExpeditionWidgets.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr char kAttemptEndedTitleKey[] = "expedition_attempt_ended_title";
constexpr char kAttemptEndedMessageKey[] = "expedition_attempt_ended_message";
constexpr char kPhaseEndedTitleKey[] = "event_phase_ended_title";
constexpr char kPhaseEndedMessageKey[] = "event_phase_ended_message";
}

// [SECTION] Timer

ScriptRuntime::Delegate<void()> ExpeditionTimer::TickDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&ExpeditionTimer::UpdateExpeditionTimer>(Ref<ExpeditionTimer>(this));
}

void ExpeditionTimer::Set(const Ref<Mission>& mission)
{
    StopTimer();
    content = nullptr;
    gameEvent = nullptr;
    if (mission && mission->get_IsExpedition())
    {
        const Ref<Character> captain = Account::get_Captain();
        gameEvent = captain ? captain->FindEvent(mission->eventId) : nullptr;
        content = gameEvent ? Ref<ExpeditionContent>(ReravUveruv::As<ExpeditionContent>(gameEvent->content.Get())) : nullptr;
    }
    Show(bool(content));
    if (!content)
        return;
    Notification::add_EverySecond(TickDelegate());
    m_Ticking = true;
    UpdateExpeditionTimer();
}

void ExpeditionTimer::StopTimer()
{
    if (m_Ticking && Notification::get_exists())
        Notification::remove_EverySecond(TickDelegate());
    m_Ticking = false;
}

void ExpeditionTimer::Cleanup()
{
    StopTimer();
    content = nullptr;
    gameEvent = nullptr;
    Show(false);
}

void ExpeditionTimer::OnDestroy() { StopTimer(); }

void ExpeditionTimer::UpdateExpeditionTimer()
{
    if (!IsLiveObject(this) || !IsLiveObject(timeText.Get()) || !content)
        return;
    timeText->set_text(content->attemptEnd.FormatSecondsFromNow());
    const Ref<GameEvent> event = gameEvent;
    if (event && !event->IsOpenedPhaseOver())
    {
        if (!content->attemptEnd.get_IsIncomplete())
            ShowPopup(kAttemptEndedTitleKey, kAttemptEndedMessageKey);
        return;
    }
    ShowPopup(kPhaseEndedTitleKey, kPhaseEndedMessageKey);
}

void ExpeditionTimer::ShowPopup(const char* titleKey, const char* messageKey)
{
    // A locked UI is mid-request: the next tick tries again.
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    if (manager && manager->get_IsUILocked())
        return;
    StopTimer();
    const ScriptRuntime::WeakRef<ExpeditionTimer> weak(this);
    ErrorPanel::DoStandardError(LanguageManager::Get(String(titleKey)), LanguageManager::Get(String(messageKey)), Action::From([weak] {
                                    if (const Ref<ExpeditionTimer> timer = weak.Lock(); timer && IsLiveObject(timer.Get()))
                                        timer->TriggerClose();
                                }));
}

void ExpeditionTimer::TriggerClose()
{
    if (const std::function<void()> close = onClose)
        close();
}

void ExpeditionTimer::Show(bool shown)
{
    const Ref<ReravUveruv::GameObject> shownRoot = IsLiveObject(root.Get()) ? root : nullptr;
    if (shownRoot)
        shownRoot->SetActive(shown);
    else if (IsLiveObject(timeText.Get()))
        timeText->get_gameObject()->SetActive(shown);
}

// [SECTION] Crew card decorator

ScriptRuntime::Delegate<void()> ExpeditionCrewCardDecorator::CrewSetDelegate()
{
    return ScriptRuntime::Delegate<void()>::Bind<&ExpeditionCrewCardDecorator::ApplyStatic>(Ref<ExpeditionCrewCardDecorator>(this));
}

void ExpeditionCrewCardDecorator::Init(const Ref<ExpeditionContent>& shown, const Ref<CrewCard>& decorated)
{
    content = shown;
    if (card && IsLiveObject(card.Get()))
        card->OnCrewSet -= CrewSetDelegate();
    card = decorated;
    if (card && IsLiveObject(card.Get()))
        card->OnCrewSet += CrewSetDelegate();
    ApplyStatic();
}

void ExpeditionCrewCardDecorator::OnDestroy()
{
    KillTransitions();
    if (card && IsLiveObject(card.Get()))
        card->OnCrewSet -= CrewSetDelegate();
}

float ExpeditionCrewCardDecorator::ModifierFor(const Ref<Crew>& crew) const
{
    if (!content)
        return 1.0f;
    return content->ModifierForStacks(content->GetCrewDebuffs(crew));
}

int32_t ExpeditionCrewCardDecorator::GetModifiedSkill(const Ref<Crew>& crew, Skill skill) const
{
    if (!crew)
        return 0;
    return int32_t(crew->GetSkillValue(skill, false) * ModifierFor(crew)); // the debuffs replace the tired penalty
}

void ExpeditionCrewCardDecorator::ApplyStatic()
{
    if (!IsLiveObject(this))
        return;
    const bool decorated = card && IsLiveObject(card.Get());
    const Ref<Crew> crew = decorated ? card->get_crew() : nullptr;
    if (!content)
    {
        if (IsLiveObject(debuffIcon.Get()))
            debuffIcon->get_gameObject()->SetActive(false);
        if (IsLiveObject(specialMarker.Get()))
            specialMarker->SetActive(false);
        if (decorated)
        {
            card->SetSkillModifier(nullptr);
            m_Modifier = nullptr;
        }
        if (crew)
            crew->set_Tired(false);
        return;
    }
    if (IsLiveObject(specialMarker.Get()))
        specialMarker->SetActive(content->IsSpecial(crew));
    const int32_t debuffs = content->GetCrewDebuffs(crew);
    if (crew)
        crew->set_Tired(debuffs > 0);
    if (IsLiveObject(debuffIcon.Get()))
        debuffIcon->get_gameObject()->SetActive(debuffs > 0);
    UpdateDebuffCounter(debuffs);
    if (!decorated || !IsLiveObject(this))
        return;
    if (!m_Modifier)
    {
        const ScriptRuntime::WeakRef<ExpeditionCrewCardDecorator> weak(this);
        m_Modifier = std::make_shared<SkillModifier>([weak](const Ref<Crew>& shownCrew, Skill skill) {
            const Ref<ExpeditionCrewCardDecorator> self = weak.Lock();
            return self ? self->GetModifiedSkill(shownCrew, skill) : 0;
        });
    }
    card->SetSkillModifier(m_Modifier);
    if (IsLiveObject(card.Get()))
        card->UpdateMutableCrewUI();
}

void ExpeditionCrewCardDecorator::UpdateDebuffCounter(int32_t debuffs)
{
    if (!IsLiveObject(debuffCounter.Get()))
        return;
    ReravUveruv::Color color = debuffCounter->get_color();
    color.a = debuffs >= 2 ? 1.0f : 0.0f;
    debuffCounter->set_color(color);
    if (debuffs >= 2)
        debuffCounter->set_text(String(std::to_string(debuffs)));
}

void ExpeditionCrewCardDecorator::KillTransitions()
{
    if (sequence)
        sequence->Kill(false);
    sequence = nullptr;
    if (m_Routine && IsLiveObject(this))
        StopCoroutine(m_Routine);
    m_Routine = nullptr;
}

void ExpeditionCrewCardDecorator::UpdateDebuffs(float delay)
{
    if (!IsLiveObject(debuffIcon.Get()) || !IsLiveObject(this))
        return;
    KillTransitions();
    m_Routine = StartCoroutine(AnimateDebuffs(delay));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ExpeditionCrewCardDecorator::AnimateDebuffs(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(std::max(0.0f, delay));
    m_Routine = nullptr;
    const Ref<Crew> crew = card && IsLiveObject(card.Get()) ? card->get_crew() : nullptr;
    const float modifier = ModifierFor(crew);
    if (modifier >= 1.0f || !crew)
    {
        if (IsLiveObject(debuffIcon.Get()))
            debuffIcon->get_gameObject()->SetActive(false);
        co_return;
    }
    crew->SetTiredQuiet(true);
    const std::vector<SkillEntry>& entries = crew->GetSkillEntries(false);
    const auto& displays = card->skillDisplays;
    for (size_t i = 0; displays && i < displays->GetLength() && i < entries.size(); ++i)
        if (const Ref<SkillDisplay> display = (*displays)[i]; display && IsLiveObject(display.Get()))
        {
            display->AnimateValueTo(int32_t(modifier * entries[i].value), kSkillSeconds);
            if (IsLiveObject(display->valueText.Get()))
                display->valueText->set_color(DebuffTextColor());
        }
    if (!IsLiveObject(debuffIcon.Get()))
        co_return;
    const std::shared_ptr<Tween::Sequence> fade = Tween::Sequence::Create();
    fade->Append(Tween::Tweens::Fade(debuffIcon, kIconDimAlpha, kIconDimSeconds));
    fade->Append(Tween::Tweens::Fade(debuffIcon, 1.0f, kIconBackSeconds));
    sequence = fade;
    UpdateDebuffCounter(content ? content->GetCrewDebuffs(crew) : 0);
}

// [SECTION] Replay context

Ref<ExpeditionReplayContext> ExpeditionReplayContext::New(const Ref<Mission>& resumed)
{
    const Ref<ExpeditionReplayContext> context = ScriptRuntime::New<ExpeditionReplayContext>();
    context->mission = resumed;
    return context;
}

void ExpeditionReplayContext::Resume()
{
    if (const Ref<Mission> resumed = mission)
        resumed->Continue(nullptr);
}

void RegisterExpeditionWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ExpeditionReplayContext>("", "ExpeditionReplayContext");
    image.Class<ExpeditionTimer>("", "ExpeditionTimer")
        .Field("timeText", &ExpeditionTimer::timeText)
        .Field("root", &ExpeditionTimer::root)
        .Method<&ExpeditionTimer::UpdateExpeditionTimer>("UpdateExpeditionTimer")
        .Method<&ExpeditionTimer::OnDestroy>("OnDestroy");
    image.Class<ExpeditionCrewCardDecorator>("", "ExpeditionCrewCardDecorator")
        .Field("debuffIcon", &ExpeditionCrewCardDecorator::debuffIcon)
        .Field("debuffCounter", &ExpeditionCrewCardDecorator::debuffCounter)
        .Field("specialMarker", &ExpeditionCrewCardDecorator::specialMarker)
        .Method<&ExpeditionCrewCardDecorator::ApplyStatic>("ApplyStatic")
        .Method<&ExpeditionCrewCardDecorator::OnDestroy>("OnDestroy");
}
}
