// The store panels built by their screen builders on the UI harness over the loopback game server:
// each opens its layout on layer 7, a reopening on another name rebuilds with one request, the
// honour tab follows the player's switch, onClose runs only through the close button, the tabs,
// the VIP progress, the voucher badge, the offer check on leaving the special offer, the event
// store and the item result; and the store front as drawn.
#include "tests/Shared/game/doubles/CommerceRoutes.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTile.h"
#include "game/features/store/VipPanel.h"
#include "game/features/store/ZelboWheel.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/screens/StoreScreens.h"
#include "game/ui/screens/ZelboWheelScreen.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::StorePanels;

// The store fronts the configuration lists, each with its layout symbol and its number of tiles.
struct Front
{
    const char* name;
    const char* layout;
    int tiles;
};
const Front kFronts[] = {
    {Texts::kStoreFrontLayout, "front", 3},      {Texts::kCrewStoreFront, "crew", 2},        {Texts::kCurrencyLayout, "currency", 1},
    {Texts::kMonthlyCardLayout, "monthly", 2},   {Texts::kConsumablesLayout, "supplies", 1}, {Texts::kHonorLayout, "honor", 2},
    {Texts::kSpecialOfferLayout, "special", 1}, {Texts::kEventStoreFront, "event", 2},
};

GameServerDouble::Reply Ok(std::string body)
{
    GameServerDouble::Reply reply;
    reply.body = std::move(body);
    return reply;
}

// A layout of that many purchasable one-cell tiles.
std::string LayoutReply(const std::string& symbol, int tiles)
{
    std::string grids;
    for (int i = 0; i < tiles; ++i)
        grids += std::string(i ? "," : "") + R"({"name": "tile_1x1", "click_action": {"type": "purchase", "argument": ""},)" +
                 R"( "contents": [{"symbol": ")" + symbol + std::to_string(i) +
                 R"(", "kind": "reward", "title": "T", "price": {"currency": "credits", "amount": 10}}]})";
    return GameServerDouble::PlainReply(R"("symbol": ")" + symbol + R"(", "grids": [)" + grids + "]");
}

// The server, the account and the configuration every store test shares.
class StoreWorld
{
public:
    void SetUp()
    {
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->entitlements = ScriptRuntime::New<EntitlementInfo>();
        const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        config->storeLayouts = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreLayoutInfo>>>();
        for (const Front& front : kFronts)
        {
            const Ref<StoreLayoutInfo> info = ScriptRuntime::New<StoreLayoutInfo>();
            info->name = String(front.name);
            info->id = String(front.layout);
            config->storeLayouts->Add(info);
            server.Route("GET", CommerceRoutes::LayoutPath(front.layout), {Ok(LayoutReply(front.layout, front.tiles))});
        }
        server.Route("GET", CommerceRoutes::LayoutPath(Protocol::Hud::kSpecialOfferLayout), {Ok(GameServerDouble::PlainReply(""))});
        config->vip = ScriptRuntime::New<VipConfig>();
        config->vip->pointsPerLevel = ScriptRuntime::NewArray<int32_t>(4);
        const int32_t thresholds[] = {0, 100, 300, 600};
        for (size_t i = 0; i < 4; ++i)
            (*config->vip->pointsPerLevel)[i] = thresholds[i];
    }
    void TearDown()
    {
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
    }
    int LayoutGets(const std::string& layout) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.method == "GET" && call.path == CommerceRoutes::LayoutPath(layout))
                ++count;
        return count;
    }

    ResourceRegistry resources;
    GameServerDouble server;
    Ref<Account> account;
};

class StorePanelsTest : public GameUITests::GameUITest
{
public:
    using GameUITest::RunFrames;
    void SetUp() override
    {
        GameUITest::SetUp();
        listed.emplace();
        world.SetUp();
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        world.TearDown();
        roots.clear();
        built = {};
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        listed.reset();
        GameUITest::TearDown();
    }
    template <class T>
    Ref<T> Build(Screens::BuiltScreen (*builder)(const Screens::ScreenStyle&, Screens::TileRefs),
                 Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        built = builder(Screens::ScreenStyle(), refs);
        roots.push_back(built.root);
        RunFrames(1); // Start
        return built.root->GetComponent<T>();
    }
    static int Tiles(const Ref<LayoutInsert>& insert) { return insert->content->get_childCount(); }
    // Frames until the insert holds that many tiles.
    bool ShowsTiles(const Ref<LayoutInsert>& insert, int tiles)
    {
        return WaitUntil([&] { return Tiles(insert) == tiles; });
    }
    static bool Shown(const Ref<ReravUveruv::UI::Button>& button) { return button->get_gameObject()->get_activeSelf(); }

