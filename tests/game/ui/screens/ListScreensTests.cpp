// The ship selection, friends and player inspector screens as their builders write them, against
// the loopback game server: each opened from the menu's button (the inspector from a friend's row)
// with its lists from the server and pictured with the game's English texts and default font, and
// a list request that fails shows the standard error over the screen, which stays.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/ships/ShipStatPrefab.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/FriendScreens.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ShipSelectScreen.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace GameUITests
{
namespace
{
using namespace Game;
using GameTests::GameServerDouble;
using ScriptRuntime::String;

constexpr const char* kToken = "lists-token";
constexpr char kShipListPath[] = "/ship/schematic/list";
constexpr int32_t kInspectedId = 71;
namespace Mail = Protocol::Mail;

std::string ShipJson(const char* name, int archetype, int rarity, int attack, int accuracy, int evasion)
{
    return "{\"name\":\"" + std::string(name) + "\",\"archetype_id\":" + std::to_string(archetype) + ",\"rarity\":" + std::to_string(rarity) +
           ",\"shields\":320,\"hull\":540,\"attack\":" + std::to_string(attack) + ",\"accuracy\":" + std::to_string(accuracy) +
           ",\"evasion\":" + std::to_string(evasion) + ",\"max_level\":4}";
}

// Two schematics: one for the owned second ship, one for a ship not owned (3 of 8 held).
std::string SchematicList()
{
    return GameServerDouble::PlainReply("\"schematics\":[{\"id\":108,\"needed\":4,\"ship\":" + ShipJson("Corvette", 18, 2, 150, 250, 350) +
                                        "},{\"id\":109,\"needed\":8,\"ship\":" + ShipJson("Warden", 19, 4, 450, 350, 150) + "}]");
}

int64_t NowSeconds()
{
    return (ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()) - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 10000000;
}

class ListScreensWorld
{
public:
    void SetUp()
    {
        prefs = std::make_unique<GameTests::GamePrefs>();
        server.SetToken(kToken);
        config = std::make_unique<GameTests::GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->displayName = String("Jan");
        account->character->level = 12;
        const Ref<ConfigFromServer> shipConfig = ConfigFromServer::get_Instance();
        shipConfig->ship = ScriptRuntime::New<ShipConfig>();
        shipConfig->ship->rawLevelThresholds = ScriptRuntime::NewArray<int32_t>(6);
        for (int32_t i = 0; i < 6; ++i)
            (*shipConfig->ship->rawLevelThresholds)[size_t(i)] = 100 * i;
        AddShip(7, "Lance", 17, 107, 3, 1, 400, 300, 200);
        AddShip(8, "Corvette", 18, 108, 2, 0, 150, 250, 350);
        account->character->currentShipId = 7;
        AddSchematics(61, 107, 2);
        AddSchematics(62, 108, 5);
        AddSchematics(63, 109, 3);
        // The English texts the game ships with.
        std::ifstream english(korvotest::SourceDir() + "/tools/content/Languages/en.txt");
        for (std::string line; std::getline(english, line);)
            if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
                GameTests::SetLanguageText(line.substr(0, line.find('\t')), line.substr(line.find('\t') + 1));
        server.Route("GET", kShipListPath, {{200, SchematicList(), {}}});
        server.Route("GET", Protocol::FriendsRequest::kFriendsPath, {{200, FriendsReply(), {}}});
        server.Route("GET", Protocol::MailRequest::kListPath, {{200, RequestsReply(), {}}});
        server.Route("GET", "/player/inspect/" + std::to_string(kInspectedId), {{200, ProfileReply(), {}}});
    }
    void TearDown()
    {
        NetMsg::Reset();
        account = nullptr;
        ConfigFromServer::get_Instance()->ship = nullptr;
        GameTests::ClearLanguageTexts();
        config.reset();
        prefs.reset();
    }

    void AddShip(int32_t id, const char* name, int32_t archetype, int32_t schematic, int32_t rarity, int32_t level, int32_t attack,
                 int32_t accuracy, int32_t evasion)
    {
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->Init();
        ship->id = id;
        ship->name = String(name);
        ship->archetypeId = archetype;
        ship->schematicId = schematic;
        ship->schematicsNeeded = 4;
        ship->rarity = rarity;
        ship->level = level;
        ship->maxLevel = 4;
        ship->shields = 320;
        ship->hull = 540;
        ship->attack = attack;
        ship->accuracy = accuracy;
        ship->evasion = evasion;
        account->character->ships->Add(ship);
    }
    void AddSchematics(int32_t id, int32_t archetype, int32_t quantity)
    {
        const Ref<Item> item = ScriptRuntime::New<Item>();
        item->id = id;
        item->archetypeId = archetype;
        item->quantity = quantity;
        account->character->items->Add(item);
    }
    // Three friends: one online, one seen three hours ago, one never seen.
    static std::string FriendsReply()
    {
        const int64_t now = NowSeconds();
        const auto player = [](int64_t dbid, int32_t id, const char* name, int64_t heartbeat) {
            return "{\"id\":" + std::to_string(dbid) + ",\"player_id\":" + std::to_string(id) + ",\"display_name\":\"" + name +
                   "\",\"last_heartbeat\":" + std::to_string(heartbeat) + "}";
        };
        return "{\"action\":\"update\",\"player\":{\"id\":1,\"" + std::string(Protocol::AccountMember::kFriendsSummary) + "\":{\"friends\":[" +
               player(901, kInspectedId, "Vorna", now - 5) + "," + player(902, 72, "Kael", now - 3 * 3600 - 600) + "," +
               player(903, 73, "Ibis", 0) + "]}}}";
    }
    // One friend request, three days old, from a captain with a record.
    static std::string RequestsReply()
    {
        const int64_t sent = (NowSeconds() - 3 * 86400) * 1000;
        return GameServerDouble::PlainReply(std::string("\"") + Mail::kMessages + "\":[{\"" + Mail::kMessageId + "\":501,\"" + Mail::kReason +
                                            "\":\"" + Mail::kReason2 + "\",\"" + Mail::kFrom + "\":\"Tess\",\"" + Mail::kCreatedAt +
                                            "\":" + std::to_string(sent) + ",\"" + Mail::kSender + "\":{\"" + Protocol::Response::kIdMember +
                                            "\":74,\"display_name\":\"Tess\"}}]");
    }
    // Vorna: level 21, a friend, flying the Lance with three bridge crew.
    static std::string ProfileReply()
    {
        const auto crew = [](const char* name, int rarity, int level) {
            return "{\"name\":\"" + std::string(name) + "\",\"rarity\":" + std::to_string(rarity) + ",\"max_rarity\":" +
                   std::to_string(rarity) + ",\"level\":" + std::to_string(level) + "}";
        };
        return GameServerDouble::PlainReply(
            "\"player\":{\"" + std::string(Protocol::Response::kIdMember) + "\":" + std::to_string(kInspectedId) + ",\"dbid\":901,\"" +
            Protocol::AccountMember::kCharacter + "\":{\"display_name\":\"Vorna\",\"level\":21,\"" + Protocol::CaptainMember::kCurrentShip +
            "\":" + ShipJson("Lance", 17, 3, 400, 300, 200) + ",\"crew\":[" + crew("Oduna", 5, 40) + "," + crew("Vekra", 3, 22) + "," +
            crew("Ibsen", 2, 9) + "]},\"" + Protocol::Players::kRelation + "\":{\"" + Protocol::Friends::kFriendship +
            "\":{\"from\":9001,\"to\":901}}}");
    }

    GameServerDouble server;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    std::unique_ptr<GameTests::GameServerConfig> config;
    Ref<Account> account;
};

// The menu, the three screens and the standard error, as the panels' scene places them.
struct BuiltLists
{
    Ref<MenuPanel> menu;
    Ref<ShipSelectPanel> ships;
    Ref<FriendPanel> friends;
    Ref<PlayerInspectorPanel> inspector;
    Ref<ErrorPanel> error;
};

BuiltLists BuildLists(const Screens::ScreenStyle& style, float scale)
{
    const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Panels", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(scale);
    BuiltLists lists;
    // Row and card templates lie outside their panels, as in the panels' scene.
    const auto add = [&](const Screens::BuiltScreen& built) {
        built.root->get_transform()->SetParent(canvas->get_transform(), false);
        built.root->SetActive(true);
        if (const Ref<ReravUveruv::GameObject> templates = built.Find("templates"))
            templates->get_transform()->SetParent(canvas->get_transform(), false);
        return built.root;
    };
    lists.menu = add(Screens::BuildMenuPanel(style))->GetComponent<MenuPanel>();
    lists.ships = add(Screens::BuildShipSelectPanel(style))->GetComponent<ShipSelectPanel>();
    lists.friends = add(Screens::BuildFriendPanel(style))->GetComponent<FriendPanel>();
    lists.inspector = add(Screens::BuildPlayerInspectorPanel(style))->GetComponent<PlayerInspectorPanel>();
    lists.error = add(Screens::BuildErrorPanel(style))->GetComponent<ErrorPanel>();
    return lists;
}

size_t CallCount(const GameServerDouble& server, const std::string& path)
{
    size_t count = 0;
    for (const GameServerDouble::Call& call : server.CallsTo(path))
        count += call.accepted ? 1 : 0;
    return count;
}

std::string Text(const Ref<Text::LumitextUI>& label) { return label ? label->get_text().ToUTF8() : std::string(); }

class ListScreensPictureTest : public GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        listed.emplace();
        // The virtual clock starts at 1970: hours on, a friend can have been seen three hours ago.
        RunFrames(1, 6 * 3600.0);
        world.SetUp();
        style.textFont = TextFont();
        lists = BuildLists(style, kScale);
        RunFrames(2);
    }
    void TearDown() override
    {
        lists = BuiltLists();
        style = Screens::ScreenStyle();
        world.TearDown();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        listed.reset();
        GameUIPictureTest::TearDown();
    }
    void OpenFromMenu(const Ref<ReravUveruv::UI::Button> MenuPanel::*button)
    {
        UIMgr::get_Instance()->GotoPanel<MenuPanel>();
        RunFrames(2);
        Click((lists.menu.Get()->*button)->get_gameObject());
    }
    // Entered, answered, unlocked, and its fades over.
    void Settle(const std::function<bool()>& shown)
    {
        ASSERT_TRUE(WaitUntil([&] { return shown() && !UIMgr::get_Instance()->get_IsUILocked(); }));
        RunFrames(90);
    }

    ListScreensWorld world;
    Screens::ScreenStyle style;
    BuiltLists lists;
    std::optional<GameAssemblyListed> listed;
};

