#pragma once
// The enter conditions over the captain's data and the game's start: each answers at once whether
// a tutorial state already holds (the start-up walk asks). The quest-state conditions of a running
// conflict answer from its results first; the others read the captain's place, battle stations,
// open packs, crew and dispute history, the command queue, and the sign-in panel.

#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialConditions.h"

namespace Game
{
class ConflictProgress;

// Holds once the running conflict of the quest has a played result in the stage or later; without
// that conflict, whether the quest is complete.
class ConflictStageCompletedCondition final : public QuestCompletedCondition
{
    KORVO_SCRIPT_CLASS(ConflictStageCompletedCondition, QuestCompletedCondition)
public:
    int32_t stage = 0;
    void Serialize(IStreamSerializer& stream) override;
    void Poll(Answer answer) override;
};

// Holds while the quest's conflict is running; otherwise whether the quest is complete.
class ConflictStartedCondition final : public QuestCompletedCondition
{
    KORVO_SCRIPT_CLASS(ConflictStartedCondition, QuestCompletedCondition)
public:
    void Poll(Answer answer) override;
};

class ArrivedAtPlaceCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(ArrivedAtPlaceCondition, TutorialCondition)
public:
    ScriptRuntime::String place{""};
    void Serialize(IStreamSerializer& stream) override;
    void Poll(Answer answer) override;
};

class BattleStationChangedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(BattleStationChangedCondition, TutorialCondition)
public:
    void Poll(Answer answer) override;
};

// Holds when no open pack awaits the player's choice.
class BeholdChoiceCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(BeholdChoiceCondition, TutorialCondition)
public:
    void Poll(Answer answer) override;
};

// Holds when no command waits in the queue (the running one is not counted).
class CommandQueueEmptiedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(CommandQueueEmptiedCondition, TutorialCondition)
public:
    void Poll(Answer answer) override;
};

class CrewObtainedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(CrewObtainedCondition, TutorialCondition)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Poll(Answer answer) override;
};

class DisputeCompletedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(DisputeCompletedCondition, TutorialCondition)
public:
    ScriptRuntime::String symbol{""};
    void Serialize(IStreamSerializer& stream) override;
    void Poll(Answer answer) override;
};

// False without the sign-in panel; else whether it has handed over to the game.
class GameStartedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(GameStartedCondition, TutorialCondition)
public:
    void Poll(Answer answer) override;
};

// The classes, each in its slot of the condition table.
void RegisterTutorialEnterConditionClasses(ScriptRuntime::ImageBuilder& image);
}