    // Destroys the panels built so far.
    void DropPanels()
    {
        for (const Ref<GameObject>& root : roots)
            if (!ScriptRuntime::IsScriptNull(root.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(root.Get()));
        roots.clear();
        RunFrames(1);
    }

    StoreWorld world;
    std::optional<GameUITests::GameAssemblyListed> listed;
    Screens::BuiltScreen built;
    std::vector<Ref<GameObject>> roots;
};

// The tutorial's store command: the special-offer panel, already open on its own layout, shut and
// opened again on the named one; the step completes at once.
TEST_F(StorePanelsTest, TheTutorialsStorefrontCommandReopensTheSpecialOfferPanelOnTheNamedLayout)
{
    built = Screens::BuildSpecialOfferPanel(Screens::ScreenStyle());
    roots.push_back(built.root);
    RunFrames(1);
    const Ref<SpecialOfferPanel> panel = built.root->GetComponent<SpecialOfferPanel>();
    SpecialOfferPanel::OpenLayout(String(Texts::kSpecialOfferLayout));
    ASSERT_TRUE(panel->get_Entered());
    RunFrames(2);
    const Ref<TutorialCommand> command =
        TutorialCommands::Process(Json::Read(std::string(R"({"type":"ShowStorefrontCommand","name":")") + Texts::kCrewStoreFront + "\"}"));
    ASSERT_TRUE(command);
    bool done = false;
    command->Execute(TutorialCommand::Done::From([&done] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(7).Get(), panel.Get());
    EXPECT_EQ(panel->layoutName.ToUTF8(), Texts::kCrewStoreFront);
    EXPECT_EQ(panel->insert->layoutName.ToUTF8(), Texts::kCrewStoreFront);
    EXPECT_TRUE(ShowsTiles(panel->insert, 2)) << "the named layout's tiles";
    DropPanels();
}

struct Opened
{
    const char* panel;
    std::function<Ref<StorePanel>(StorePanelsTest&)> build;
    std::function<void(const char*)> open;
};

TEST_F(StorePanelsTest, EachPanelOpensItsLayoutOnLayerSeven)
{
    const Opened cases[] = {
        {"StoreFront", [](StorePanelsTest& t) { return Ref<StorePanel>(t.Build<StoreFront>(&Screens::BuildStoreFront).Get()); },
         [](const char* name) { StoreFront::OpenLayout(String(name), nullptr); }},
        {"CurrencyStorePanel",
         [](StorePanelsTest& t) { return Ref<StorePanel>(t.Build<CurrencyStorePanel>(&Screens::BuildCurrencyStorePanel).Get()); },
         [](const char* name) { EXPECT_TRUE(CurrencyStorePanel::OpenLayout(String(name))); }},
        {"ConsumableStorePanel",
         [](StorePanelsTest& t) { return Ref<StorePanel>(t.Build<ConsumableStorePanel>(&Screens::BuildConsumableStorePanel).Get()); },
         [](const char* name) { ConsumableStorePanel::OpenLayout(String(name), nullptr); }},
        {"HonorStorePanel", [](StorePanelsTest& t) { return Ref<StorePanel>(t.Build<HonorStorePanel>(&Screens::BuildHonorStorePanel).Get()); },
         [](const char* name) { HonorStorePanel::OpenLayout(String(name), nullptr); }},
        {"SpecialOfferPanel",
         [](StorePanelsTest& t) {
             t.built = Screens::BuildSpecialOfferPanel(Screens::ScreenStyle());
             t.roots.push_back(t.built.root);
             t.RunFrames(1);
             return Ref<StorePanel>(t.built.root->GetComponent<SpecialOfferPanel>().Get());
         },
         [](const char* name) { SpecialOfferPanel::OpenLayout(String(name)); }},
    };
    const char* defaults[] = {Texts::kStoreFrontLayout, Texts::kCurrencyLayout, Texts::kConsumablesLayout, Texts::kHonorLayout,
                              Texts::kSpecialOfferLayout};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].panel);
        const Ref<StorePanel> panel = cases[i].build(*this);
        EXPECT_EQ(panel->layoutName.ToUTF8(), defaults[i]) << "its own default";
        EXPECT_EQ(panel->get_Layer(), 7);
        cases[i].open(Texts::kCrewStoreFront);
        EXPECT_TRUE(panel->get_Entered());
        EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(7).Get(), panel.Get());
        EXPECT_EQ(panel->insert->layoutName.ToUTF8(), Texts::kCrewStoreFront);
        EXPECT_EQ(panel->insert->cellSize.x, panel->cellWidth);
        EXPECT_EQ(panel->insert->cellSize.y, panel->cellHeight);
        EXPECT_EQ(panel->insert->spacing, panel->spacing);
        EXPECT_TRUE(ShowsTiles(panel->insert, 2)) << "the crew layout's tiles";
        // The completion the tiles run after a purchase: a reopening, except in the currency store.
        const Ref<StoreContentPrefab> tile = panel->insert->content->GetChild(0)->GetComponent<StoreContentPrefab>();
        ASSERT_TRUE(tile->Button(0));
        EXPECT_TRUE(tile->Button(0)->get_transform()->IsChildOf(tile->get_transform())) << "the copy's own buy button";
        EXPECT_EQ(tile->Button(0)->ShownPrices().second.ToUTF8(), "10");
        const bool currency = std::string(cases[i].panel) == "CurrencyStorePanel";
        EXPECT_EQ(bool(tile->onPurchased), !currency);
        if (!currency)
        {
            const int before = world.LayoutGets("crew");
            EXPECT_TRUE(tile->RunPurchased());
            EXPECT_TRUE(panel->get_Entered());
            EXPECT_TRUE(WaitUntil([&] { return world.LayoutGets("crew") == before + 1; })) << "reopened on its layout";
            EXPECT_TRUE(ShowsTiles(panel->insert, 2));
        }
        panel->Close();
        EXPECT_EQ(Tiles(panel->insert), 0) << "the insert closes with the panel";
        DropPanels();
        world.server.ClearCalls();
    }
}

