// The faction store on the UI harness: the HUD button following the player's location and the
// store's unlock level; the store screen's entry (the store front entry pointed at the faction's
// store, the reputation, the insert's parameters), its refresh countdown and refresh button, the
// missions badge, and leaving. Every path ends with the UI unlocked.
#include "tests/game/features/events/factions/FactionScreensTestSupport.h"

#include "game/core/protocol/FactionScreenProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreLayout.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/ui/hud/MenuPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
namespace Screen = Protocol::FactionScreen;

class FactionStoreTest : public FactionScreensWorld
{
protected:
    void SetUp() override
    {
        FactionScreensWorld::SetUp();
        AddUnlockFeature(Screen::kStoreFeature, 5);
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        if (!config->gameConfig)
            config->gameConfig = New<Store::Config>();
        if (!config->gameConfig->commerce)
            config->gameConfig->commerce = New<CommerceConfig>();
        config->gameConfig->commerce->storefronts = New<ScriptRuntime::List<Ref<StoreFronts>>>();
        front = New<StoreFronts>();
        front->name = String(Protocol::ObjectType::kFaction);
        config->gameConfig->commerce->storefronts->Add(front);
    }
    void TearDown() override
    {
        store = nullptr;
        button = nullptr;
        front = nullptr;
        FactionScreensWorld::TearDown();
    }
    Ref<FactionStoreBtn> MakeButton()
    {
        const Ref<GameObject> host = MakeRect("factionStore");
        button = host->AddComponent<FactionStoreBtn>();
        MakeRect("store", host)->AddComponent<ReravUveruv::UI::Image>();
        button->storeBtn = host->get_transform()->GetChild(0)->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
        button->storeIcon = MakeRect("icon", host)->AddComponent<WebSprite>();
        button->storeBackground = MakeRect("background", host)->AddComponent<WebSprite>();
        RunFrames(1);
        button->Setup();
        return button;
    }
    Ref<FactionStorePanel> MakeStore()
    {
        store = MakePanel<FactionStorePanel>("FactionStore");
        const Ref<GameObject> host = store->get_gameObject();
        store->titleTxt = MakeRect("title", host)->AddComponent<Text::LumitextUI>();
        store->refreshTimeTxt = MakeRect("refreshTime", host)->AddComponent<Text::LumitextUI>();
        MakeRect("refresh", host)->AddComponent<ReravUveruv::UI::Image>();
        store->refreshBtn = host->get_transform()->GetChild(2)->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
        store->storeInsert = MakeRect("insert", host)->AddComponent<LayoutInsert>();
        store->missionBadge = MakeRect("badge", host)->AddComponent<NotificationIcon>();
        store->missionBadge->countText = MakeRect("count", store->missionBadge->get_gameObject())->AddComponent<Text::LumitextUI>();
        const Ref<GameObject> reputation = MakeRect("reputation", host);
        store->reputationDisplay = reputation->AddComponent<FactionReputationDisplay>();
        store->reputationDisplay->levelTxt = MakeRect("level", reputation)->AddComponent<Text::LumitextUI>();
        store->reputationDisplay->minLevelTxt = MakeRect("min", reputation)->AddComponent<Text::LumitextUI>();
        RunFrames(1);
        return store;
    }
    Ref<Shuttle> AddInProgressShuttle(int32_t id)
    {
        const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
        adventure->id = 100 + id;
        adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
        const Ref<Shuttle> shuttle = New<Shuttle>();
        shuttle->id = id;
        shuttle->state = int32_t(ShuttleState::InProgress);
        shuttle->SetAdventure(adventure);
        adventure->shuttles->Add(shuttle);
        captain->shuttleAdventures->Add(adventure);
        return shuttle;
    }
    int Refreshes() const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path.rfind(Protocol::Hud::kStoreLayoutRefreshPath, 0) == 0;
        return count;
    }
    bool Shown() const { return button->storeBtn->get_gameObject()->get_activeSelf(); }

    Ref<StoreFronts> front;
    Ref<FactionStoreBtn> button;
    Ref<FactionStorePanel> store;
};

