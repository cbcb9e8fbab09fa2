// Arbitrary bytes for the quests' readers, the first byte choosing one (modulo 3):
//   0 a narrative quest (the rest as JSON through the load stream inside a response), walked from
//     its current screen along its paths, answering each screen with every answer in turn: the
//     next-screen match, the step building and the answers each id names
//   1 a cadet schedule, then the countdown target, the engage rule and the look-ups of every id
//     it names
//   2 a scan's answer, then the branch it takes and the quest it names
// No step crashes, reads out of a text or list, or runs without end.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
#include "game/features/map/Scanning.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using GameTests::FuzzWorld::LoadInResponse;

constexpr int kMaxSteps = 64;

void Walk(const Ref<Game::NarrativeQuest>& quest)
{
    if (!quest)
        return;
    namespace Paths = Game::NarrativePaths;
    String screenId = quest->GetCurrentQuestScreenId();
    std::string path;
    const String walked = quest->narrativePath;
    if (!walked.IsNull() && walked.ToUTF8().find(Paths::kEntryEnd) != std::string::npos)
        path = walked.ToUTF8();
    for (int step = 0; step < kMaxSteps; ++step)
    {
        if (!Paths::NamesAScreen(screenId) || !quest->GetQuestScreenById(screenId))
            return;
        const std::vector<int32_t> ids = Game::NarrativeQuest::GetScreenResponseIds(screenId);
        for (int32_t i = 0; i <= int32_t(ids.size()); ++i)
            (void)Paths::ResponseAt(*quest, screenId, i);
        Paths::AppendStep(path, screenId.ToUTF8(), step % (int32_t(ids.size()) + 1));
        const Paths::Next next = Paths::FindNext(quest->paths.Get(), path);
        if (next.matches == 0 || next.unterminated)
            return;
        screenId = String(next.screenId);
        path.push_back(Paths::kStepSeparator);
    }
}

void AskTheSchedule(const Ref<Game::Schedule>& schedule)
{
    if (!schedule)
        return;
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

void AskTheScan(const Ref<Game::ScanResults>& results)
{
    if (!results)
        return;
    (void)results->GetOutcome();
    (void)Game::QuestForScan(*results);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
        switch (data[0] % 3)
        {
        case 0: Walk(LoadInResponse<Game::NarrativeQuest>(value)); break;
        case 1: AskTheSchedule(LoadInResponse<Game::Schedule>(value)); break;
        default: AskTheScan(LoadInResponse<Game::ScanResults>(value)); break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
