#pragma once
// The tutorial commands over missions, ship battles and conflicts: a mission accepted, a quest
// started (travelling there first), crew seated at the battle stations with the battle screen
// opened, the conflict crew chosen with the conflict screen opened, the waits for a conflict stage
// and a battle action, and the next dispute confirmation and rewards screen switched off.

#include "game/features/tutorial/TutorialCommand.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class Quest;

// Sends the accept while the mission is absent or not accepted (state 0); completes on the answer,
// at once for an accepted one. A refusal shows the standard error and waits.
class AcceptMissionCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(AcceptMissionCommand, TutorialCommand)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Waits for the quest, then travels to it and resumes it; completes when that answers.
class StartQuestCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(StartQuestCommand, TutorialCommand)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Waits for the mission, then travels to its current quest and resumes it.
class StartQuestInMissionCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(StartQuestInMissionCommand, TutorialCommand)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Seats each owned crew member at the station of its index (not awaited), waits for the started
// quest and opens its battle screen, which starts the battle by itself.
class BattleStationsCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(BattleStationsCommand, TutorialCommand)
public:
    ScriptRuntime::String quest{""};
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> crew;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Collects the crew by position (none where the captain owns no such member), waits for the
// started quest, starts the conflict, shows the quest's intro and opens the conflict screen.
class ConflictCrewCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ConflictCrewCommand, TutorialCommand)
public:
    ScriptRuntime::String quest{""};
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> crew;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    std::string Info() const override;
    // The crew ids in the order of the symbols; 0 for a symbol the captain does not own.
    std::vector<int32_t> CrewIds() const;

private:
    void Start(const ScriptRuntime::Ref<Quest>& started, const Done& onComplete);
};

// Completes when the conflict screen has completed the stage (at once when already past it).
class ConflictWaitCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(ConflictWaitCommand, TutorialCommand)
public:
    int32_t stage = 0;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
};

// Completes in the first frame the battle screen's action slot is ready or charging.
class WaitForShipBattleActionCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(WaitForShipBattleActionCommand, TutorialCommand)
public:
    int32_t slot = 0;
    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done onComplete) override;
    bool SupportsImmediateExecution() override { return true; }

private:
    ScriptRuntime::IEnumeratorRef WaitForAction(Done onComplete);
};

class SkipDisputeResolutionConfirmCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(SkipDisputeResolutionConfirmCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
};

// The next rewards screen is skipped.
class SkipRewardsCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(SkipRewardsCommand, TutorialCommand)
public:
    void Execute(Done onComplete) override;
};

// The classes, and their types in the command table.
void RegisterTutorialMissionCommandClasses(ScriptRuntime::ImageBuilder& image);
}
