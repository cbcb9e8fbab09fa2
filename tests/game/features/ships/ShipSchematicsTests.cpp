// The ship list: the entries the captain's ships and the server's schematics make, their states
// and count, the sort, what happens before the first list, the list's bad entries, and the stat
// texts the cards and popups show.

#include "tests/game/core/player/PlayerTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipSchematics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

constexpr int32_t kWarningLog = 2;

class ShipSchematicsTest : public PlayerWorld
{
public:
    struct Row
    {
        int32_t schematic;
        bool owned;
        ShipPreviewState state;
    };

protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        LoadFirst();
        captain = TheCaptain();
        ASSERT_TRUE(captain);
        captain->ships->Clear();
        captain->items->Clear();
        captain->currentShipId = 0;
        ScriptedTransport::Get().Clear();
        manager = ShipSchematicManager::get_instance();
        ShipSchematicManager::add_BuildableShipsChanged(ScriptRuntime::Delegate<void()>::From([this] { ++events; }));
    }
    void TearDown() override
    {
        manager = nullptr;
        captain = nullptr;
        PlayerWorld::TearDown();
    }

    // An owned ship of the archetype, its schematic and the schematics its next level takes.
    Ref<Ship> AddShip(int32_t id, int32_t archetype, int32_t schematicId, int32_t needed)
    {
        const Ref<Ship> ship = New<Ship>();
        ship->Init();
        ship->id = id;
        ship->archetypeId = archetype;
        ship->schematicId = schematicId;
        ship->schematicsNeeded = needed;
        ship->name = String(("ship" + std::to_string(id)).c_str());
        captain->ships->Add(ship);
        return ship;
    }
    void Hold(int32_t itemId, int32_t archetype, int32_t quantity)
    {
        const Ref<Item> item = New<Item>();
        item->id = itemId;
        item->archetypeId = archetype;
        item->quantity = quantity;
        captain->items->Add(item);
    }
    // A schematic of a ship archetype as the server lists it.
    static std::string Schematic(int32_t id, int32_t archetype, int32_t needed)
    {
        return "{\"id\":" + std::to_string(id) + ",\"icon\":{\"file\":\"s" + std::to_string(id) + "\"},\"needed\":" + std::to_string(needed) +
               ",\"ship\":{\"name\":\"a" + std::to_string(archetype) + "\",\"archetype_id\":" + std::to_string(archetype) + "}}";
    }
    static std::string List(const std::vector<std::string>& schematics)
    {
        std::string body = "{\"schematics\":[";
        for (size_t i = 0; i < schematics.size(); ++i)
            body += (i ? "," : "") + schematics[i];
        return body + "]}";
    }
    // Answers the oldest open list request with the body, through the real response path.
    void AnswerList(const std::string& body)
    {
        ScriptedTransport& transport = ScriptedTransport::Get();
        for (size_t i = 0; i < transport.Count(); ++i)
            if (!transport.At(i).answered && transport.At(i).url.find("/ship/schematic/list") != std::string::npos)
            {
                transport.Reply(i, 200, std::string("{\"") + Protocol::Response::kActionMember + "\":\"" + Protocol::Response::kPlainAction +
                                            "\"," + body.substr(1));
                loop->Frame();
                return;
            }
        ADD_FAILURE() << "no list request open";
    }
    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        for (const Ref<ShipPreviewEntry>& entry : manager->entries)
            rows.push_back({entry->schematic->id, entry->IsOwned(), entry->state});
        return rows;
    }

    Ref<Character> captain;
    Ref<ShipSchematicManager> manager;
    int events = 0;
};

::testing::AssertionResult RowsAre(const std::vector<ShipSchematicsTest::Row>& rows, const std::vector<ShipSchematicsTest::Row>& expected)
{
    std::string shown;
    bool same = rows.size() == expected.size();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        shown += std::to_string(rows[i].schematic) + (rows[i].owned ? " owned " : " ") + std::to_string(int(rows[i].state)) + "; ";
        same = same && i < expected.size() && rows[i].schematic == expected[i].schematic && rows[i].owned == expected[i].owned &&
               rows[i].state == expected[i].state;
    }
    return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << shown;
}