// A press on a store front's tile buys, the results screen takes the store's layer and its tiles go;
// continue runs the completion the store gave its tiles, which reopens it on the refreshed layout,
// and does nothing once the store itself is gone.
TEST_F(StorePanelsTest, APurchaseFromAStoreTileReopensTheStoreOnContinueUnlessTheStoreIsGone)
{
    namespace Request = Protocol::CommerceRequest;
    Screens::BuildPurchasePopupPanel(Screens::ScreenStyle());
    const Ref<PurchaseResultsPanel> results = MakePanel<PurchaseResultsPanel>("Results");
    world.account->credits = 1000;
    const std::string loot = std::string("\"") + Protocol::RewardMember::kRewards + "\":{\"" + Protocol::RewardMember::kLoot +
                             "\":[{\"type\":2,\"id\":100,\"quantity\":3,\"rarity\":2}]}";
    world.server.Route("POST", Request::kGameItemPurchasePath, {Ok(GameServerDouble::PlainReply(loot))});
    for (const bool gone : {false, true})
    {
        SCOPED_TRACE(gone ? "the store destroyed before continue" : "the store kept");
        const Ref<StoreFront> store = Build<StoreFront>(&Screens::BuildStoreFront);
        StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
        ASSERT_TRUE(ShowsTiles(store->insert, 3));
        const Ref<StoreContentPrefab> tile = store->insert->content->GetChild(0)->GetComponent<StoreContentPrefab>();
        const int gets = world.LayoutGets("front");
        Click(tile->Button(0)->button->get_gameObject());
        ASSERT_TRUE(WaitUntil([&] { return results->get_Entered(); }));
        EXPECT_EQ(world.server.Calls().back().path, Request::kGameItemPurchasePath);
        EXPECT_FALSE(StoreContentPrefab::purchaseInProgress);
        EXPECT_FALSE(store->get_Entered()) << "the results screen took layer 7";
        EXPECT_TRUE(ScriptRuntime::IsScriptNull(tile.Get())) << "the store's tiles went with it";
        ASSERT_TRUE(results->closeAction) << "continue runs the store's completion";
        if (gone)
            DropPanels();
        results->OnContinue();
        EXPECT_FALSE(results->get_Entered());
        if (!gone)
        {
            EXPECT_TRUE(store->get_Entered()) << "reopened";
            EXPECT_EQ(store->insert->layoutName.ToUTF8(), Texts::kStoreFrontLayout);
            EXPECT_TRUE(WaitUntil([&] { return world.LayoutGets("front") == gets + 1; })) << "the layout fetched again";
            EXPECT_TRUE(ShowsTiles(store->insert, 3));
        }
        else
        {
            RunFrames(10);
            EXPECT_EQ(world.LayoutGets("front"), gets) << "a store that is gone is not reopened";
        }
        DropPanels();
    }
}

