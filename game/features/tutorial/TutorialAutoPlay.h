#pragma once
// The auto-player's reading of the game's screens (TutorialRunner.h): which screen is in front, the
// button each one expects, and the unlocked place of a locked sector map.

#include "game/features/tutorial/TutorialRunner.h"

namespace Game
{
namespace TutorialAutoPlay
{
RunnerState GetGameState();
bool PerformButtonOperations(TutorialRunner& runner, RunnerState state);
bool PerformMapOperations(TutorialRunner& runner);

bool TriggerAutoSignInActions(TutorialRunner& runner);
bool TriggerQuestNotificationActions(TutorialRunner& runner);
bool TriggerMissionResponseActions(TutorialRunner& runner);
bool TriggerRewardActions(TutorialRunner& runner);
bool TriggerTutorialTooltipContinue(TutorialRunner& runner);
bool TriggerConflictActions(TutorialRunner& runner);
bool TriggerShipBattleActions(TutorialRunner& runner);

// Installs the reading on the runner.
void Install();
}
}
