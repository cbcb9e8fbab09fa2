// Ships, their archetype descriptions and arena opponents: field order, condensed stats, traits,
// and the ship's registration across load, save and delete.

#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipsRecords.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

constexpr const char* kShip = R"({"id": 5, "name": "Arrow", "rarity": 3, "archetype_id": 11, "icon": {"file": "ships/arrow"},
  "flavor": "Quick.", "shields": 900, "hull": 1200, "attack": 100, "evasion": 99, "accuracy": 250, "crit_chance": 40,
  "crit_bonus": 1500, "shield_regen": 12, "attacks_per_second": 1.5, "max_level": 9, "schematic_gamelevel": 4,
  "actions": [{"name": "Burst", "symbol": "burst"}], "traits": ["fast"], "traits_hidden": ["arrow_class"], "antimatter": 1100,
  "model_name": "arrow_model", "level": 2, "schematic_id": 77, "schematic_icon": {"file": "ships/arrow_schematic"},
  "battle_stations": [{"skill": "Leadership"}, {"skill": "Research"}]})";


class ShipsTest : public PlayerWorld
{
protected:
    // The ships filed with the registry (none before its first).
    static int32_t Registered()
    {
        try
        {
            return NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kShip)).Count();
        }
        catch (...)
        {
            return 0;
        }
    }
};

TEST_F(ShipsTest, TheRecordsVisitTheirFieldsInOrder)
{
    const std::vector<std::string> info = {"name", "rarity", "archetype_id", "icon", "flavor", "shields", "hull", "attack",
                                           "evasion", "accuracy", "crit_chance", "crit_bonus", "shield_regen", "attacks_per_second",
                                           "max_level", "schematic_gamelevel", "actions", "traits", "traits_hidden", "antimatter"};
    const Ref<ShipInfo> description = New<ShipInfo>();
    EXPECT_EQ(DistinctKeysOf(*description, Json::Read(kShip)), info);
    std::vector<std::string> ship = {"id"};
    ship.insert(ship.end(), info.begin(), info.end());
    ship.insert(ship.end(), {"model_name", "level", "schematic_id", "schematic_icon", "battle_stations"});
    const Ref<Ship> loaded = New<Ship>();
    EXPECT_EQ(DistinctKeysOf(*loaded, Json::Read(kShip)), ship);
    EXPECT_EQ(loaded->get_Level(), 2);
    EXPECT_EQ(loaded->modelName.ToUTF8(), "arrow_model");
    EXPECT_FLOAT_EQ(loaded->attacksPerSecond, 1.5f);
    ASSERT_EQ(loaded->battleStations->GetLength(), 2u);
    EXPECT_EQ((*loaded->battleStations)[1]->skill, Skill::Research);
    EXPECT_EQ((*loaded->actions)[0]->symbol.ToUTF8(), "burst");
    EXPECT_EQ(loaded->schematicIcon->path.ToUTF8(), "ships/arrow_schematic");

    const Ref<OpponentInfo> opponent = New<OpponentInfo>();
    EXPECT_EQ(DistinctKeysOf(*opponent, Json::Read(R"({"image": {"file": "a"}, "attack": 7})")),
              (std::vector<std::string>{"image", "flavor", "level", "rarity", "name", "icon", "shields", "hull", "evasion", "attack",
                                        "accuracy", "crit_chance", "crit_bonus", "shield_regen", "attacks_per_second", "actions"}));
    EXPECT_EQ(opponent->attack, 7);
}

TEST_F(ShipsTest, CondensedLevelsAndTraits)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    config->ship = New<ShipConfig>();
    config->ship->rawLevelThresholds = ScriptRuntime::NewArray<int32_t>(3);
    (*config->ship->rawLevelThresholds)[0] = 0;
    (*config->ship->rawLevelThresholds)[1] = 100;
    (*config->ship->rawLevelThresholds)[2] = 200;
    const Ref<Ship> ship = New<Ship>();
    Load(*ship, kShip);
    EXPECT_EQ(ship->GetCondensed(CondensedStatType::Attack), 1) << "exactly on a threshold";
    EXPECT_EQ(ship->GetCondensed(CondensedStatType::Evasion), 0);
    EXPECT_EQ(ship->GetCondensed(CondensedStatType::Accuracy), 2);
    EXPECT_EQ(ship->GetCondensed(CondensedStatType(7)), 0) << "another type condenses 0";
    EXPECT_EQ(ship->CondensedWithBonus(CondensedStatType::Accuracy, 3), 5);
    const Ref<OpponentInfo> opponent = New<OpponentInfo>();
    Load(*opponent, R"({"attack": 200, "evasion": 150})");
    EXPECT_EQ(opponent->GetCondensed(CondensedStatType::Attack), 2);
    EXPECT_EQ(opponent->CondensedWithBonus(CondensedStatType::Evasion, -1), 0);

    EXPECT_TRUE(ship->HasTrait(String("fast")));
    EXPECT_TRUE(ship->HasTrait(String("arrow_class")));
    EXPECT_FALSE(ship->HasTrait(String("Fast")));
    const Ref<ShipInfo> bare = New<ShipInfo>();
    EXPECT_FALSE(bare->HasTrait(String("fast"))) << "both lists empty";
    EXPECT_FALSE(bare->HasTrait(String()));
}

TEST_F(ShipsTest, ASaveRoundTripsAndRegistersNothingNewAndAfterDeleteUnregisters)
{
    const int32_t before = Registered();
    const Ref<Ship> ship = New<Ship>();
    Load(*ship, kShip);
    EXPECT_EQ(Registered(), before + 1);
    const Json::Value saved = JsonSerializable::Serialize(ship.Get());
    EXPECT_EQ(Registered(), before + 1) << "the save files the same type and id";
    const Ref<ShipInfo> description = New<ShipInfo>();
    JsonSerializable::Deserialize(description.Get(), saved, 1);
    EXPECT_EQ(description->antimatter, 1100);
    EXPECT_EQ(description->hiddenTraits->Count(), 1);
    EXPECT_EQ(Registered(), before + 1) << "a description is no server object";
    const Ref<Ship> copy = New<Ship>();
    JsonSerializable::Deserialize(copy.Get(), saved, 1);
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(copy.Get())), Json::Write(saved));
    EXPECT_EQ(Registered(), before + 1) << "same id";
    ship->AfterDelete();
    EXPECT_EQ(Registered(), before);

    const Ref<OpponentInfo> opponent = New<OpponentInfo>();
    Load(*opponent, R"({"name": "raider", "level": 3, "attack": 200, "attacks_per_second": 0.5, "actions": [{"symbol": "burst"}]})");
    const Json::Value opponentSaved = JsonSerializable::Serialize(opponent.Get());
    const Ref<OpponentInfo> opponentCopy = New<OpponentInfo>();
    JsonSerializable::Deserialize(opponentCopy.Get(), opponentSaved, 1);
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(opponentCopy.Get())), Json::Write(opponentSaved));
    EXPECT_EQ(opponentCopy->attack, 200);
    EXPECT_EQ(Registered(), before) << "an opponent is no server object";
}
}
}