// [SECTION] HUD button
TEST_F(FactionStoreTest, TheButtonFollowsTheLocationsFactionStore)
{
    const Ref<Faction> vega = AddFaction(1, "vega", "vega_store");
    vega->icon = ImageRef::New(String("icons/vega"));
    vega->emblem = ImageRef::New(String("emblems/vega"));
    AddFaction(2, "sol"); // no store
    StandAt("vega", "vega_prime");
    MakeButton();
    EXPECT_TRUE(Shown());

    captain->DestinationChanged();
    EXPECT_FALSE(Shown()) << "a travel hides it at once";
    StandAt("sol", "earth");
    captain->LocationChanged();
    EXPECT_FALSE(Shown()) << "a faction without a store";
    StandAt("vega", "vega_prime");
    captain->LocationChanged();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(button->storeIcon->get_ImageRef(), vega->icon);
    EXPECT_EQ(button->storeBackground->get_ImageRef(), vega->emblem);

    button->CleanUp();
    captain->DestinationChanged();
    EXPECT_TRUE(Shown()) << "cleaned up, it follows nothing";
}

TEST_F(FactionStoreTest, BelowTheUnlockLevelTheButtonShowsTheStandardErrorWithTheLevel)
{
    SetLanguageText(Screen::kStoreLockedMessageKey, "Reach level {0}");
    AddFaction(1, "vega", "vega_store");
    StandAt("vega", "vega_prime");
    MakeStore();
    MakeButton();
    captain->level = 4;
    button->storeBtn->get_onClick()->Invoke();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    EXPECT_TRUE(error->get_Entered());
    EXPECT_NE(error->get_ErrorText().ToUTF8().find("Reach level 5"), std::string::npos) << error->get_ErrorText().ToUTF8();
    EXPECT_FALSE(store->get_Entered());
    error->Close();

    captain->level = 5;
    button->storeBtn->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(front->layout.ToUTF8(), "vega_store") << "the faction store front points at the faction's store";
    store->Close();
}

// [SECTION] Store screen
TEST_F(FactionStoreTest, EnteringShowsTheFactionsStoreAndLeavingBringsBackTheTopBar)
{
    const Ref<Faction> vega = AddFaction(1, "vega", "vega_store");
    vega->reputation = 150;
    StandAt("vega", "vega_prime");
    MakeStore();
    EXPECT_EQ(store->storefrontKey.ToUTF8(), Protocol::ObjectType::kFaction);
    EXPECT_EQ(store->insertSize, 40);
    FactionStorePanel::OpenFor(vega);
    RunFrames(1);
    ASSERT_TRUE(store->get_Entered());
    EXPECT_EQ(store->faction, vega);
    EXPECT_EQ(store->storeInsert->layoutName.ToUTF8(), Protocol::ObjectType::kFaction);
    EXPECT_EQ(store->storeInsert->spacing, 40);
    EXPECT_FLOAT_EQ(store->storeInsert->cellSize.x, 0.0f);
    EXPECT_FLOAT_EQ(store->storeInsert->cellSize.y, 0.0f);
    EXPECT_EQ(store->reputationDisplay->levelTxt->get_text().ToUTF8(), "known");
    EXPECT_EQ(store->reputationDisplay->minLevelTxt->get_text().ToUTF8(), "neutral") << "with the range";
    EXPECT_FALSE(store->refreshBtn->get_gameObject()->get_activeSelf()) << "until the refresh information";
    EXPECT_NE(store->titleTxt->get_text().ToUTF8().find("Faction 1 "), std::string::npos);
    store->Close();
    EXPECT_EQ(store->titleTxt->get_text().ToUTF8(), "");

    // Without a faction here the screen has nothing to show: it closes with a log line.
    StandAt("rigel", "rigel_b");
    UIMgr::get_Instance()->GotoPanel<FactionStorePanel>();
    RunFrames(1);
    EXPECT_FALSE(store->get_Entered());
    EXPECT_EQ(ErrorLines("no faction at the current location"), 1);
}

