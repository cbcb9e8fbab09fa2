#include "game/features/tutorial/TutorialMissionCommands.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Tutorial;
namespace TText = Protocol::TutorialText;

namespace
{
constexpr int32_t kMissionNotAccepted = 0;

void Warn(const char* pattern, const std::string& info)
{
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(FormatLogLine(pattern, {info})).Get()));
}

// The captain's poll for the quest, on the tutorial's manager; nothing without either.
void WaitForQuest(const String& symbol, bool started, ScriptRuntime::Delegate<void(Ref<Quest>)> found)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<TutorialManager> manager = TutorialManager::get_instance();
    if (captain && manager)
        manager->StartCoroutine(captain->WaitForQuest(symbol.IsNull() ? String("") : symbol, started, std::move(found)));
}

ScriptRuntime::Delegate<void(bool)> CompleteOnResume(const TutorialCommand::Done& onComplete)
{
    return ScriptRuntime::Delegate<void(bool)>::From([onComplete](bool) { CompleteStep(onComplete); });
}

std::vector<String> Symbols(const Ref<ScriptRuntime::List<String>>& list)
{
    std::vector<String> symbols;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        symbols.push_back((*list)[i]);
    return symbols;
}
}

// [SECTION] Missions and quests

void AcceptMissionCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void AcceptMissionCommand::Execute(Done onComplete)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Mission> mission = captain ? captain->GetMissionBySymbol(symbol) : nullptr;
    if (mission && mission->state != kMissionNotAccepted)
        return CompleteStep(onComplete);
    MissionMessages::AcceptMissionBySymbol(symbol.IsNull() ? String("") : symbol, CompleteOnAnswer(onComplete),
                                           StandardErrorOnFailure());
}

void StartQuestCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void StartQuestCommand::Execute(Done onComplete)
{
    WaitForQuest(symbol, false, ScriptRuntime::Delegate<void(Ref<Quest>)>::From([onComplete](Ref<Quest> found) {
                     if (found)
                         found->TravelAndResume(CompleteOnResume(onComplete));
                 }));
}

void StartQuestInMissionCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSymbolKey, symbol); }

void StartQuestInMissionCommand::Execute(Done onComplete)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<TutorialManager> manager = TutorialManager::get_instance();
    if (!captain || !manager)
        return;
    const std::string info = Info();
    manager->StartCoroutine(captain->WaitForMission(
        symbol.IsNull() ? String("") : symbol, Character::MissionCallback::From([onComplete, info](Ref<Mission> mission) {
            if (mission && mission->currentQuest)
                return mission->currentQuest->TravelAndResume(CompleteOnResume(onComplete));
            Warn(TText::kMissionWithoutQuest, info);
            CompleteStep(onComplete);
        })));
}

// [SECTION] Battles and conflicts

void BattleStationsCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kQuestKey, quest);
    stream.Serialize(Key::kCrewKey, crew);
}

void BattleStationsCommand::Execute(Done onComplete)
{
    const Ref<Character> captain = Account::get_Captain();
    const std::vector<String> symbols = Symbols(crew);
    for (size_t i = 0; captain && i < symbols.size(); ++i)
        if (const Ref<OwnedCrew> member = captain->FindFirstCrewWithSymbol(symbols[i]))
            BattleStationsMessages::AddCrew(member->id, int32_t(i), nullptr, StandardErrorOnFailure());
    const std::string info = Info();
    WaitForQuest(quest, true, ScriptRuntime::Delegate<void(Ref<Quest>)>::From([onComplete, info](Ref<Quest> found) {
                     const Ref<ShipBattleQuest> battle = ReravUveruv::As<ShipBattleQuest>(found.Get());
                     if (battle)
                         ShipBattleStartPanel::OpenForQuest(battle, MissionQuestContext::ForQuest(found), true, MasteryLevel(0));
                     else
                         Warn(TText::kQuestNotABattle, info);
                     CompleteStep(onComplete);
                 }));
}

void ConflictCrewCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kQuestKey, quest);
    stream.Serialize(Key::kCrewKey, crew);
}

std::string ConflictCrewCommand::Info() const
{
    return TutorialCommand::Info() + Protocol::Tutorial::kInfoDetailSeparator + (quest.IsNull() ? std::string() : quest.ToUTF8());
}

std::vector<int32_t> ConflictCrewCommand::CrewIds() const
{
    const Ref<Character> captain = Account::get_Captain();
    std::vector<int32_t> ids;
    for (const String& symbol : Symbols(crew))
    {
        const Ref<OwnedCrew> member = captain ? captain->FindFirstCrewWithSymbol(symbol) : nullptr;
        ids.push_back(member ? member->id : 0);
    }
    return ids;
}