TEST_F(ShipSchematicsTest, BeforeTheFirstListARefreshListsOwnedShipsOnly)
{
    AddShip(1, 11, 101, 5);
    manager->count = 3;
    ShipSchematicManager::RefreshPreviewEntries();
    ASSERT_EQ(manager->entries.size(), 1u);
    EXPECT_EQ(manager->entries[0]->schematic->id, 101);
    EXPECT_EQ(manager->entries[0]->state, ShipPreviewState::BuildShip) << "no state given";
    EXPECT_EQ(manager->count, 3) << "kept";
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(manager->schematics);
}

TEST_F(ShipSchematicsTest, StatesFollowTheTableAndCountBuildsAndUpgrades)
{
    // Owned: 1 current at its last level; 2 not current at its last level; 3 current short of
    // schematics; 4 not current short; 5 not current with enough. Not owned: 106 short, 107 with
    // enough, 108 complete (-1), and 111 of archetype 11, which ship 1 already is.
    AddShip(1, 11, 101, 0);
    AddShip(2, 12, 102, 0);
    AddShip(3, 13, 103, 4);
    AddShip(4, 14, 104, 4);
    AddShip(5, 15, 105, 2);
    Hold(50, 105, 2);
    Hold(51, 107, 3);
    Hold(52, 106, 1);
    captain->currentShipId = 1;
    AnswerList(List({Schematic(106, 16, 3), Schematic(107, 17, 3), Schematic(108, 18, -1), Schematic(111, 11, 1)}));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(manager->count, 2) << "upgrade of 5 and build of 107";
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 8u) << "no second entry for archetype 11";
    // Current first, then states 0 and 1, then owned, then PercentComplete.
    EXPECT_TRUE(RowsAre(rows, std::vector<Row>{{101, true, ShipPreviewState::Deactivate},
                                               {105, true, ShipPreviewState::UpgradeShip},
                                               {107, false, ShipPreviewState::BuildShip},
                                               {102, true, ShipPreviewState::SwitchToShip},
                                               {103, true, ShipPreviewState::SwitchToShip},
                                               {104, true, ShipPreviewState::SwitchToShip},
                                               {106, false, ShipPreviewState::GetSchematics},
                                               {108, false, ShipPreviewState::GetSchematics}}))
        << "102 to 104 hold nothing (0 %); 106 holds one (100 %) before 108 (-1: 100 %)";

    // Ship 3 made current: short of schematics it asks for them; 1 switches now.
    captain->currentShipId = 3;
    captain->CurrentShipChanged();
    EXPECT_EQ(events, 2);
    rows = Rows();
    EXPECT_EQ(rows[0].schematic, 103);
    EXPECT_EQ(rows[0].state, ShipPreviewState::GetSchematics);
    for (const Row& row : rows)
        if (row.schematic == 101)
            EXPECT_EQ(row.state, ShipPreviewState::SwitchToShip);
    EXPECT_EQ(manager->GetShipPreviewEntries()->GetLength(), rows.size()) << "a copy of the entries";
}

TEST_F(ShipSchematicsTest, PercentCompleteIsOwnedTimesAHundredForEveryPositiveNeed)
{
    // Kept as the list has always sorted: 5 needed holding 4 is 400; 50 needed holding 10 is 1000.
    Hold(60, 201, 4);
    Hold(61, 202, 10);
    AnswerList(List({Schematic(201, 21, 5), Schematic(202, 22, 50)}));
    ASSERT_EQ(manager->entries.size(), 2u);
    EXPECT_EQ(manager->entries[0]->schematic->id, 202);
    ASSERT_TRUE(manager->entries[0]->schematic->icon && manager->entries[0]->schematic->ship);
    EXPECT_EQ(manager->entries[0]->schematic->icon->path.ToUTF8(), "s202");
    EXPECT_EQ(manager->entries[0]->schematic->ship->name.ToUTF8(), "a22");
    EXPECT_EQ(manager->entries[0]->schematic->needed, 50);
    EXPECT_EQ(manager->entries[0]->PercentComplete(), 1000);
    EXPECT_EQ(manager->entries[1]->PercentComplete(), 400);

    const Ref<ShipPreviewEntry> entry = New<ShipPreviewEntry>();
    EXPECT_EQ(entry->PercentComplete(), 0) << "no schematic";
    entry->schematic = New<ShipSchematicInfo>();
    entry->owned = 7;
    for (const auto& [needed, percent] : {std::pair{-1, 100}, {0, 0}, {-5, 0}, {1, 700}, {9, 700}})
    {
        entry->schematic->needed = needed;
        EXPECT_EQ(entry->PercentComplete(), percent) << needed;
    }
}