TEST_P(ListScreensPictureTest, TheMenusShipsButtonListsTheShipsAsCardsWithTheirStatPips)
{
    if (glesMissing)
        return;
    OpenFromMenu(&MenuPanel::btnShips);
    Settle([&] { return lists.ships->get_Entered() && lists.ships->usedCount == 3; });
    EXPECT_EQ(CallCount(world.server, kShipListPath), 1u) << "a fresh list as the screen opens";
    // The current ship first, then the owned one its schematics upgrade, then the one to build.
    std::vector<std::string> names, actions, attackPips;
    for (int32_t i = 0; i < lists.ships->usedCount; ++i)
    {
        const Ref<ShipPreviewItem>& card = lists.ships->items[size_t(i)];
        names.push_back(Text(card->shipName));
        actions.push_back(Text(card->actionLabel));
        int32_t lit = 0;
        for (const Ref<ReravUveruv::UI::Image>& pip : *card->attackPips->pips)
            lit += pip->get_gameObject()->get_activeSelf() ? 1 : 0;
        attackPips.push_back(std::to_string(lit));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Lance", "Corvette", "Warden"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"Get Schematics", "Upgrade", "Get Schematics"}));
    EXPECT_EQ(attackPips, (std::vector<std::string>{"4", "1", "4"})) << "a pip a condensed level";
    EXPECT_TRUE(MatchesScreenGolden("tests/game/ui/screens/golden", "ship_select"));
}

TEST_P(ListScreensPictureTest, TheMenusFriendsButtonListsFriendsAndRequestsAndARowOpensTheInspectedPlayer)
{
    if (glesMissing)
        return;
    OpenFromMenu(&MenuPanel::btnFriends);
    Settle([&] { return lists.friends->get_Entered() && lists.friends->friendsList->get_childCount() == 3 &&
                        lists.friends->requestsList->get_childCount() == 1; });
    EXPECT_EQ(CallCount(world.server, Protocol::FriendsRequest::kFriendsPath), 1u);
    EXPECT_GE(CallCount(world.server, Protocol::MailRequest::kListPath), 1u);
    EXPECT_EQ(Text(lists.friends->countText), "1 / 3");
    EXPECT_TRUE(MatchesScreenGolden("tests/game/ui/screens/golden", "friends"));

    const Ref<FriendListItemPrefab> vorna = lists.friends->friendsList->GetChild(0)->GetComponent<FriendListItemPrefab>();
    ASSERT_EQ(Text(vorna->nameText), "Vorna");
    Click(vorna->inspectButton->get_gameObject());
    Settle([&] { return lists.inspector->get_Entered() && lists.inspector->player && lists.inspector->player->id == kInspectedId; });
    EXPECT_EQ(CallCount(world.server, "/player/inspect/" + std::to_string(kInspectedId)), 1u);
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(PlayerInspectorPanel::kLayer).Get(), lists.inspector.Get());
    EXPECT_EQ(Text(lists.inspector->captainNameText), "Vorna");
    EXPECT_TRUE(lists.inspector->isFriendMarker->get_activeSelf());
    EXPECT_EQ(Text(lists.inspector->shipNameText), "Lance");
    EXPECT_FALSE(lists.inspector->fleetOptionsGroup->get_activeInHierarchy()) << "no fleet options from a friend's row";
    int32_t cards = 0;
    for (const Ref<InspectorCrewCard>& slot : *lists.inspector->crewCards)
        cards += slot->card->get_gameObject()->get_activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(cards, 3) << "a card a bridge crew member, the others hidden";
    EXPECT_TRUE(MatchesScreenGolden("tests/game/ui/screens/golden", "player_profile"));
}

