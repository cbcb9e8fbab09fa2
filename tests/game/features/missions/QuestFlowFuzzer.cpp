// Arbitrary bytes through the readers of the quest flows, the first byte choosing the reader; no
// step crashes, reads out of bounds or runs without end.
//   0 a cadet schedule (then the countdown target, the engage rule and the look-ups of every id it
//     names), 1 a scan's answer (then the branch it takes and the quest it names)
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/features/map/Scanning.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsRecords.h"

#include <vector>

namespace
{
using ScriptRuntime::Ref;

void AskTheSchedule(const Ref<Game::Schedule>& schedule)
{
    (void)schedule->CountdownTarget();
    (void)schedule->CountdownTime().FormatSecondsFromNow();
    const int32_t ids[] = {schedule->currentMissionId, schedule->nextMissionId, schedule->CountdownMissionId(), 0, -1};
    for (const int32_t id : ids)
    {
        (void)schedule->InfoForMission(id);
        (void)schedule->IsMissionActive(id);
        for (const float wait : {0.0f, 1.0f, 1e9f})
            (void)Game::Schedule::CanEngage(id, Game::Timestamp(wait));
    }
    for (int32_t i = 0; schedule->entries && i < schedule->entries->Count(); ++i)
        if (const Ref<Game::ScheduleEntry>& entry = (*schedule->entries)[i])
            (void)schedule->InfoForMission(entry->missionId);
    (void)schedule->get_CurrentMissionInfo();
    (void)schedule->get_NextMissionInfo();
    schedule->LogInconsistencies();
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
        switch (reader % 2)
        {
        case 0: AskTheSchedule(GameTests::FuzzWorld::LoadInResponse<Game::Schedule>(value)); break;
        default:
            if (const Ref<Game::ScanResults> results = GameTests::FuzzWorld::LoadInResponse<Game::ScanResults>(value))
            {
                (void)results->GetOutcome();
                (void)Game::QuestForScan(*results);
            }
            break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
