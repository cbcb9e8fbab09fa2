// Arbitrary bytes parsed with the response reader and loaded, inside a response, as each voyage
// record in turn (a voyage, a description, a log, a summary), its queries asked, then saved and
// written again. No step crashes, reads out of bounds or allocates without bound.
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/voyages/VoyageService.h"

#include <vector>

namespace
{
using ScriptRuntime::Ref;

template <class T>
Ref<T> LoadAndSave(const Game::Json::Value& value)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    Game::NetMsg::StartedProcessingResponse();
    Game::JsonSerializable::Deserialize(record.Get(), value, 0);
    Game::NetMsg::FinishedProcessingResponse(nullptr);
    (void)Game::Json::Write(Game::JsonSerializable::Serialize(record.Get()));
    return record;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    GameTests::FuzzWorld::RegisterNotificationServices(); // the reminders schedule through them
    {
        std::vector<uint8_t> bytes(data, data + size); // the parser works in place
        const Game::Json::Value value = Game::Json::Deserialize(bytes.data(), bytes.size());

        const Ref<Game::Voyage> voyage = LoadAndSave<Game::Voyage>(value);
        (void)voyage->Rewards();
        (void)voyage->IsActive();
        (void)voyage->HasUnresolvedDilemma();
        if (voyage->skillAggregates)
            for (const Game::Skill skill : Game::VoyageSkillAggregates::kOrder)
                (void)voyage->skillAggregates->VoyageValue(skill);

        (void)LoadAndSave<Game::VoyageDescription>(value);

        const Ref<Game::NarrativeLog> log = LoadAndSave<Game::NarrativeLog>(value);
        (void)log->LatestRewards();
        for (int32_t i = 0; log->events && i < log->events->Count(); ++i)
            if (const Ref<Game::NarrativeEvent> entry = (*log->events)[i])
                (void)entry->EventTime();

        (void)LoadAndSave<Game::VoyageSummary>(value);
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
