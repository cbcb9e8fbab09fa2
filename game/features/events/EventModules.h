#pragma once
// The modules of the events panel's main page and the expedition's phase rows they place:
//
//     CommunalRewardEventModule   a shared goal's progress (its poller polls while shown)
//     FeaturedCrewEventModule     one of the event's featured rewards, by index
//     ExpeditionEventModule       the rows of a multi-phase expedition: done, active, coming

#include "game/features/events/EventModule.h"
#include "game/features/events/EventsRecords.h"

#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <string>

namespace Game
{
class EventGoalProgressPoller;
class RarityDisplay;
class WebSprite;

// [SECTION] Phase rows

class ActivePhaseDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ActivePhaseDisplay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kTimerSeconds = 1.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> phaseText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> timerText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> votedRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> votePrompt;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> voteText;
    ScriptRuntime::Ref<ExpeditionContent> content;

    void Set(const ScriptRuntime::Ref<GameEvent>& event, const ScriptRuntime::Ref<ExpeditionContent>& shown);
    // Shows the time left while the attempt runs; false once it has ended.
    bool UpdateTimer();
    void OnDisable();

private:
    ScriptRuntime::IEnumeratorRef RunTimer();
    std::string m_TimerBuilder;
};

class CompletedPhaseDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CompletedPhaseDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> headingText;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> detailText;

    void Set(const ScriptRuntime::Ref<CompletedExpeditionPhase>& phase);
};

class FuturePhaseDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FuturePhaseDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> numberText;

    void Set(const ScriptRuntime::Ref<FutureExpeditionPhase>& phase);
};

// [SECTION] Modules

class CommunalRewardEventModule final : public EventModule
{
    KORVO_SCRIPT_CLASS(CommunalRewardEventModule, EventModule)
public:
    ScriptRuntime::Ref<EventGoalProgressPoller> goalPoller;

    bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Show(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Cleanup() override;
};

class FeaturedCrewEventModule final : public EventModule
{
    KORVO_SCRIPT_CLASS(FeaturedCrewEventModule, EventModule)
public:
    ScriptRuntime::Ref<WebSprite> rewardImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rewardName;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    int32_t featuredIndex = 0;

    bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Show(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Cleanup() override;
};

class ExpeditionEventModule final : public EventModule
{
    KORVO_SCRIPT_CLASS(ExpeditionEventModule, EventModule)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> completedPhasePrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> activePhasePrefab;
    ScriptRuntime::Ref<ReravUveruv::GameObject> futurePhasePrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> phaseContainer;

    bool ValidFor(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Show(ScriptRuntime::Ref<GameEvent> gameEvent) override;
    void Cleanup() override;

private:
    ScriptRuntime::Ref<ReravUveruv::GameObject> AddRow(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab);
};

void RegisterEventModuleKindClasses(ScriptRuntime::ImageBuilder& image);
}