void ConflictCrewCommand::Execute(Done onComplete)
{
    const Ref<ConflictCrewCommand> self(this);
    WaitForQuest(quest, true, ScriptRuntime::Delegate<void(Ref<Quest>)>::From([self, onComplete](Ref<Quest> found) {
                     if (found)
                         self->Start(found, onComplete);
                 }));
}

void ConflictCrewCommand::Start(const Ref<Quest>& started, const Done& onComplete)
{
    MissionMessages::StartConflict(
        started->id, CrewIds(), MasteryLevel(0), ResponseCallback::From([started, onComplete](Ref<NetMsgResponse>) {
            started->ShowIntro(ScriptRuntime::Delegate<void()>::From([started, onComplete] {
                                   const Ref<Character> captain = Account::get_Captain();
                                   ConflictPanel::Open(captain ? captain->conflictProgress : nullptr, MissionQuestContext::ForQuest(started));
                                   CompleteStep(onComplete);
                               }),
                               true);
        }),
        StandardErrorOnFailure());
}

void ConflictWaitCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kStageKey, stage); }

void ConflictWaitCommand::Execute(Done onComplete)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const Ref<ConflictPanel> panel = ui ? ui->FindPanel<ConflictPanel>() : nullptr;
    if (!panel)
    {
        Warn(TText::kNoConflictPanel, Info());
        return CompleteStep(onComplete);
    }
    panel->WaitForStageComplete(stage, [onComplete] { CompleteStep(onComplete); });
}

void WaitForShipBattleActionCommand::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kSlotKey, slot); }

void WaitForShipBattleActionCommand::Execute(Done onComplete)
{
    if (const Ref<TutorialManager> manager = TutorialManager::get_instance())
        manager->StartCoroutine(WaitForAction(std::move(onComplete)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef WaitForShipBattleActionCommand::WaitForAction(Done onComplete)
{
    const Ref<WaitForShipBattleActionCommand> self(this);
    for (;;)
    {
        const Ref<UIMgr> ui = UIMgr::get_Instance();
        const Ref<ShipBattlePanel> panel = ui ? ui->FindPanel<ShipBattlePanel>() : nullptr;
        if (panel && panel->IsActionReady(self->slot))
            break;
        co_yield nullptr;
    }
    CompleteStep(onComplete);
}

void SkipDisputeResolutionConfirmCommand::Execute(Done onComplete)
{
    DisputePanel::SkipNextConfirmOnResolve();
    CompleteStep(onComplete);
}

void SkipRewardsCommand::Execute(Done onComplete)
{
    RewardsPanel::skipNext() = true;
    CompleteStep(onComplete);
}

void RegisterTutorialMissionCommandClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<AcceptMissionCommand>("", "AcceptMissionCommand").Field("symbol", &AcceptMissionCommand::symbol);
    image.Class<StartQuestCommand>("", "StartQuestCommand").Field("symbol", &StartQuestCommand::symbol);
    image.Class<StartQuestInMissionCommand>("", "StartQuestInMissionCommand").Field("symbol", &StartQuestInMissionCommand::symbol);
    image.Class<BattleStationsCommand>("", "BattleStationsCommand")
        .Field("quest", &BattleStationsCommand::quest)
        .Field("crew", &BattleStationsCommand::crew);
    image.Class<ConflictCrewCommand>("", "ConflictCrewCommand").Field("quest", &ConflictCrewCommand::quest).Field("crew", &ConflictCrewCommand::crew);
    image.Class<ConflictWaitCommand>("", "ConflictWaitCommand").Field("stage", &ConflictWaitCommand::stage);
    image.Class<WaitForShipBattleActionCommand>("", "WaitForShipBattleActionCommand").Field("slot", &WaitForShipBattleActionCommand::slot);
    image.Class<SkipDisputeResolutionConfirmCommand>("", "SkipDisputeResolutionConfirmCommand");
    image.Class<SkipRewardsCommand>("", "SkipRewardsCommand");
    RegisterCommandType<AcceptMissionCommand>("AcceptMissionCommand");
    RegisterCommandType<StartQuestCommand>("StartQuestCommand");
    RegisterCommandType<StartQuestInMissionCommand>("StartQuestInMissionCommand");
    RegisterCommandType<BattleStationsCommand>("BattleStationsCommand");
    RegisterCommandType<ConflictCrewCommand>("ConflictCrewCommand");
    RegisterCommandType<ConflictWaitCommand>("ConflictWaitCommand");
    RegisterCommandType<WaitForShipBattleActionCommand>("WaitForShipBattleActionCommand");
    RegisterCommandType<SkipDisputeResolutionConfirmCommand>("SkipDisputeResolutionConfirmCommand");
    RegisterCommandType<SkipRewardsCommand>("SkipRewardsCommand");
}
}
