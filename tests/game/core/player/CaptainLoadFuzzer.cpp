// Arbitrary response bodies applied over a signed-in player, and the same bytes as the captain's
// object in a response: parsed and loaded through NetMsg's processing. No crash, and every load of
// a captain reaches its end (loadedOnce, then AfterLoad).
#include "tests/Shared/game/kit/FuzzNotificationServices.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A signed-in player: the account with its captain, filed under 100.
constexpr char kPlayer[] =
    R"({"action":"update","player":{"id":1,"character":{"id":100,"level":3,"crew":[{"id":1,"symbol":"pilot"}],)"
    R"("replay_energy_max":100,"replay_energy_rate":300,"seconds_from_replay_energy_basis":10,)"
    R"("replay_energy_boost_windows":[{"times":[36000,39600]}]},"vip_level":1,"credits":5}})";

void Apply(const std::string& body)
{
    std::vector<uint8_t> bytes(body.begin(), body.end());
    const Game::Json::Value parsed = Game::Json::Deserialize(bytes.data(), bytes.size());
    Game::JsonSerializable::ClearRecorded();
    GameTests::FuzzWorld::ApplyResponse(parsed, Game::NetMsgResponse::New(nullptr));
    if (Game::NetMsg::IsProcessingResponse())
        std::abort();
    for (const Game::JsonSerializable::Record& record : Game::JsonSerializable::Recorded())
        if (auto* captain = dynamic_cast<Game::Character*>(record.object); captain && record.mode != 3 && !captain->loadedOnce)
            std::abort(); // a load that stopped before its end
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    GameTests::FuzzWorld::RegisterNotificationServices(); // the reminders schedule through them
    // This world has no engine, so no game-object singletons: as at quit, the notification client is
    // not made (its in-game timers have their own tests).
    Game::SingletonTeardown::SetTearingDown(true);
    {
        Apply(kPlayer);
        const std::string input(reinterpret_cast<const char*>(data), size);
        Apply(input);
        Apply(R"({"action":"create","character":)" + input + "}");
        if (const ScriptRuntime::Ref<Game::Account> account = Game::Account::get_Instance())
        {
            for (int32_t currency = 0; currency <= 8; ++currency)
                (void)account->GetCurrency(Game::Currency(currency));
            (void)account->BonusVeltrium(1000);
            if (const ScriptRuntime::Ref<Game::Character> captain = account->character)
            {
                // The timers the texts show (the texts themselves need the language's preferences,
                // which this world has not).
                (void)captain->replayEnergy->get_SecondsToNextRegeneration();
                (void)captain->replayEnergy->get_SecondsToRegenerationCompletion();
                (void)captain->replayEnergy->NextBoostBoundary();
                (void)captain->CrewCountWithOverFlow();
                (void)captain->get_Starbase();
                captain->UpdateNotifications();
                captain->UpdateEnergyBoostNotifications();
            }
        }
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