TEST_F(StorePanelsTest, AnotherNameReopensTheStoreFrontWithOneRequestAndAnUnknownNameShowsNothing)
{
    const Ref<StoreFront> store = Build<StoreFront>(&Screens::BuildStoreFront);
    int exits = 0;
    store->OnExited += ScriptRuntime::Delegate<void()>::From([&exits] { ++exits; });
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
    ASSERT_TRUE(ShowsTiles(store->insert, 3));
    StoreFront::OpenLayout(String(Texts::kCrewStoreFront), nullptr);
    EXPECT_EQ(exits, 1) << "closed first";
    EXPECT_TRUE(store->get_Entered());
    EXPECT_TRUE(ShowsTiles(store->insert, 2));
    RunFrames(10);
    EXPECT_EQ(world.LayoutGets("crew"), 1);
    EXPECT_EQ(world.LayoutGets("front"), 1);

    world.server.ClearCalls();
    StoreFront::OpenLayout(String("no_such_front"), nullptr);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(Tiles(store->insert), 0);
    RunFrames(20);
    EXPECT_TRUE(world.server.Calls().empty()) << "no request";
    EXPECT_EQ(Tiles(store->insert), 0);
}

TEST_F(StorePanelsTest, TheHonourTabShowsOnlyWithThePlayersSwitch)
{
    for (const bool enabled : {false, true})
    {
        world.account->environment->honorStoreEnabled = enabled;
        const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
        StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
        EXPECT_EQ(Shown(front->honorTab), enabled) << "store front";
        const Ref<CurrencyStorePanel> currency = Build<CurrencyStorePanel>(&Screens::BuildCurrencyStorePanel);
        CurrencyStorePanel::OpenCurrency();
        EXPECT_EQ(Shown(currency->honorTab), enabled) << "currency store";
        const Ref<ConsumableStorePanel> supplies = Build<ConsumableStorePanel>(&Screens::BuildConsumableStorePanel);
        ConsumableStorePanel::OpenLayout(String(Texts::kConsumablesLayout), nullptr);
        EXPECT_EQ(Shown(supplies->honorTab), enabled) << "consumables store";
        Click(supplies->honorTab->get_gameObject());
        EXPECT_TRUE(supplies->get_Entered()) << "a hidden tab leads nowhere";
        const Ref<HonorStorePanel> honor = Build<HonorStorePanel>(&Screens::BuildHonorStorePanel);
        Click(supplies->honorTab->get_gameObject());
        EXPECT_EQ(honor->get_Entered(), enabled);
        RunFrames(30);
        DropPanels();
    }
}

TEST_F(StorePanelsTest, OnCloseRunsOnceAndOnlyThroughTheCloseButton)
{
    int closed = 0;
    const StorePanel::Action count = StorePanel::Action::From([&closed] { ++closed; });
    const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
    const Ref<ConsumableStorePanel> supplies = Build<ConsumableStorePanel>(&Screens::BuildConsumableStorePanel);
    const Ref<HonorStorePanel> honor = Build<HonorStorePanel>(&Screens::BuildHonorStorePanel);
    Build<CurrencyStorePanel>(&Screens::BuildCurrencyStorePanel);
    for (const Ref<StorePanel>& panel : {Ref<StorePanel>(front.Get()), Ref<StorePanel>(supplies.Get()), Ref<StorePanel>(honor.Get())})
    {
        closed = 0;
        if (panel.Get() == front.Get())
            StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), count);
        else if (panel.Get() == supplies.Get())
            ConsumableStorePanel::OpenLayout(String(Texts::kConsumablesLayout), count);
        else
            HonorStorePanel::OpenLayout(String(Texts::kHonorLayout), count);
        // Left for another store through a tab: not run.
        Click((panel.Get() == honor.Get() ? panel->storeFrontTab : panel->currencyTab)->get_gameObject());
        EXPECT_FALSE(panel->get_Entered());
        EXPECT_EQ(closed, 0);
        panel->Open();
        Click(panel->closeButton->get_gameObject());
        EXPECT_FALSE(panel->get_Entered());
        EXPECT_EQ(closed, 1);
        panel->Open();
        Click(panel->closeButton->get_gameObject());
        EXPECT_EQ(closed, 1) << "cleared once run";
    }
    // An onClose that destroys the panel it came from.
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), StorePanel::Action::From([&front] {
                               ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(front->get_gameObject().Get()));
                           }));
    Click(front->closeButton->get_gameObject());
    RunFrames(30);
    EXPECT_TRUE(ScriptRuntime::IsScriptNull(front.Get()));
}

