// The ship selection screen on the UI harness against the loopback game server: the cards of a
// fresh list on entry with their levels shown from 1, an upgrade from the smallest stack ending in
// the special reward popup, and a switch that closes the screen before its request.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace GameUITests
{
namespace
{
using namespace Game;
using GameTests::GameServerDouble;
using ScriptRuntime::String;

constexpr const char* kToken = "ships-token";
constexpr char kList[] = R"("schematics":[{"id":301,"needed":2,"ship":{"name":"Lance","archetype_id":31,"max_level":3}}])";

class ShipSelectPanelTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        prefs = std::make_unique<GameTests::GamePrefs>();
        server.SetToken(kToken);
        config = std::make_unique<GameTests::GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        // Ship 7, current, level 2 of 4 (shown 3/5), upgrades with 2 of schematic 107; ship 8 at
        // its last level. Two stacks of 107: 5 and 3.
        current = AddShip(7, 17, 107, 2, 2, 4);
        other = AddShip(8, 18, 108, 0, 1, 1);
        captain->currentShipId = 7;
        for (auto [id, quantity] : {std::pair{61, 5}, {62, 3}})
        {
            const Ref<Item> item = ScriptRuntime::New<Item>();
            item->id = id;
            item->archetypeId = 107;
            item->quantity = quantity;
            captain->items->Add(item);
        }
        GameTests::SetLanguageText("ship_select_max_level", "up to ");
        server.Route("GET", "/ship/schematic/list", {{200, GameServerDouble::PlainReply(kList), {}}}, true);

        MakePanel<ErrorPanel>("Error");
        popup = MakePanel<SpecialRewardPopup>("Reward");
        panel = MakePanel<ShipSelectPanel>("ShipSelect");
        panel->listView = MakeRect("list", panel->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
        panel->detailsView = MakeRect("details", panel->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
        panel->content = MakeRect("content", panel->listView->get_gameObject())->get_transform();
        const Ref<ReravUveruv::GameObject> prefab = MakeRect("card");
        prefab->SetActive(false);
        const Ref<ShipPreviewItem> card = prefab->AddComponent<ShipPreviewItem>();
        card->levelText = MakeRect("level", prefab)->AddComponent<Text::LumitextUI>();
        card->actionLabel = MakeRect("actionLabel", prefab)->AddComponent<Text::LumitextUI>();
        card->actionButton = MakeRect("action", prefab)->AddComponent<ReravUveruv::UI::Button>();
        panel->previewPrefab = card;
        RunFrames(2);
    }
    void TearDown() override
    {
        panel = nullptr;
        popup = nullptr;
        captain = nullptr;
        current = other = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        prefs.reset();
        GameUITest::TearDown();
    }
    Ref<Ship> AddShip(int32_t id, int32_t archetype, int32_t schematic, int32_t needed, int32_t level, int32_t maxLevel)
    {
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->Init();
        ship->id = id;
        ship->archetypeId = archetype;
        ship->schematicId = schematic;
        ship->schematicsNeeded = needed;
        ship->level = level;
        ship->maxLevel = maxLevel;
        ship->name = String(("ship" + std::to_string(id)).c_str());
        captain->ships->Add(ship);
        return ship;
    }
    // The cards under the content in order: the level text of each.
    std::vector<std::string> Levels() const
    {
        std::vector<std::string> levels;
        for (int32_t i = 0; i < panel->usedCount; ++i)
            levels.push_back(panel->items[size_t(i)]->levelText->get_text().ToUTF8());
        return levels;
    }
    Ref<ShipPreviewItem> CardOf(int32_t schematicId) const
    {
        for (int32_t i = 0; i < panel->usedCount; ++i)
            if (panel->items[size_t(i)]->schematic->id == schematicId)
                return panel->items[size_t(i)];
        return nullptr;
    }
    size_t CallsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }

    GameServerDouble server;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    std::unique_ptr<GameTests::GameServerConfig> config;
    Ref<Character> captain;
    Ref<Ship> current, other;
    Ref<SpecialRewardPopup> popup;
    Ref<ShipSelectPanel> panel;
};

TEST_F(ShipSelectPanelTest, EnteringListsTheCardsOfAFreshListWithLevelsFromOne)
{
    EXPECT_EQ(panel->get_Layer(), 4);
    UIMgr::get_Instance()->GotoPanel<ShipSelectPanel>();
    ASSERT_TRUE(WaitUntil([&] { return panel->usedCount == 3; })) << panel->usedCount;
    EXPECT_EQ(CallsTo("/ship/schematic/list"), 1u);
    // The current ship first (an upgrade), then the other owned ship, then the schematic.
    EXPECT_EQ(panel->items[0]->ship.Get(), current.Get());
    EXPECT_EQ(panel->items[0]->entry->state, ShipPreviewState::UpgradeShip);
    EXPECT_EQ(panel->items[1]->entry->state, ShipPreviewState::SwitchToShip);
    EXPECT_EQ(panel->items[2]->entry->state, ShipPreviewState::GetSchematics);
    EXPECT_EQ(Levels(), (std::vector<std::string>{"3/5", "2/2", "up to 4"}));
    EXPECT_EQ(ShipSchematicManager::BuildableShips(), 1);
    EXPECT_EQ(panel->content->get_childCount(), 3);

    // A second refresh reuses the pool.
    ShipSchematicManager::RefreshPreviewEntries();
    EXPECT_EQ(panel->items.size(), 3u);
    EXPECT_EQ(panel->content->get_childCount(), 3);
}

TEST_F(ShipSelectPanelTest, AnUpgradeTakesTheSmallestStackAndShowsTheShipInTheRewardPopup)
{
    UIMgr::get_Instance()->GotoPanel<ShipSelectPanel>();
    ASSERT_TRUE(WaitUntil([&] { return panel->usedCount == 3; }));
    server.Route("POST", "/ship/schematic/gain", {{200, GameServerDouble::PlainReply(R"("upgraded_ship_id":7)"), {}, 0, true}});
    server.ClearCalls();
    Click(panel->items[0]->actionButton->get_gameObject());
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    const GameServerDouble::Call call = server.Calls().back();
    EXPECT_EQ(call.path, "/ship/schematic/gain");
    bool sentSmallest = false;
    for (const auto& [key, value] : call.form)
        sentSmallest = sentSmallest || (key == "id" && value == "62");
    EXPECT_TRUE(sentSmallest) << "the stack of 3, not of 5";
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return bool(popup->ship); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(popup->ship.Get(), current.Get());
    EXPECT_TRUE(popup->isUpgrade);
    EXPECT_FLOAT_EQ(popup->holdSeconds, 2.0f);
}

TEST_F(ShipSelectPanelTest, ASwitchClosesTheScreenBeforeItsRequestWithoutLockingTheUI)
{
    UIMgr::get_Instance()->GotoPanel<ShipSelectPanel>();
    ASSERT_TRUE(WaitUntil([&] { return panel->usedCount == 3; }));
    server.Route("POST", "/ship/switch", {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    server.ClearCalls();
    const Ref<ShipPreviewItem> card = CardOf(108);
    ASSERT_TRUE(card);
    Click(card->actionButton->get_gameObject());
    EXPECT_FALSE(panel->get_Entered()) << "closed at once";
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_EQ(server.Calls().back().path, "/ship/switch");
    server.Release();
    RunFrames(2);
    EXPECT_EQ(captain->currentShipId, 7) << "the captain's model applies the server's answer, none here";
}
}
}
