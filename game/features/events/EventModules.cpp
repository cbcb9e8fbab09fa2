#include "game/features/events/EventModules.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::GameObject;

using namespace EventScreens;
namespace Keys = Protocol::EventScreen;

// [SECTION] Phase rows

void ActivePhaseDisplay::Set(const Ref<GameEvent>& event, const Ref<ExpeditionContent>& shown)
{
    content = shown;
    SetText(titleText, LanguageManager::Get(String(Keys::kExpeditionPhaseKey), (event ? event->openedPhaseIndex : 0) + 1));
    SetText(phaseText, shown ? shown->phaseText : String(""));
    const bool voted = shown && !shown->voteText.IsNull() && !shown->voteText.IsEmpty();
    if (voted)
    {
        Show(votedRoot, true);
        SetText(voteText, shown->voteText);
        Show(votePrompt, false);
    }
    else
    {
        Show(votedRoot, false);
        Show(votePrompt, shown && shown->voteOpen);
    }
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    StopAllCoroutines();
    if (UpdateTimer() && get_isActiveAndEnabled())
        StartCoroutine(RunTimer());
}

bool ActivePhaseDisplay::UpdateTimer()
{
    const bool running = content && content->attemptEnd.get_IsIncomplete();
    if (Alive(timerText))
    {
        timerText->get_gameObject()->SetActive(running);
        if (running)
        {
            m_TimerBuilder.clear();
            m_TimerBuilder += LanguageManager::Get(String(Keys::kExpeditionAttemptKey)).ToUTF8();
            m_TimerBuilder += '\n';
            m_TimerBuilder += content->attemptEnd.FormatSecondsFromNow().ToUTF8();
            timerText->set_text(String(m_TimerBuilder));
        }
    }
    return running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ActivePhaseDisplay::RunTimer()
{
    for (;;)
    {
        co_yield Yielders::Seconds(kTimerSeconds);
        if (!UpdateTimer())
            co_return;
    }
}

void ActivePhaseDisplay::OnDisable() { StopAllCoroutines(); }

void CompletedPhaseDisplay::Set(const Ref<CompletedExpeditionPhase>& phase)
{
    if (!phase)
        return;
    SetText(titleText, LanguageManager::Get(String(Keys::kExpeditionPhaseKey), phase->phaseIndex + 1));
    SetText(headingText, phase->heading);
    SetText(detailText, phase->detail);
}

void FuturePhaseDisplay::Set(const Ref<FutureExpeditionPhase>& phase)
{
    if (phase)
        SetText(numberText, String(std::to_string(int64_t(phase->phaseIndex) + 1)));
}

// [SECTION] Communal rewards

bool CommunalRewardEventModule::ValidFor(Ref<GameEvent> gameEvent)
{
    const Ref<Phase> phase = gameEvent ? gameEvent->CurrentPhase() : nullptr;
    return phase && phase->get_HasGoalRewards();
}

void CommunalRewardEventModule::Show(Ref<GameEvent> gameEvent)
{
    if (!Alive(goalPoller))
        return;
    goalPoller->Set(gameEvent);
    if (Alive(goalPoller))
        goalPoller->set_PollingEnabled(true);
}

void CommunalRewardEventModule::Cleanup()
{
    if (!Alive(goalPoller))
        return;
    goalPoller->Set(Ref<GameEvent>());
    if (Alive(goalPoller))
        goalPoller->set_PollingEnabled(false);
}

// [SECTION] Featured rewards

bool FeaturedCrewEventModule::ValidFor(Ref<GameEvent> gameEvent)
{
    const size_t count = gameEvent && gameEvent->featuredRewards ? gameEvent->featuredRewards->GetLength() : 0;
    return featuredIndex >= 0 && size_t(featuredIndex) < count && (*gameEvent->featuredRewards)[size_t(featuredIndex)];
}

void FeaturedCrewEventModule::Show(Ref<GameEvent> gameEvent)
{
    if (!ValidFor(gameEvent))
        return;
    const Ref<Reward> reward = (*gameEvent->featuredRewards)[size_t(featuredIndex)];
    if (Alive(rewardImage))
        rewardImage->set_ImageRef(reward->icon);
    SetText(rewardName, reward->get_fullName());
    if (Alive(rarityDisplay))
        rarityDisplay->SetRarity(reward->rarity, reward->rarity);
}

void FeaturedCrewEventModule::Cleanup()
{
    if (Alive(rewardImage))
        rewardImage->set_ImageRef(nullptr);
}

// [SECTION] Expedition phases

namespace
{
Ref<ExpeditionContent> ExpeditionOf(const Ref<GameEvent>& event)
{
    return event ? Ref<ExpeditionContent>(ReravUveruv::As<ExpeditionContent>(event->content.Get())) : nullptr;
}
}

bool ExpeditionEventModule::ValidFor(Ref<GameEvent> gameEvent)
{
    const Ref<ExpeditionContent> expedition = ExpeditionOf(gameEvent);
    return expedition && gameEvent->phases && gameEvent->phases->Count() > 1 && expedition->get_IsMultiPhase();
}

Ref<GameObject> ExpeditionEventModule::AddRow(const Ref<GameObject>& prefab)
{
    if (!Alive(prefab) || !Alive(phaseContainer))
        return nullptr;
    const Ref<GameObject> row = ReravUveruv::Object::Instantiate<GameObject>(prefab);
    if (!row)
        return nullptr;
    row->get_transform()->SetParent(phaseContainer, false);
    row->SetActive(true);
    return row;
}

void ExpeditionEventModule::Show(Ref<GameEvent> gameEvent)
{
    const Ref<ExpeditionContent> expedition = ExpeditionOf(gameEvent);
    if (!expedition)
        return;
    TransformExtensions::DestroyAllChildren(phaseContainer);
    const auto completed = expedition->completedPhases;
    for (size_t i = 0; completed && i < completed->GetLength(); ++i)
        if (const Ref<GameObject> row = AddRow(completedPhasePrefab))
            if (const Ref<CompletedPhaseDisplay> display = row->GetComponent<CompletedPhaseDisplay>())
                display->Set((*completed)[i]);
    if (const Ref<GameObject> row = AddRow(activePhasePrefab))
        if (const Ref<ActivePhaseDisplay> display = row->GetComponent<ActivePhaseDisplay>())
            display->Set(gameEvent, expedition);
    const auto future = expedition->futurePhases;
    for (size_t i = 0; future && i < future->GetLength(); ++i)
        if (const Ref<GameObject> row = AddRow(futurePhasePrefab))
            if (const Ref<FuturePhaseDisplay> display = row->GetComponent<FuturePhaseDisplay>())
                display->Set((*future)[i]);
}

void ExpeditionEventModule::Cleanup() { TransformExtensions::DestroyAllChildren(phaseContainer); }

void RegisterEventModuleKindClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ActivePhaseDisplay>("", "ActivePhaseDisplay")
        .Field("titleText", &ActivePhaseDisplay::titleText)
        .Field("phaseText", &ActivePhaseDisplay::phaseText)
        .Field("timerText", &ActivePhaseDisplay::timerText)
        .Field("votedRoot", &ActivePhaseDisplay::votedRoot)
        .Field("votePrompt", &ActivePhaseDisplay::votePrompt)
        .Field("voteText", &ActivePhaseDisplay::voteText)
        .Method<&ActivePhaseDisplay::OnDisable>("OnDisable");
    image.Class<CompletedPhaseDisplay>("", "CompletedPhaseDisplay")
        .Field("titleText", &CompletedPhaseDisplay::titleText)
        .Field("headingText", &CompletedPhaseDisplay::headingText)
        .Field("detailText", &CompletedPhaseDisplay::detailText);
    image.Class<FuturePhaseDisplay>("", "FuturePhaseDisplay").Field("numberText", &FuturePhaseDisplay::numberText);
    image.Class<CommunalRewardEventModule>("", "CommunalRewardEventModule").Field("goalPoller", &CommunalRewardEventModule::goalPoller);
    image.Class<FeaturedCrewEventModule>("", "FeaturedCrewEventModule")
        .Field("rewardImage", &FeaturedCrewEventModule::rewardImage)
        .Field("rewardName", &FeaturedCrewEventModule::rewardName)
        .Field("rarityDisplay", &FeaturedCrewEventModule::rarityDisplay)
        .Field("featuredIndex", &FeaturedCrewEventModule::featuredIndex);
    image.Class<ExpeditionEventModule>("", "ExpeditionEventModule")
        .Field("completedPhasePrefab", &ExpeditionEventModule::completedPhasePrefab)
        .Field("activePhasePrefab", &ExpeditionEventModule::activePhasePrefab)
        .Field("futurePhasePrefab", &ExpeditionEventModule::futurePhasePrefab)
        .Field("phaseContainer", &ExpeditionEventModule::phaseContainer);
}
}