TEST_F(StorePanelsTest, TheTabsLeadToTheirStores)
{
    world.account->environment->honorStoreEnabled = true;
    const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
    const Ref<CurrencyStorePanel> currency = Build<CurrencyStorePanel>(&Screens::BuildCurrencyStorePanel);
    const Ref<ConsumableStorePanel> supplies = Build<ConsumableStorePanel>(&Screens::BuildConsumableStorePanel);
    const Ref<HonorStorePanel> honor = Build<HonorStorePanel>(&Screens::BuildHonorStorePanel);
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
    Click(front->consumablesTab->get_gameObject());
    EXPECT_TRUE(supplies->get_Entered());
    EXPECT_FALSE(front->get_Entered());
    Click(supplies->crewTab->get_gameObject());
    EXPECT_TRUE(front->get_Entered());
    EXPECT_EQ(front->layoutName.ToUTF8(), Texts::kCrewStoreFront) << "the crew store";
    EXPECT_TRUE(ShowsTiles(front->insert, 2));
    Click(front->honorTab->get_gameObject());
    EXPECT_TRUE(honor->get_Entered());
    Click(honor->storeFrontTab->get_gameObject());
    EXPECT_TRUE(front->get_Entered());
    EXPECT_EQ(front->layoutName.ToUTF8(), Texts::kCrewStoreFront) << "with its current name";
    Click(front->currencyTab->get_gameObject());
    EXPECT_TRUE(currency->get_Entered());
    Click(currency->crewTab->get_gameObject());
    EXPECT_TRUE(front->get_Entered());
    // The currency store's close button toggles it; its tabs are let go on leaving.
    CurrencyStorePanel::OpenMonthlyCardCurrency();
    EXPECT_EQ(currency->insert->layoutName.ToUTF8(), Texts::kMonthlyCardLayout);
    Click(currency->closeButton->get_gameObject());
    EXPECT_FALSE(currency->get_Entered());
    EXPECT_EQ(currency->consumablesTab->get_onClick()->GetCallCount(), 0) << "let go on leaving";
    RunFrames(30);
}

// The store front's wheel tile is the wheel's own tile: the tile itself takes no press, so a press
// of it is its button's, which opens the wheel panel.
TEST_F(StorePanelsTest, TheStoreFrontsWheelTileOpensTheWheel)
{
    const std::string wheelGrid = std::string(R"({"name": ")") + Protocol::StoreTiles::kWheelButton +
                                  R"(", "click_action": {"type": "purchase", "argument": ""}, "contents": [{"title": "Wheel", "button_label": "Spin"}]})";
    world.server.Route("GET", CommerceRoutes::LayoutPath("front"), {Ok(GameServerDouble::PlainReply(R"("symbol": "front", "grids": [)" + wheelGrid + "]"))});
    world.server.Route("GET", Protocol::Wheel::kViewPath, {Ok(GameServerDouble::PlainReply(""))});
    const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
    const Screens::BuiltScreen wheelScreen = Screens::BuildZelboWheelPanel(Screens::ScreenStyle());
    roots.push_back(wheelScreen.root);
    const Ref<ZelboWheelPanel> wheel = wheelScreen.root->GetComponent<ZelboWheelPanel>();
    ASSERT_TRUE(wheel);
    RunFrames(1);
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
    ASSERT_TRUE(ShowsTiles(front->insert, 1));
    const Ref<GameObject> shown = front->insert->content->GetChild(0)->get_gameObject();
    const Ref<ZelboStorePrefab> tile = shown->GetComponent<ZelboStorePrefab>();
    ASSERT_TRUE(tile) << "the wheel's tile";
    EXPECT_FALSE(shown->GetComponent<ReravUveruv::UI::Button>()) << "the tile itself takes no press";
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); })) << "the tile's wheel fetched";
    ASSERT_TRUE(tile->Button(0) && tile->Button(0)->button);
    EXPECT_TRUE(tile->Button(0)->get_gameObject()->get_activeInHierarchy());
    Click(tile->Button(0)->button->get_gameObject());
    EXPECT_TRUE(wheel->get_Entered()) << "the wheel opened";
    EXPECT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    DropPanels();
}

