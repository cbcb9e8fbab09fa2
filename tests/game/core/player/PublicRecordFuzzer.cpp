// Other players' public records through the response path: the bytes as a public player and as
// its character under the data section of a response, loaded into the records the inspector
// reads. No crash, and nothing of them is filed in the registry.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/CharacterPublic.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void Inspect(const std::string& body)
{
    std::vector<uint8_t> bytes(body.begin(), body.end());
    const Game::Json::Value parsed = Game::Json::Deserialize(bytes.data(), bytes.size());
    const ScriptRuntime::Ref<Game::NetMsgResponse> response = Game::NetMsgResponse::New(nullptr);
    if (!GameTests::FuzzWorld::ApplyResponse(parsed, response))
        return;
    const ScriptRuntime::Ref<Game::PlayerPublic> player = ScriptRuntime::New<Game::PlayerPublic>();
    response->DeserializeInto("player", player.Get());
    const ScriptRuntime::Ref<Game::CharacterPublic> character = ScriptRuntime::New<Game::CharacterPublic>();
    response->DeserializeInto("character", character.Get());
    for (const ScriptRuntime::Ref<Game::CharacterPublic>& loaded : {player->character, character})
    {
        if (!loaded)
            continue;
        if (!loaded->roster)
            std::abort(); // never visited, so never replaced
        if (loaded->location) // a null member nulls it, as the serializer's rules say
            (void)loaded->location->system.Length();
        if (const ScriptRuntime::Ref<Game::ShipInfo> ship = loaded->get_CurrentShip())
            (void)ship->name.Length();
        for (int32_t i = 0; loaded->crew && i < loaded->crew->Count(); ++i)
            if (const ScriptRuntime::Ref<Game::Crew> member = (*loaded->crew)[i])
                (void)member->level;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        const std::string input(reinterpret_cast<const char*>(data), size);
        Inspect(input);
        Inspect(R"({"action":"data","player":)" + input + "}");
        Inspect(R"({"action":"data","character":)" + input + "}");
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