TEST_F(FactionStoreTest, TheCountdownRestartsWithEachRefreshInformationAndTheFreeRefreshAsksNothing)
{
    AddFaction(1, "vega", "vega_store");
    StandAt("vega", "vega_prime");
    MakeStore();
    UIMgr::get_Instance()->GotoPanel<FactionStorePanel>();
    RunFrames(1);
    ASSERT_TRUE(store->get_Entered());

    store->ConfirmRefresh();
    EXPECT_EQ(Refreshes(), 0) << "nothing before the first refresh information";

    store->RefreshResponse({Currency::Veltrium, 20}, Timestamp(Timestamp::Now() + 3.0f));
    const Ref<ReravUveruv::Coroutine> first = store->refreshCoroutine;
    ASSERT_TRUE(first);
    EXPECT_TRUE(store->refreshBtn->get_gameObject()->get_activeSelf());
    store->RefreshResponse({Currency::Veltrium, 20}, Timestamp(Timestamp::Now() + 10.0f));
    EXPECT_NE(store->refreshCoroutine.Get(), first.Get()) << "restarted";
    RunFrames(5, 1.0);
    EXPECT_EQ(Refreshes(), 0) << "the first countdown is gone: its free time passed without a refresh";
    EXPECT_TRUE(store->refreshPending);

    // A paid refresh before the free time asks first; declining leaves the layout.
    payable = true;
    SetLanguageText(Screen::kRefreshMessageKey, "Refresh the store now?");
    const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
    RunFrames(1);
    store->ConfirmRefresh();
    RunFrames(1);
    EXPECT_TRUE(purchase->get_Entered());
    purchase->Close();
    RunFrames(1);
    EXPECT_EQ(Refreshes(), 0);

    RunFrames(6, 1.0);
    ASSERT_TRUE(Await([&] { return Refreshes() == 1; })) << "the free time passed: the countdown refreshes";
    EXPECT_FALSE(store->refreshPending);
    store->ConfirmRefresh();
    ASSERT_TRUE(Await([&] { return Refreshes() == 2; })) << "after the free time no confirmation, whatever the price";
    EXPECT_FALSE(purchase->get_Entered());

    store->RefreshResponse({Currency::Veltrium, 0}, Timestamp(Timestamp::Now() + 100.0f));
    store->ConfirmRefresh();
    ASSERT_TRUE(Await([&] { return Refreshes() == 3; })) << "a price of 0 never asks";
    EXPECT_FALSE(purchase->get_Entered());
    store->Close();
    EXPECT_FALSE(store->refreshCoroutine) << "leaving stops the countdown";
    RunFrames(3);
}

TEST_F(FactionStoreTest, TheMissionsBadgeIsTheSmallerOfFreeBaysAndTokensAndLeadsToTheBay)
{
    AddFaction(1, "vega", "vega_store");
    StandAt("vega", "vega_prime");
    captain->shuttleBays = 3;
    Hold(501, 2);
    MakeStore();
    const Ref<ShuttleBayPanel> bay = MakePanel<ShuttleBayPanel>("ShuttleBay");
    UIMgr::get_Instance()->GotoPanel<FactionStorePanel>();
    RunFrames(1);
    EXPECT_EQ(store->missionBadge->get_Count(), 2) << "3 free bays, 2 tokens";
    for (int32_t id : {1, 2, 3})
        AddInProgressShuttle(id);
    captain->ShuttlesChanged();
    EXPECT_EQ(store->missionBadge->get_Count(), 0) << "no free bay: a count of 0 hides the badge";

    store->OnFactionMissionPress();
    RunFrames(1);
    EXPECT_FALSE(store->get_Entered());
    EXPECT_TRUE(bay->get_Entered());
    bay->Close();
}
}
}