TEST_F(StorePanelsTest, TheCurrencyStoreShowsVipProgressAndFollowsALevelChange)
{
    const Ref<CurrencyStorePanel> currency = Build<CurrencyStorePanel>(&Screens::BuildCurrencyStorePanel);
    const Ref<VipPanel> vip = MakePanel<VipPanel>("Vip");
    RunFrames(1);
    const struct
    {
        int32_t level, points;
        bool vip;
        const char *levelText, *progress;
        float min, max, value;
    } rows[] = {
        {0, 40, false, "VIP 0", nullptr, 0, 0, 0},
        {1, 150, true, "VIP 1", "150 / 300", 100, 300, 150},
        {2, 450, true, "VIP 2", "450 / 600", 300, 600, 450},
        {3, 900, true, "VIP 3", "900", 0, 1, 1},
    };
    CurrencyStorePanel::OpenCurrency();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.levelText);
        world.account->vipLevel = row.level;
        world.account->vipPoints = row.points;
        Account::OnVipLevelChange().Invoke(); // while open
        EXPECT_EQ(currency->levelLabel->get_text().ToUTF8(), row.levelText);
        EXPECT_EQ(currency->vipGroup->get_activeSelf(), row.vip);
        EXPECT_EQ(currency->nonVipGroup->get_activeSelf(), !row.vip);
        if (!row.progress)
            continue;
        EXPECT_EQ(currency->progressLabel->get_text().ToUTF8(), row.progress);
        EXPECT_FLOAT_EQ(currency->progressSlider->get_minValue(), row.min);
        EXPECT_FLOAT_EQ(currency->progressSlider->get_maxValue(), row.max);
        EXPECT_FLOAT_EQ(currency->progressSlider->get_value(), row.value);
    }
    currency->Close();
    world.account->vipLevel = 1;
    Account::OnVipLevelChange().Invoke();
    EXPECT_EQ(currency->levelLabel->get_text().ToUTF8(), "VIP 3") << "not followed once left";
    CurrencyStorePanel::OpenCurrency();
    EXPECT_EQ(currency->levelLabel->get_text().ToUTF8(), "VIP 1") << "shown again on entering";
    Click(currency->vipButton->get_gameObject());
    EXPECT_TRUE(vip->get_Entered());
    EXPECT_FALSE(currency->get_Entered());
    RunFrames(30);
}

Ref<Entitlement> Granted(const char* symbol, const char* qualifier)
{
    const Ref<Entitlement> entitlement = ScriptRuntime::New<Entitlement>();
    entitlement->symbol = String(symbol);
    if (qualifier)
        entitlement->qualifier = String(qualifier);
    return entitlement;
}

TEST_F(StorePanelsTest, TheVoucherBadgeCountsGrantedVouchersWithTheMarker)
{
    const Ref<EntitlementInfo> entitlements = world.account->entitlements;
    entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
    entitlements->granted->Add(Granted(Texts::kVoucherSymbol, "bundle_a"));
    entitlements->granted->Add(Granted(Texts::kVoucherSymbol, "crate"));
    entitlements->granted->Add(Granted("bundle_pass", nullptr));
    entitlements->claimed = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
    entitlements->claimed->Add(Granted(Texts::kVoucherSymbol, "bundle_b"));
    const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
    const Ref<HonorStorePanel> honor = Build<HonorStorePanel>(&Screens::BuildHonorStorePanel);
    EXPECT_EQ(front->voucherBadge->get_Count(), 1) << "counted at start";
    EXPECT_EQ(honor->voucherBadge->get_Count(), 1);
    entitlements->granted->Add(Granted(Texts::kVoucherSymbol, "bundle_c"));
    EntitlementInfo::OnEntitlementsUpdated().Invoke();
    EXPECT_EQ(front->voucherBadge->get_Count(), 2);
    EXPECT_EQ(honor->voucherBadge->get_Count(), 2);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(front->get_gameObject().Get()));
    EntitlementInfo::OnEntitlementsUpdated().Invoke(); // a destroyed panel has let go
    EXPECT_EQ(honor->voucherBadge->get_Count(), 2);
}

TEST_F(StorePanelsTest, LeavingTheSpecialOfferAlwaysChecksTheHudsOffers)
{
    const Ref<HUD> hud = MakePanel<HUD>("HUD");
    built = Screens::BuildSpecialOfferPanel(Screens::ScreenStyle());
    const Ref<SpecialOfferPanel> special = built.root->GetComponent<SpecialOfferPanel>();
    const Ref<StoreFront> front = Build<StoreFront>(&Screens::BuildStoreFront);
    RunFrames(10);
    const auto checks = [this] { return world.LayoutGets(Protocol::Hud::kSpecialOfferLayout); };
    ASSERT_TRUE(WaitUntil([&] { return checks() == 1; })) << "the HUD's own check at its start has arrived";
    const int before = checks();
    SpecialOfferPanel::OpenLayout(String(Texts::kSpecialOfferLayout));
    EXPECT_TRUE(ShowsTiles(special->insert, 1));
    EXPECT_EQ(checks(), before);
    Click(special->closeButton->get_gameObject());
    EXPECT_FALSE(special->get_Entered());
    EXPECT_EQ(Tiles(special->insert), 0);
    EXPECT_TRUE(WaitUntil([&] { return checks() == before + 1; })) << "closed through its button";
    SpecialOfferPanel::OpenLayout(String(Texts::kSpecialOfferLayout));
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr); // replaces it on the layer
    EXPECT_FALSE(special->get_Entered());
    EXPECT_TRUE(WaitUntil([&] { return checks() == before + 2; })) << "left for another store";
    RunFrames(30);
}