INSTANTIATE_TEST_SUITE_P(Levels, ListScreensPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });

class ListScreensTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        world.SetUp();
        lists = BuildLists(Screens::ScreenStyle(), 1);
        RunFrames(2);
    }
    void TearDown() override
    {
        lists = BuiltLists();
        world.TearDown();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    ListScreensWorld world;
    BuiltLists lists;
};

// The ship list and the friend requests fail: the standard error shows over the screen, which stays
// entered on its layer with the UI unlocked, and closing the error leaves it there.
TEST_F(ListScreensTest, AScreenWhoseListFailsShowsTheStandardErrorOverItself)
{
    const struct
    {
        const char* path;
        const Ref<ReravUveruv::UI::Button> MenuPanel::*button;
        int32_t layer;
    } cases[] = {{kShipListPath, &MenuPanel::btnShips, ShipSelectPanel::kLayer},
                 {Protocol::MailRequest::kListPath, &MenuPanel::btnFriends, FriendPanel::kLayer}};
    for (const auto& failing : cases)
    {
        SCOPED_TRACE(failing.path);
        world.server.Route("GET", failing.path, {{500, "{}", {}}});
        UIMgr::get_Instance()->GotoPanel<MenuPanel>();
        RunFrames(2);
        Click((lists.menu.Get()->*failing.button)->get_gameObject());
        const Ref<UIMgr> ui = UIMgr::get_Instance();
        const Ref<UIPanel> screen = ui->PanelOnLayer(failing.layer);
        ASSERT_TRUE(WaitUntil([&] { return lists.error->get_Entered(); }));
        RunFrames(2);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->get_Entered());
        EXPECT_EQ(ui->PanelOnLayer(failing.layer).Get(), screen.Get());
        EXPECT_EQ(ui->PanelOnLayer(ErrorPanel::kLayer).Get(), lists.error.Get());
        EXPECT_FALSE(ui->get_IsUILocked());
        lists.error->Close();
        RunFrames(3);
        EXPECT_TRUE(screen->get_Entered()) << "closing the error leaves the screen open";
        EXPECT_EQ(ui->PanelOnLayer(failing.layer).Get(), screen.Get());
        screen->Close();
        RunFrames(3);
    }
}
} // namespace
} // namespace GameUITests
