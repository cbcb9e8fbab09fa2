// Arbitrary bytes as a battle's completion answer: the first byte picks the battle's type (none,
// 1, 2, 3, 999) and whether it was won, the rest is read as JSON into the answer's data and
// through the load stream by the result choice. The choice never reads out of bounds, names quest
// rewards only for the quest types, arena results only with the answer's results object, and the
// replay only where the battle's type offers it.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/ships/ShipBattlePanel.h"

#include <cstdlib>
#include <string_view>

namespace
{
constexpr Game::BattleType kTypes[] = {Game::BattleType::None, Game::BattleType::MasteryQuest, Game::BattleType::ArenaMatch,
                                       Game::BattleType::PlainQuest, Game::BattleType::Test};

void Check(bool holds)
{
    if (!holds)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    {
        using Kind = Game::BattleResultChoice::Kind;
        const Game::BattleType type = kTypes[data[0] % std::size(kTypes)];
        const bool won = (data[0] / std::size(kTypes)) % 2 == 0;
        const Game::Json::Value json = Game::Json::Read(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        const ScriptRuntime::Ref<Game::NetMsgResponse> response = Game::NetMsgResponse::New(nullptr);
        if (json.IsDict())
            response->AddResponseData(json);
        const Game::BattleResultChoice choice = Game::BattleResultChoice::For(response, type, won);
        const bool quest = type == Game::BattleType::PlainQuest || type == Game::BattleType::MasteryQuest;
        Check((choice.kind == Kind::QuestRewards) == quest);
        Check(quest || !choice.masteryProgress);
        Check(!choice.masteryProgress || (type == Game::BattleType::MasteryQuest && won));
        if (type == Game::BattleType::ArenaMatch)
            Check(choice.kind == Kind::MissingResults || (choice.kind == Kind::ArenaResults && choice.results && choice.answer));
        else
            Check(!choice.results);
        Check(choice.replay == (choice.masteryProgress || (!quest && type != Game::BattleType::ArenaMatch)));
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