// The supplies store's kit row is a supply kit's tile: it counts the boost down, and its purchase
// is revealed without the results screen, so the store stays open.
TEST_F(StorePanelsTest, TheSuppliesStoresKitRowIsASupplyKitTileWithItsBoostTimer)
{
    const Ref<ConsumableStorePanel> supplies = Build<ConsumableStorePanel>(&Screens::BuildConsumableStorePanel);
    Ref<SupplyKitStorePrefab> kit;
    for (const Ref<StoreContentPrefab>& tile : *supplies->insert->itemPrefabs)
        if (tile && tile->get_gameObject()->get_name().ToUTF8() == Protocol::StoreTiles::kSupplyKitRow)
            kit = ReravUveruv::As<SupplyKitStorePrefab>(tile.Get());
        else
            EXPECT_FALSE(ReravUveruv::As<SupplyKitStorePrefab>(tile.Get())) << tile->get_gameObject()->get_name().ToUTF8();
    ASSERT_TRUE(kit);
    ASSERT_TRUE(kit->stimPackTimer);
    EXPECT_TRUE(kit->stimPackTimer->label);
    DropPanels();
}

TEST_F(StorePanelsTest, BarePanelsOpenAndCloseWithoutTheirOptionalParts)
{
    using Builder = Screens::BuiltScreen (*)(const Screens::ScreenStyle&, Screens::TileRefs);
    const std::pair<Builder, int> cases[] = {{&Screens::BuildStoreFront, 3},
                                             {&Screens::BuildCurrencyStorePanel, 1},
                                             {&Screens::BuildConsumableStorePanel, 1},
                                             {&Screens::BuildHonorStorePanel, 2}};
    for (const auto& [builder, tiles] : cases)
    {
        const Ref<StorePanel> panel = Build<StorePanel>(builder, Screens::TileRefs::Bare);
        ASSERT_FALSE(panel->topHudBar);
        ASSERT_FALSE(panel->honorTab);
        panel->Open();
        EXPECT_TRUE(panel->get_Entered());
        EXPECT_TRUE(ShowsTiles(panel->insert, tiles)) << "its default layout";
        Click(panel->closeButton->get_gameObject());
        EXPECT_FALSE(panel->get_Entered());
        DropPanels();
    }
}

TEST_F(StorePanelsTest, TheEventStoreShowsTheEventFrontAndTheItemResultTogglesItsInfo)
{
    const Ref<GameObject> host = MakeRect("event");
    const Ref<StoreEventModule> module = host->AddComponent<StoreEventModule>();
    const Ref<GameObject> strip = Screens::NewPanel("strip", host);
    module->insert = host->AddComponent<LayoutInsert>();
    module->insert->content = ReravUveruv::As<ReravUveruv::RectTransform>(strip->get_transform().Get());
    module->insert->itemPrefabs = ScriptRuntime::NewArray<Ref<StoreContentPrefab>>(1);
    const Ref<GameObject> templates = Screens::NewPanel("templates", host);
    templates->SetActive(false);
    (*module->insert->itemPrefabs)[0] = Screens::BuildStoreTile(built, "tile_1x1", templates, Screens::ScreenStyle(), {54, 100});
    module->cellWidth = 60;
    EXPECT_TRUE(module->ValidFor(nullptr));
    module->Show(nullptr);
    EXPECT_EQ(module->insert->layoutName.ToUTF8(), Texts::kEventStoreFront);
    EXPECT_EQ(module->insert->cellSize.x, 60.0f);
    EXPECT_TRUE(ShowsTiles(module->insert, 2));
    EXPECT_FALSE((*module->insert->content->GetChild(0)->GetComponent<StoreContentPrefab>()).onPurchased) << "no completion action";
    module->Cleanup();
    EXPECT_EQ(Tiles(module->insert), 0);

    const Ref<GameObject> resultHost = MakeRect("result");
    const Ref<StoreItemResults> result = resultHost->AddComponent<StoreItemResults>();
    result->countLabel = Screens::NewLabel("count", resultHost, "", Screens::ScreenStyle())->GetComponent<Text::LumitextUI>();
    result->infoButton = Screens::NewButton("info", resultHost, "i", {1, 1, 1, 1}, Screens::ScreenStyle())->GetComponent<ReravUveruv::UI::Button>();
    result->hideInfoButton =
        Screens::NewButton("hide", resultHost, "x", {1, 1, 1, 1}, Screens::ScreenStyle())->GetComponent<ReravUveruv::UI::Button>();
    result->infoPanel = Screens::AddCanvasGroup(Screens::NewPanel("infoPanel", resultHost));
    result->infoPanel->set_alpha(0);
    result->Set(nullptr);
    StoreItemResults::Record record;
    record.count = 12;
    record.name = String("Lithonite");
    record.rarity = 3;
    result->Set(&record);
    result->Set(&record); // set again: still one listener
    EXPECT_EQ(result->countLabel->get_text().ToUTF8(), "12");
    EXPECT_EQ(result->name.ToUTF8(), "Lithonite");
    EXPECT_EQ(result->rarity, 3);
    Click(result->infoButton->get_gameObject());
    EXPECT_FLOAT_EQ(result->infoPanel->get_alpha(), 1.0f);
    Click(result->infoButton->get_gameObject());
    EXPECT_FLOAT_EQ(result->infoPanel->get_alpha(), 0.0f) << "toggled";
    Click(result->infoButton->get_gameObject());
    Click(result->hideInfoButton->get_gameObject());
    EXPECT_FLOAT_EQ(result->infoPanel->get_alpha(), 0.0f);
    Click(result->infoButton->get_gameObject());
    EXPECT_FLOAT_EQ(result->infoPanel->get_alpha(), 1.0f);
    RunFrames(10);
}

