// Arbitrary bytes for the quests' readers, the first byte choosing one:
//   0 a narrative quest (the rest as JSON through the load stream inside a response), walked from
//     its current screen along its paths, answering each screen with every answer in turn: the
//     next-screen match, the step building and the answers each id names
// No step crashes, reads out of a text or list, or runs without end.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());
        switch (data[0]) // the reader; only the narrative one so far
        {
        default: Walk(LoadInResponse<Game::NarrativeQuest>(value)); break;
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
