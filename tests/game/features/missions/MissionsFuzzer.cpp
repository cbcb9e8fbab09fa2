// Arbitrary bytes as one of the missions' and the map's server records, its first byte choosing
// the reader: loaded through the load stream inside a response, then the rules asked of the
// result. No step crashes, reads out of bounds or runs without end.
//   0 a mission (then the screen-id helpers on every text it holds and its current screen)
//   1 a conflict quest, 2 a conflict progress (linked, then the prediction for a fixed crew
//     member on every challenge at every mastery level)
//   3 a navigation map (then its look-ups by every symbol it holds)
//   4 a dispute and 5 a history (then their look-ups and the milestone check)
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/ScreenIds.h"

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
template <class T>
using ListRef = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

using GameTests::FuzzWorld::LoadInResponse;

void AskScreenIds(const String& text)
{
    if (text.IsNull())
        return;
    const std::string bytes = text.ToUTF8();
    (void)Game::ScreenIds::ScreenIndex(bytes);
    (void)Game::ScreenIds::ResponseIndices(bytes);
    (void)Game::NarrativeQuest::GetScreenIndex(text);
    (void)Game::NarrativeQuest::GetScreenResponseIds(text);
}

void AskTheMission(const Ref<Game::Mission>& mission)
{
    for (const String& text : {mission->symbol, mission->title, mission->description, mission->place})
        AskScreenIds(text);
    (void)mission->PercentComplete();
    int32_t completed = 0;
    int32_t total = 0;
    mission->GetCompletion(completed, total);
    for (int32_t level = 0; level < Game::MasteryUtils::kLevelCount; ++level)
        mission->GetStarsForMastery(Game::MasteryLevel(level), completed, total);
    for (int32_t i = 0; mission->quests && i < mission->quests->Count(); ++i)
        if (const Ref<Game::ReplayableQuest>& quest = (*mission->quests)[i])
        {
            AskScreenIds(quest->symbol);
            (void)quest->get_PercentComplete();
            (void)mission->QuestCompleted(quest->id);
        }
    auto* narrative = dynamic_cast<Game::NarrativeQuest*>(mission->currentQuest.Get());
    if (!narrative)
        return;
    AskScreenIds(narrative->narrativePath);
    const String current = narrative->GetCurrentQuestScreenId();
    AskScreenIds(current);
    (void)narrative->GetQuestScreenById(current);
    for (int32_t i = 0; narrative->paths && i < narrative->paths->Count(); ++i)
    {
        AskScreenIds((*narrative->paths)[i]);
        (void)narrative->GetQuestScreenById((*narrative->paths)[i]);
    }
}

Ref<Game::OwnedCrew> FixedCrew()
{
    const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
    Game::JsonSerializable::Deserialize(
        crew.Get(), Game::Json::Read(R"({"id":5,"skills":{"Leadership":{"core":10,"range_min":5,"range_max":15}},"traits":["brave"]})"), 0);
    return crew;
}

void Predict(Game::ChallengeContainer& container)
{
    const Ref<Game::OwnedCrew> crew = FixedCrew();
    (void)container.get_GridWidth();
    (void)container.get_GridHeight();
    const auto& challenges = container.get_Challenges();
    for (int32_t i = 0; challenges && i < challenges->Count(); ++i)
        if (const Ref<Game::Challenge>& challenge = (*challenges)[i])
            for (int32_t level = -1; level <= Game::MasteryUtils::kLevelCount; ++level)
            {
                (void)challenge->CalculateRelativeDifficulty(crew, Game::MasteryLevel(level));
                (void)container.GetTotalDifficulty(*challenge, Game::MasteryLevel(level));
                (void)container.FindResultById(challenge->id);
            }
}

void AskTheMap(const Ref<Game::NavMap>& map)
{
    (void)map->GetKnownSystems();
    for (int32_t i = 0; map->places && i < map->places->Count(); ++i)
        if (const Ref<Game::NavMapPlace>& place = (*map->places)[i])
        {
            (void)map->FindPlace(place->symbol);
            (void)map->FindSystem(place->system);
            (void)map->GetPlacesForSystem(place->system);
            (void)place->get_MapFile();
        }
    for (int32_t i = 0; map->systems && i < map->systems->Count(); ++i)
        if (const Ref<Game::NavMapSystem>& system = (*map->systems)[i])
        {
            (void)map->FindSystem(system->symbol);
            (void)map->GetPlacesForSystem(system);
            system->OverrideFaction(system->faction);
            (void)system->get_FactionToUse();
        }
}

void AskTheDispute(const Ref<Game::Dispute>& dispute)
{
    (void)dispute->GetLeader();
    (void)dispute->CanResolve();
    (void)dispute->AllFactionsFull();
    (void)dispute->GetFactionDataByName(dispute->name);
    for (int32_t i = 0; dispute->factions && i < dispute->factions->Count(); ++i)
        if (const Ref<Game::FactionData>& entry = (*dispute->factions)[i])
        {
            (void)dispute->GetFactionData(entry->id);
            for (const int32_t percent : {0, 1, 50, 100, entry->points})
                (void)Game::FactionInfluencePercentEvent::Crosses(entry->previousPoints, entry->points, dispute->maxInfluence, percent);
        }
    for (int32_t i = 0; dispute->milestones && i < dispute->milestones->Count(); ++i)
        if (const Ref<Game::Milestone>& milestone = (*dispute->milestones)[i]; milestone && milestone->milestoneEvent)
            milestone->Init(dispute);
    // The same record again: the events of a second read.
    Game::JsonSerializable::Deserialize(dispute.Get(), Game::JsonSerializable::Serialize(dispute.Get()), 0);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        const uint8_t reader = data[0];
        std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
        switch (reader % 6)
        {
        case 0: AskTheMission(LoadInResponse<Game::Mission>(value)); break;
        case 1:
            if (const Ref<Game::ConflictQuest> quest = LoadInResponse<Game::ConflictQuest>(value))
                Predict(*quest);
            break;
        case 2:
            if (const Ref<Game::ConflictProgress> progress = LoadInResponse<Game::ConflictProgress>(value))
            {
                Predict(*progress);
                (void)progress->GetLastCompletedResult();
                (void)progress->GetCurrentResultIndex();
            }
            break;
        case 3: AskTheMap(LoadInResponse<Game::NavMap>(value)); break;
        case 4: AskTheDispute(LoadInResponse<Game::Dispute>(value)); break;
        default:
            if (const Ref<Game::History> history = LoadInResponse<Game::History>(value))
                (void)Game::History::AchievementId(history->symbol);
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
