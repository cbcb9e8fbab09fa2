// Arbitrary bytes as the ship answers of the battle's road: after the first byte, the rest is read
// as JSON through the load stream into the schematic list (then the ship list is built from it),
// the other players' location list, and a battle's completion answer, whose result the first byte's
// battle type (none, 1, 2, 3, 999) and outcome choose. Nothing reads out of bounds; the ship list
// counts exactly its entries to build or upgrade; the location list holds each ship once and only
// ships with a model; the result names quest rewards only for the quest types, arena results only
// with the answer's results object, and the replay only where the battle's type offers it.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipSchematics.h"
#include "game/features/social/Social.h"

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

void CheckShipList(std::string_view json)
{
    const int32_t built = Game::ShipSchematicManager::LoadSchematicsFromJson(json);
    const ScriptRuntime::Ref<Game::ShipSchematicManager> manager = Game::ShipSchematicManager::Existing();
    Check(manager && built == int32_t(manager->entries.size()));
    int32_t waiting = 0;
    for (const ScriptRuntime::Ref<Game::ShipPreviewEntry>& entry : manager->entries)
    {
        Check(entry && entry->schematic && entry->schematic->ship);
        Check(int32_t(entry->state) >= 0 && int32_t(entry->state) <= 4);
        waiting += entry->IsNotificationAction() ? 1 : 0;
    }
    Check(manager->count == waiting);
}

void CheckLocations(std::string_view json)
{
    const ScriptRuntime::Ref<Game::LocationInfoList> list = Game::LocationInfoList::Read(json);
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const ScriptRuntime::Ref<Game::LocationInfo> ship = (*list->ships)[i];
        Check(ship && !ship->modelName.IsEmpty());
        Check(list->FindShipByID(ship->idLow, ship->idHigh).Get() == ship.Get());
    }
}

void CheckResult(std::string_view json, uint8_t selector)
{
    using Kind = Game::BattleResultChoice::Kind;
    const Game::BattleType type = kTypes[selector % std::size(kTypes)];
    const bool won = (selector / std::size(kTypes)) % 2 == 0;
    const Game::Json::Value value = Game::Json::Read(json);
    const ScriptRuntime::Ref<Game::NetMsgResponse> response = Game::NetMsgResponse::New(nullptr);
    if (value.IsDict())
        response->AddResponseData(value);
    const Game::BattleResultChoice choice = Game::BattleResultChoice::For(response, type, won);
    const bool quest = type == Game::BattleType::PlainQuest || type == Game::BattleType::MasteryQuest;
    Check((choice.kind == Kind::QuestRewards) == quest);
    Check(!choice.masteryProgress || (type == Game::BattleType::MasteryQuest && won));
    if (type == Game::BattleType::ArenaMatch)
        Check(choice.kind == Kind::MissingResults || (choice.kind == Kind::ArenaResults && choice.results && choice.answer));
    else
        Check(!choice.results);
    Check(choice.replay == (choice.masteryProgress || (!quest && type != Game::BattleType::ArenaMatch)));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GameTests::FuzzWorld::Enter();
    const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckShipList(json);
    CheckLocations(json);
    CheckResult(json, data[0]);
    GameTests::FuzzWorld::Leave();
    return 0;
}