TEST_F(ShipSchematicsTest, SchematicsWithoutAShipOrBelowMinusOneAreSkippedWithALine)
{
    AnswerList(R"({"schematics":[{"id":301,"needed":2},null,)" + Schematic(302, 32, -4) + "," + Schematic(303, 33, 2) + "]}");
    ASSERT_EQ(manager->entries.size(), 1u);
    EXPECT_EQ(manager->entries[0]->schematic->id, 303);
    EXPECT_TRUE(log->Take(kWarningLog, "301"));
    EXPECT_TRUE(log->Take(kWarningLog, "302"));

    // A failed list keeps the previous one and shows the standard error.
    ScriptedTransport& transport = ScriptedTransport::Get();
    ShipSchematicManager::RequestSchematicsAndRefreshPreviewEntires();
    transport.Reply(transport.Count() - 1, 500, "{}");
    loop->Frame();
    EXPECT_EQ(manager->schematics->GetLength(), 1u);
    log->TakeAll(0);
}

TEST_F(ShipSchematicsTest, TheFuzzEntryReadsArbitraryTextIntoTheList)
{
    for (const char* text : {"", "null", "[1,2]", R"({"schematics":{"id":1}})", R"({"schematics":[{"id":"x","ship":7,"needed":1e99}]})",
                             R"({"schematics":[{"id":4,"needed":-2147483648,"ship":{"archetype_id":-1}}]})"})
        EXPECT_GE(ShipSchematicManager::LoadSchematicsFromJson(text), 0) << text;
    // Without an instance it makes one that asks nothing.
    ShipSchematicManager::set_instance(nullptr);
    const size_t requests = ScriptedTransport::Get().Count();
    EXPECT_EQ(ShipSchematicManager::LoadSchematicsFromJson(List({Schematic(9, 99, 1)})), 1);
    EXPECT_EQ(ScriptedTransport::Get().Count(), requests);
    log->TakeAll(kWarningLog);
    log->TakeAll(0);
}

TEST_F(ShipSchematicsTest, StatTextsListTheAdvancedStatsInOrderAfterShieldsAndHull)
{
    for (const auto& [key, label] : {std::pair{"Shields", "S"}, {"Hull", "H"}, {"Attack", "A"}, {"AttacksPerSecond", "R"}, {"Accuracy", "C"},
                                     {"Evasion", "E"}, {"ShieldRegen", "G"}, {"CritChance", "X"}, {"CritBonus", "B"}})
        SetLanguageText(std::string("ship_stat_") + key, label);
    const Ref<ShipInfo> info = New<ShipInfo>();
    info->Init();
    info->shields = 300;
    info->hull = 900;
    info->attack = 12;
    info->attacksPerSecond = 1.25f;
    info->accuracy = 7;
    info->evasion = 8;
    info->shieldRegen = 9;
    info->critChance = 40;
    info->critBonus = 1500;
    const std::string advanced = info->GetAdvancedStatString().ToUTF8();
    EXPECT_EQ(advanced, "A: 12\nR: 1.25\nC: 7\nE: 8\nG: 9\nX: 40\nB: 1500\n");
    EXPECT_EQ(info->GetFullStatString().ToUTF8(), "S: 300\nH: 900\n" + advanced);
    info->attacksPerSecond = 0.333333f;
    EXPECT_NE(info->GetAdvancedStatString().ToUTF8().find("R: 0.333333\n"), std::string::npos) << "general notation";

    info->traits->Add(String("fast"));
    info->hiddenTraits->Add(String("arrow_class"));
    EXPECT_TRUE(info->HasTrait(String("fast")));
    EXPECT_TRUE(info->HasTrait(String("arrow_class"))) << "hidden traits count";
    EXPECT_FALSE(info->HasTrait(String("slow")));
    info->hiddenTraits = nullptr;
    EXPECT_FALSE(info->HasTrait(String("arrow_class")));
}

}
}
