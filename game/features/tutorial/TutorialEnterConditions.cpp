#include "game/features/tutorial/TutorialEnterConditions.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <string_view>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;
namespace Types = Protocol::TutorialType;

namespace
{
void Report(const TutorialCondition::Answer& answer, bool holds)
{
    if (answer)
        answer(holds);
}

bool Same(const String& a, const String& b) { return !a.IsNull() && !b.IsNull() && a.ToUTF8() == b.ToUTF8(); }

// The captain's conflict when it is the quest's.
Ref<ConflictProgress> ConflictOf(const String& quest)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ConflictProgress> progress = captain ? captain->conflictProgress : nullptr;
    return progress && Same(progress->symbol, quest) ? progress : nullptr;
}

template <class T>
void FillSlot(std::string_view type)
{
    for (size_t i = 0; i < Types::kConditionCount; ++i)
        if (type == Types::kConditions[i])
            TutorialConditions::RegisterClass(i, [] { return Ref<TutorialCondition>(ScriptRuntime::New<T>()); });
}
}

void ConflictStageCompletedCondition::Serialize(IStreamSerializer& stream)
{
    QuestCompletedCondition::Serialize(stream);
    stream.Serialize(Key::kStageKey, stage);
}

void ConflictStageCompletedCondition::Poll(Answer answer)
{
    // The last played result, counted from the first up to the first one not played.
    Ref<ChallengeResult> last;
    if (const Ref<ConflictProgress> progress = ConflictOf(questSymbol))
        for (int32_t i = 0; progress->results && i < progress->results->Count(); ++i)
        {
            const Ref<ChallengeResult> result = (*progress->results)[i];
            if (!result || !result->IsPlayed())
                break;
            last = result;
        }
    if (!last)
        return QuestCompletedCondition::Poll(std::move(answer));
    const Ref<ConflictProgress> progress = ConflictOf(questSymbol);
    Report(answer, progress->StageIndexOf(last->GetChallenge()) >= stage);
}

void ConflictStartedCondition::Poll(Answer answer)
{
    if (ConflictOf(questSymbol))
        return Report(answer, true);
    QuestCompletedCondition::Poll(std::move(answer));
}

void ArrivedAtPlaceCondition::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kPlaceKey, place); }

void ArrivedAtPlaceCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    Report(answer, captain && captain->location && Same(captain->location->place, place));
}

void BattleStationChangedCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    Report(answer, captain && captain->roster && captain->roster->get_HasCrew());
}

void BeholdChoiceCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    Report(answer, !captain || !captain->openPacks || captain->openPacks->Count() == 0);
}

void CommandQueueEmptiedCondition::Poll(Answer answer)
{
    Report(answer, !TutorialManager::get_exists() || TutorialManager::get_instance()->QueueSize() == 0);
}

void CrewObtainedCondition::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void CrewObtainedCondition::Poll(Answer answer)
{
    bool found = false;
    if (const Ref<Character> captain = Account::get_Captain(); captain && captain->crew)
        for (int32_t i = 0; !found && i < captain->crew->Count(); ++i)
            found = (*captain->crew)[i] && Same((*captain->crew)[i]->symbol, symbol);
    Report(answer, found);
}

void DisputeCompletedCondition::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void DisputeCompletedCondition::Poll(Answer answer)
{
    bool found = false;
    if (const Ref<Character> captain = Account::get_Captain(); captain && captain->disputeHistories)
        for (int32_t i = 0; !found && i < captain->disputeHistories->Count(); ++i)
            found = (*captain->disputeHistories)[i] && Same((*captain->disputeHistories)[i]->symbol, symbol);
    Report(answer, found);
}

void GameStartedCondition::Poll(Answer answer)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<AutoSignInPanel> signIn = ui ? ui->FindPanel<AutoSignInPanel>() : nullptr;
    Report(answer, signIn && signIn->IsGameStarted());
}

void RegisterTutorialEnterConditionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictStageCompletedCondition>("", "ConflictStageCompletedCondition").Field("stage", &ConflictStageCompletedCondition::stage);
    image.Class<ConflictStartedCondition>("", "ConflictStartedCondition");
    image.Class<ArrivedAtPlaceCondition>("", "ArrivedAtPlaceCondition").Field("place", &ArrivedAtPlaceCondition::place);
    image.Class<BattleStationChangedCondition>("", "BattleStationChangedCondition");
    image.Class<BeholdChoiceCondition>("", "BeholdChoiceCondition");
    image.Class<CommandQueueEmptiedCondition>("", "CommandQueueEmptiedCondition");
    image.Class<CrewObtainedCondition>("", "CrewObtainedCondition").Field("symbol", &CrewObtainedCondition::symbol);
    image.Class<DisputeCompletedCondition>("", "DisputeCompletedCondition").Field("symbol", &DisputeCompletedCondition::symbol);
    image.Class<GameStartedCondition>("", "GameStartedCondition");
    FillSlot<ConflictStageCompletedCondition>(Key::kConflictStageCompletedEvent);
    FillSlot<ConflictStartedCondition>(Key::kConflictStartedEvent);
    FillSlot<ArrivedAtPlaceCondition>(Key::kArrivedAtPlaceEvent);
    FillSlot<BattleStationChangedCondition>(Key::kBattleStationChangedEvent);
    FillSlot<BeholdChoiceCondition>(Key::kBeholdChoiceEvent);
    FillSlot<CommandQueueEmptiedCondition>(Key::kCommandQueueEmptiedEvent);
    FillSlot<CrewObtainedCondition>(Key::kCrewObtainedEvent);
    FillSlot<DisputeCompletedCondition>(Key::kDisputeCompletedEvent);
    FillSlot<GameStartedCondition>(Key::kGameStartedEvent);
}
}
