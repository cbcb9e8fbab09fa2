#include "game/features/tutorial/TutorialAutoPlay.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/util/Extensions.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include <string>

namespace Game::TutorialAutoPlay
{
using ReravUveruv::GameObject;
using ReravUveruv::UI::Button;
using ScriptRuntime::Ref;

namespace
{

// The registered panel of the class when its active flag is set.
template <class T>
Ref<T> ActivePanel()
{
    const Ref<UIMgr> ui = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<T> panel = ui ? ui->FindPanel<T>() : nullptr;
    return IsLiveObject(panel.Get()) && panel->get_Active() ? panel : nullptr;
}

Ref<QuestNotifier> ShownQuestNotifier()
{
    const Ref<QuestNotifier> notifier = ReravUveruv::Object::FindObjectOfType<QuestNotifier>();
    if (!IsLiveObject(notifier.Get()) || !notifier->get_isActiveAndEnabled() || !TutorialRunner::CheckVisible(notifier->get_gameObject()))
        return nullptr;
    return notifier;
}

bool ShowsDialogue(const Ref<TutorialTooltipPanel>& panel)
{
    return panel && IsLiveObject(panel->DialogOnlyObject.Get()) && panel->DialogOnlyObject->get_activeInHierarchy();
}

// The first button among the object's descendants (the object itself excluded).
Ref<Button> FirstChildButton(const Ref<ReravUveruv::Transform>& parent)
{
    for (int32_t i = 0; parent && i < parent->get_childCount(); ++i)
    {
        const Ref<ReravUveruv::Transform> child = parent->GetChild(i);
        if (const Ref<Button> button = child->GetComponent<Button>())
            return button;
        if (const Ref<Button> below = FirstChildButton(child))
            return below;
    }
    return nullptr;
}

void PushWhenPressable(TutorialRunner& runner, const Ref<Button>& button)
{
    if (runner.IsButtonPressable(button))
        runner.PushButton(button);
}
}

RunnerState GetGameState()
{
    if (ActivePanel<AutoSignInPanel>())
        return RunnerState::SignIn;
    if (ShownQuestNotifier())
        return RunnerState::QuestNotification;
    if (ActivePanel<MissionResponsePanel>())
        return RunnerState::MissionResponse;
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance(); map && map->get_open())
        return RunnerState::Map;
    if (ActivePanel<ShipBattlePanel>())
        return RunnerState::ShipBattle;
    if (ShowsDialogue(ActivePanel<TutorialTooltipPanel>()))
        return RunnerState::TooltipDialog;
    if (ActivePanel<RewardsPanel>())
        return RunnerState::RewardsScreen;
    if (ActivePanel<ConflictPanel>())
        return RunnerState::ConflictScreen;
    return RunnerState::None;
}

bool TriggerAutoSignInActions(TutorialRunner& runner)
{
    if (const Ref<AutoSignInPanel> panel = ActivePanel<AutoSignInPanel>())
        PushWhenPressable(runner, panel->playButton);
    return true;
}

bool TriggerQuestNotificationActions(TutorialRunner& runner)
{
    if (runner.waitingMiddle)
        return true;
    const Ref<QuestNotifier> notifier = ShownQuestNotifier();
    if (notifier && runner.IsButtonPressable(notifier->button))
    {
        runner.StartMiddleWait();
        runner.PushButton(notifier->button);
    }
    return true;
}

bool TriggerMissionResponseActions(TutorialRunner& runner)
{
    if (const Ref<MissionResponsePanel> panel = ActivePanel<MissionResponsePanel>())
        PushWhenPressable(runner, FirstChildButton(panel->get_transform()));
    return true;
}

bool TriggerRewardActions(TutorialRunner& runner)
{
    if (runner.waitingLong)
        return true;
    runner.StartLongWait();
    if (const Ref<RewardsPanel> panel = ActivePanel<RewardsPanel>())
    {
        if (runner.IsButtonPressable(panel->confirmButton))
            runner.PushButton(panel->confirmButton);
        else if (runner.IsButtonPressable(panel->secondaryConfirmButton))
            runner.PushButton(panel->secondaryConfirmButton);
    }
    return true;
}

bool TriggerTutorialTooltipContinue(TutorialRunner& runner)
{
    const Ref<TutorialTooltipPanel> panel = ActivePanel<TutorialTooltipPanel>();
    if (!panel)
        return false;
    const Ref<ScriptRuntime::Array<Ref<TutorialID>>> ids = panel->get_gameObject()->GetComponentsInChildren<TutorialID>(true);
    for (size_t i = 0; ids && i < ids->GetLength(); ++i)
    {
        const Ref<TutorialID> id = (*ids)[i];
        if (!IsLiveObject(id.Get()) || id->id.IsNull() || id->id.ToUTF8().find(Protocol::TutorialRunnerText::kContinueIdFragment) == std::string::npos)
            continue;
        if (const Ref<Button> button = id->GetComponent<Button>())
        {
            runner.PushButton(button);
            return true;
        }
    }
    return false;
}

bool TriggerConflictActions(TutorialRunner& runner)
{
    if (runner.waitingLong)
        return true;
    const Ref<ConflictPanel> panel = ActivePanel<ConflictPanel>();
    if (!panel)
        return true;
    if (IsLiveObject(panel->stageTextRoot.Get()) && TutorialRunner::CheckVisible(panel->stageTextRoot))
        runner.PushButton(panel->stageTextRoot->GetComponent<Button>());
    runner.StartLongWait();
    if (panel->IsCrewSelected())
    {
        if (!panel->challengeButtons.empty() && panel->challengeButtons.front())
            runner.PushButton(panel->challengeButtons.front()->button);
    }
    else if (!panel->crewCards.empty() && panel->crewCards.front())
        runner.PushButton(panel->crewCards.front()->button);
    return true;
}

bool TriggerShipBattleActions(TutorialRunner& runner) { return runner.waitingMiddle; }

bool PerformButtonOperations(TutorialRunner& runner, RunnerState state)
{
    switch (state)
    {
    case RunnerState::SignIn: return TriggerAutoSignInActions(runner);
    case RunnerState::QuestNotification: return TriggerQuestNotificationActions(runner);
    case RunnerState::MissionResponse: return TriggerMissionResponseActions(runner);
    case RunnerState::RewardsScreen: return TriggerRewardActions(runner);
    case RunnerState::TooltipDialog: return TriggerTutorialTooltipContinue(runner);
    case RunnerState::ShipBattle: return TriggerShipBattleActions(runner);
    case RunnerState::ConflictScreen: return TriggerConflictActions(runner);
    case RunnerState::Map:
    case RunnerState::None: return false;
    }
    return false;
}

bool PerformMapOperations(TutorialRunner& runner)
{
    if (runner.waitingMap || GetGameState() != RunnerState::Map)
        return false;
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    const Ref<MapLock> lock = map ? map->mapLock : nullptr;
    if (!lock)
        return false;
    const Ref<ScriptRuntime::Array<Ref<MapPlaces>>> places = ReravUveruv::Object::FindObjectsOfType<MapPlaces>();
    for (size_t i = 0; places && i < places->GetLength(); ++i)
    {
        const Ref<MapPlaces> place = (*places)[i];
        if (!IsLiveObject(place.Get()) || !place->place || lock->PoiLocked(place->place->symbol))
            continue;
        runner.StartMapWait();
        place->Click();
        return true;
    }
    return false;
}

void Install() { TutorialRunner::SetScreens({&GetGameState, &PerformButtonOperations, &PerformMapOperations}); }
}