// [SECTION] The store front as drawn

// Three grids: a locked tile behind its prerequisite, a weekly crate counting down, and a pack on sale.
std::string GoldenLayout()
{
    return GameServerDouble::PlainReply(
        R"("symbol": "front", "grids": [)"
        R"({"name": "tile_1x2", "contents": [{"symbol": "crew_pack", "kind": "reward", "title": "Crew Pack", "description": "Ten crew", "button_label": "Buy", "locked": true,)"
        R"( "prereq": {"text": "Reach level 10"}, "price": {"currency": "premium", "amount": 300}}]},)"
        R"({"name": "tile_1x2", "click_action": {"type": "purchase", "argument": ""},)"
        R"( "contents": [{"symbol": "weekly", "kind": "reward", "title": "Weekly Crate", "description": "Limited", "button_label": "Buy",)"
        R"( "price": {"currency": "credits", "amount": 500}, "offer": {"product_id": "weekly_1", "expires_in": 192630}}]},)"
        R"({"name": "tile_1x2", "click_action": {"type": "purchase", "argument": ""},)"
        R"( "contents": [{"symbol": "lithonite", "kind": "reward", "title": "Lithonite", "description": "Was 1000", "info": "40% OFF", "button_label": "Buy",)"
        R"( "price": {"currency": "credits", "amount": 600}}]}]})");
}

class StoreFrontPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        listed.emplace();
        world.SetUp();
        GameServerDouble::Reply layout = Ok(GoldenLayout());
        layout.hold = true;
        world.server.Route("GET", CommerceRoutes::LayoutPath("front"), {layout});
        world.account->credits = 12500;
        world.account->veltrium = 340;
        world.account->merits = 75;
        SetLanguageText(Protocol::TilePurchase::kUnavailableKey, "Locked");
    }
    void TearDown() override
    {
        world.TearDown();
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        listed.reset();
        GameUIPictureTest::TearDown();
    }
    StoreWorld world;
    std::optional<GameUITests::GameAssemblyListed> listed;
};

TEST_P(StoreFrontPictureTest, TheStoreFrontOfThreeGridsMatchesTheGolden)
{
    if (glesMissing)
        return;
    Screens::ScreenStyle style;
    style.textFont = TextFont();
    const Ref<GameObject> canvas = Screens::NewCanvas("Store", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
    const Screens::BuiltScreen built = Screens::BuildStoreFront(style);
    built.root->get_transform()->SetParent(canvas->get_transform(), false);
    RunFrames(1);
    const Ref<StoreFront> store = built.root->GetComponent<StoreFront>();
    StoreFront::OpenLayout(String(Texts::kStoreFrontLayout), nullptr);
    // Entering makes the panel interactable and its buttons fade from the disabled tint (0.1 s);
    // the layout is held until those fades have ended, so the picture does not depend on how many
    // frames the request took.
    ASSERT_TRUE(WaitUntil([&] { return world.server.Held() == 1; }));
    RunFrames(15);
    world.server.Release();
    ASSERT_TRUE(WaitUntil([&] { return store->insert->content->get_childCount() == 3; }));
    // A locked UI tints every button as disabled: the picture is of the store once its requests are in.
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    RunFrames(3);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/store/golden", "store_front"));
}

INSTANTIATE_TEST_SUITE_P(Levels, StoreFrontPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
