// The HUD over the scripted transport: its start in order, the modes, the gated buttons and the
// lock mend, the seven badges from fixture data, the event button, the special and adaptive offers
// with the poll, the travel's pending quest, the boss-fight prompt and every listener removed on
// destroy.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/game/text/TextKitTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"
#include "tests/Shared/game/kit/ui/StoreFrontKit.h"
#include "tests/game/ui/hud/HudTestSupport.h"

#include "game/features/store/AdBadge.h"
#include "game/features/store/Boosts.h"
#include "game/features/items/Rewards.h"
#include "game/platform/VideoAds.h"
#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/ImageRef.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/ReplayKit.h"
#include "tests/Shared/game/kit/TestScreenRecorder.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HUDNotifier.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/HudScreens.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
// The schematic count as a rebuilt list leaves it, with the list's event.
void SetBuildableShips(int32_t count)
{
    if (!Game::ShipSchematicManager::Existing())
        Game::ShipSchematicManager::set_instance(ScriptRuntime::New<Game::ShipSchematicManager>());
    Game::ShipSchematicManager::Existing()->count = count;
    Game::ShipSchematicManager::DispatchEvent(Game::ShipSchematicManager::BuildableShipsChanged());
}
using namespace Game;
using ReravUveruv::UI::Button;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

// An entitlement of the symbol, with the qualifier and state when given.
Ref<Entitlement> Right(const char* symbol, const char* qualifier, const char* state = nullptr)
{
    const Ref<Entitlement> right = ScriptRuntime::New<Entitlement>();
    right->symbol = String(symbol);
    if (qualifier)
        right->qualifier = String(qualifier);
    if (state)
        right->state = String(state);
    return right;
}

template <class T>
Ref<T> Widget(const char* name)
{
    return ReravUveruv::GameObject::New(String(name))->AddComponent<T>();
}

template <class T>
Ref<T> Panel(const char* name)
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(name));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    return host->AddComponent<T>();
}

class HUDTest : public TextKitTests::TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        namespace Key = Protocol::ConfigKey;
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" +
                                                                  Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile + "\":\"\"}");
        Config::Init();
        ScriptedTransport::Get().Clear();
        ClearReminders();
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->environment->Init();
        account->npeComplete = true;
        captain = account->character;
        captain->navMap = ScriptRuntime::New<NavMap>(); // the sector map reads it
        captain->dailyActivities = ScriptRuntime::New<ScriptRuntime::List<Ref<DailyActivity>>>();
        captain->fleetActivities = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetActivity>>>();
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<GameEvent>>>();
        if (!account->entitlements)
            account->entitlements = ScriptRuntime::New<EntitlementInfo>();
        account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        account->entitlements->claimed = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        account->mailCounts->reasons = ScriptRuntime::New<ReasonCounts>();
        account->inviteCounts->reasons = ScriptRuntime::New<ReasonCounts>();
        SetLanguageText(Texts::kFeatureLockedTitleKey, "Locked");
        SetLanguageText(Texts::kSectorMapLockedKey, "Map at level {0}");
    }
    void TearDown() override
    {
        hud = nullptr;
        captain = nullptr;
        account = nullptr;
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        loop->Frame();
        TextKitTest::TearDown();
    }
    // The scenes' HUD (every setting filled); started by the next frame.
    void MakeHUD()
    {
        hud = Screens::BuildHUD(Screens::ScreenStyle()).root->GetComponent<HUD>();
        loop->Frame();
        loop->Frame();
        log->Take(0, "UI/UI-Default.shader"); // this world has no UI shader: the first image says so once
    }
    static int32_t Shown(const Ref<NotificationIcon>& badge) { return badge->get_Count(); }
    static bool Visible(const Ref<ReravUveruv::CanvasGroup>& group) { return group->get_alpha() == 1.0f; }
    // The newest request to the path, answered.
    void Answer(const std::string& path, int status, const std::string& body)
    {
        for (size_t i = ScriptedTransport::Get().Count(); i-- > 0;)
            if (ScriptedTransport::Get().At(i).url.find(path) != std::string::npos && !ScriptedTransport::Get().At(i).answered)
            {
                ScriptedTransport::Get().Reply(i, status, body);
                loop->Frame();
                loop->Frame();
                return;
            }
        ADD_FAILURE() << "no open request to " << path;
    }
    size_t Requests(const std::string& path) const
    {
        size_t count = 0;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            count += ScriptedTransport::Get().At(i).url.find(path) != std::string::npos;
        return count;
    }
    static std::string OfferLayout(int32_t offerId)
    {
        return R"({"action":"data","symbol":"hud_special_offer","grids":[{"name":"offer_1x1","click_action":{"type":"link","argument":"special_offer:offer_page"},"contents":[{"offer":{"product_id":")" +
               std::to_string(offerId) + "\",\"expires_in\":3600}}]}]}"; // without an expiry the tile shows as expired
    }
    void Seconds(double seconds)
    {
        loop->Frames(int(seconds / 0.02) + 1); // frames of 0.02 s
    }

    Ref<Account> account;
    Ref<Character> captain;
    Ref<HUD> hud;
};

// [SECTION] Start and modes

TEST_F(HUDTest, StartRunsItsSeventeenStepsInOrderAndEntersOnLayerTwoInSystemMode)
{
    MakeHUD();
    EXPECT_EQ(HUD::StartSteps(),
              (std::vector<std::string>{"subscribe entitlements and invites", "offers", "chat badge and recording button", "mailbox",
                                        "crew alerts", "system mode", "buttons", "markers and location", "quests, events and daily activities",
                                        "captain's events", "fleet activities and travel", "enter", "calls to action and boss fights",
                                        "chat and covered", "menu badge", "fleet invites", "top bar and map badge reset"}));
    EXPECT_EQ(hud->get_Layer(), 2);
    EXPECT_TRUE(hud->get_Entered());
    EXPECT_TRUE(Visible(hud->systemModeGroup));
    EXPECT_FALSE(Visible(hud->mapModeGroup));
    EXPECT_FALSE(hud->btnRecording->get_gameObject()->get_activeSelf());
    EXPECT_EQ(hud->cadetChallengesMarker->GetComponentInChildren<FeatureUnlockDisplay>()->featureKey,
              String(Protocol::AccountMember::kCadetFeature)) << "the cadet marker set up";
    EXPECT_TRUE(Visible(hud->locationInfo->planetsList)) << "the location box set up on the planets view";
    EXPECT_FALSE(Visible(hud->locationInfo->scanView));
    EXPECT_EQ(hud->activitiesAdNotification->channel.Get(), VideoAds::DailyBoost().Get()) << "the badge bound to the daily boost";
    EXPECT_EQ(Requests("/mail/fleet_invite_count"), 1u);
    EXPECT_EQ(Requests("/commerce/store_layout/hud_special_offer"), 1u);
    EXPECT_EQ(Requests("/commerce/adaptive_offer"), 1u);

    hud->ShowMapMode();
    EXPECT_FALSE(Visible(hud->systemModeGroup));
    EXPECT_TRUE(Visible(hud->mapModeGroup));
    EXPECT_FALSE(Visible(hud->notifier->visibilityGroup));
    EXPECT_TRUE(Visible(hud->locationInfo->visibilityGroup));
    EXPECT_FALSE(hud->get_Entered());
    hud->ShowSystemMode();
    EXPECT_TRUE(Visible(hud->notifier->visibilityGroup));
    EXPECT_TRUE(hud->get_Entered());

    hud->locationInfo->ShowScan();
    hud->OnEscapePressed();
    EXPECT_FALSE(Visible(hud->locationInfo->scanView)) << "back hides the location box's scan view first";
    EXPECT_TRUE(Visible(hud->locationInfo->planetsList));
    EXPECT_TRUE(hud->get_Entered());
}

TEST_F(HUDTest, AHUDWithEverySettingEmptyStartsAndRuns)
{
    account->environment = nullptr;
    hud = Panel<HUD>("Bare");
    loop->Frame();
    loop->Frame();
    EXPECT_TRUE(hud->get_Entered());
    captain->DailyActivitiesChanged();
    captain->DestinationChanged();
    account->mailCounts->OnCountChanges();
    hud->OnDestinationReached();
    hud->TestForForcedOfferCheck(false);
    hud->OnEscapePressed();
    Answer("/commerce/store_layout/hud_special_offer", 200, OfferLayout(5));
    Seconds(1.5);
    ReravUveruv::Object::DestroyImmediate(hud->get_gameObject());
}

// [SECTION] Buttons

TEST_F(HUDTest, AGateBelowTheLevelShowsTheErrorAndDoesNothingElseAndAtTheLevelTheMapOpens)
{
    SetUnlockLevel(Texts::kSectorMapFeature, 12);
    Panel<ErrorPanel>("Error");
    Panel<SectorMapUIPanel>("SectorMapUI");
    Panel<ShuttleBayPanel>("ShuttleBay");
    const Ref<SectorMapPanel> map = Widget<SectorMapPanel>("SectorMap");
    MakeHUD();
    captain->level = 11;
    hud->btnSectorMap->get_onClick()->Invoke();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), "Locked");
    EXPECT_EQ(error->message.ToUTF8(), "Map at level 12");
    EXPECT_FALSE(map->get_open()) << "the map stays as it was";
    error->Close();
    captain->level = 12;
    hud->btnSectorMap->get_onClick()->Invoke();
    EXPECT_TRUE(map->get_open());
    Seconds(0.6); // the map's mode is pushed once the fade covers the screen
    hud->btnGalaxyMap->get_onClick()->Invoke();
    EXPECT_FALSE(map->get_open());
    Seconds(0.6);
    while (log->Take(0, "Canvas geometry needs the job system")) // this world draws no canvas
    {
    }
}

// The automation finds a locked feature by the "LockIcon" in the lock that shows below the level.
TEST_F(HUDTest, AGatedButtonsLockHoldsTheLockIconAndShowsBelowTheLevelOnly)
{
    SetUnlockLevel(Texts::kFleetFeature, 9);
    captain->level = 3;
    MakeHUD();
    const Ref<FeatureUnlockDisplay> lock = hud->btnFleets->GetComponentInChildren<FeatureUnlockDisplay>();
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->get_transform()->Find(String("LockIcon")));
    EXPECT_TRUE(hud->cadetChallengesMarker->GetComponentInChildren<FeatureUnlockDisplay>()->get_transform()->Find(String("LockIcon")));
    EXPECT_TRUE(Visible(lock->lockGroup));
    captain->level = 9;
    lock->Refresh();
    EXPECT_FALSE(Visible(lock->lockGroup));
}

// The gauntlet marker's button: below the feature's level its lock shows and a tap explains it; at the
// level a tap opens the gauntlet. The marker hides while the gauntlet is off.
TEST_F(HUDTest, TheGauntletMarkersButtonExplainsItsLockBelowTheLevelAndOpensTheGauntletAtIt)
{
    SetUnlockLevel(GauntletMarkerPrefab::kFeatureKey, 10);
    SetLanguageText("gauntlet_locked_text", "Gauntlet at level {0}");
    Panel<ErrorPanel>("Error");
    const Ref<GauntletPanel> gauntlet = Panel<GauntletPanel>("Gauntlet");
    account->environment->gauntletEnabled = true;
    captain->level = 3;
    MakeHUD();
    const Ref<GauntletMarkerPrefab> marker = hud->gauntletMarker;
    ASSERT_TRUE(marker && marker->button && marker->badge && marker->marker);
    EXPECT_TRUE(marker->marker->get_activeSelf());
    const Ref<FeatureUnlockDisplay> lock = marker->button->GetComponentInChildren<FeatureUnlockDisplay>();
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->get_transform()->Find(String("LockIcon")));
    EXPECT_TRUE(Visible(lock->lockGroup));

    marker->button->get_onClick()->Invoke();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), "Locked");
    EXPECT_EQ(error->message.ToUTF8(), "Gauntlet at level 10");
    EXPECT_FALSE(gauntlet->get_Entered());
    error->Close();

    captain->level = 10;
    lock->Refresh();
    EXPECT_FALSE(Visible(lock->lockGroup));
    marker->button->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_TRUE(gauntlet->get_Entered());
    EXPECT_FALSE(error->get_Entered());

    account->environment->gauntletEnabled = false;
    marker->Setup();
    EXPECT_FALSE(marker->marker->get_activeSelf()) << "the gauntlet is off";
}

// The arena, fleets and shuttle buttons below their feature's level: each shows its lock yet stays
// tappable, and its tap shows the locked-feature error with the level.
TEST_F(HUDTest, TheArenaFleetsAndShuttleButtonsStayTappableBelowTheLevelAndExplainTheirLock)
{
    const struct
    {
        const char* feature;
        const char* titleKey;
        const char* messageKey;
        Ref<ReravUveruv::UI::Button> (*button)(HUD&);
    } features[] = {
        {Protocol::CaptainText::kShipMatchFeature, "pvp_locked_title", "pvp_locked_message", [](HUD& h) { return h.arenaMarker->button; }},
        {Texts::kFleetFeature, Texts::kFeatureLockedTitleKey, Texts::kFleetLockedKey, [](HUD& h) { return h.btnFleets; }},
        {LocationInfoPanel::kShuttlesFeature, Texts::kFeatureLockedTitleKey, LocationInfoPanel::kShuttlesLockedKey,
         [](HUD& h) { return h.locationInfo->shuttleButton; }},
    };
    for (const auto& f : features)
    {
        SetUnlockLevel(f.feature, 6);
        SetLanguageText(f.titleKey, "Locked");
        SetLanguageText(f.messageKey, std::string(f.feature) + " at level {0}");
    }
    Panel<ErrorPanel>("Error");
    account->environment->arenaEnabled = true;
    captain->level = 1;
    MakeHUD();
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    for (const auto& f : features)
    {
        SCOPED_TRACE(f.feature);
        const Ref<ReravUveruv::UI::Button> button = f.button(*hud);
        ASSERT_TRUE(button);
        const Ref<FeatureUnlockDisplay> lock = button->GetComponentInChildren<FeatureUnlockDisplay>();
        ASSERT_TRUE(lock);
        EXPECT_TRUE(lock->get_transform()->Find(String("LockIcon")));
        EXPECT_TRUE(Visible(lock->lockGroup));
        EXPECT_TRUE(button->IsInteractable()) << "a locked button stays tappable";
        button->get_onClick()->Invoke();
        ASSERT_TRUE(error->get_Entered());
        EXPECT_EQ(error->title.ToUTF8(), "Locked");
        EXPECT_EQ(error->message.ToUTF8(), std::string(f.feature) + " at level 6");
        error->Close();
        loop->Frame();
    }
}

TEST_F(HUDTest, TheDailyActivitiesButtonUnlocksTheUIWhenItsPanelIsMissing)
{
    MakeHUD();
    hud->btnDailyActivities->get_onClick()->Invoke();
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "no panel: the lock is cleared again";
    EXPECT_TRUE(log->Take(0, "no panel of type DailyActivityPanel"));

    const Ref<DailyActivityPanel> daily = Panel<DailyActivityPanel>("Daily");
    loop->Frame();
    hud->btnDailyActivities->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_TRUE(daily->get_Entered());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the panel it opens unlocks";
}

TEST_F(HUDTest, TheOtherButtonsOpenTheirPanels)
{
    const Ref<MenuPanel> menu = Panel<MenuPanel>("Menu");
    const Ref<CrewDetailsPanel> crew = Panel<CrewDetailsPanel>("Crew");
    const Ref<StoreFront> store = Panel<StoreFront>("Store");
    MakeHUD();
    hud->btnMenu->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_TRUE(menu->get_Entered());
    hud->OnEscapePressed();
    loop->Frame();
    EXPECT_FALSE(menu->get_Entered()) << "back closes the menu first";
    hud->btnCrew->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_TRUE(crew->get_Entered());
    crew->Close();
    EnterStoreFrontOn(store, kOtherStoreLayout);
    loop->Frame();
    ASSERT_EQ(StoreFrontBuiltOn(store), kOtherStoreLayout);
    hud->btnTimePortal->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_EQ(StoreFrontBuiltOn(store), Texts::kTimePortalLayout) << "the store front showing another layout is rebuilt";
    EXPECT_TRUE(store->get_Entered());

    // The recording button follows the recorder's events and stops a recording.
    TestScreenRecorder recorder;
    ReplayKit::StartRecording();
    recorder.Settle([this] { loop->Frame(); });
    EXPECT_TRUE(hud->btnRecording->get_gameObject()->get_activeSelf());
    hud->btnRecording->get_onClick()->Invoke();
    recorder.Settle([this] { loop->Frame(); });
    EXPECT_FALSE(ReplayKit::GetIsRecording());
    EXPECT_FALSE(hud->btnRecording->get_gameObject()->get_activeSelf());
}

// [SECTION] Badges

TEST_F(HUDTest, EachBadgeFollowsItsRecomputeTriggersFromTheFixture)
{
    account->mailCounts->reasons->reason2 = 2;
    SetBuildableShips(1);
    account->entitlements->granted->Add(Right(Texts::kEntitlementKind, "bundle_a"));
    account->entitlements->granted->Add(Right(Texts::kEntitlementKind, nullptr)); // no qualifier: not counted
    account->entitlements->granted->Add(Right("other", "bundle_a"));
    // Four unread fleet messages count; unread game chat does not.
    const Ref<Notification> chats = Notification::get_instance();
    for (int64_t sent = 1; sent <= 4; ++sent)
        for (const char* type : {"fleet", "game"})
        {
            const Ref<ChatMsg> message = ScriptRuntime::New<ChatMsg>();
            message->sentTime = sent;
            message->type = String(type);
            chats->QueueNewChatMessage(std::string(type) + ".1", message);
        }
    CrewNotificationManager::get_instance()->totalNotifications = 6;
    const Ref<DailyActivity> claimable = ScriptRuntime::New<DailyActivity>();
    claimable->goal = claimable->progress = 1;
    claimable->rewards = ScriptRuntime::NewArray<Ref<Reward>>(1);
    (*claimable->rewards)[0] = ScriptRuntime::New<Reward>();
    captain->dailyActivities->Add(claimable);
    captain->dailyActivities->Add(ScriptRuntime::New<DailyActivity>());
    MakeHUD();
    EXPECT_EQ(Shown(hud->menuNotification), 3) << "mail plus buildable ships";
    EXPECT_EQ(Shown(hud->entitlementsNotification), 1);
    EXPECT_EQ(Shown(hud->chatNotification), 4);
    EXPECT_EQ(Shown(hud->crewNotification), 6);
    EXPECT_EQ(Shown(hud->dailyActivitiesNotification), 1);

    DefineReminders({{Texts::kMailboxDefinitions[0], Texts::kMailboxNotificationKey, false},
                     {Texts::kMailboxDefinitions[1], Texts::kMailboxNotificationKey, false}});
    PlaceReminderSentinels({Texts::kMailboxNotificationKey});
    account->mailCounts->reasons->reason3 = 5;
    account->mailCounts->OnCountChanges();
    EXPECT_EQ(Shown(hud->menuNotification), 8);
    EXPECT_EQ(CancelledReminderFamilies({Texts::kMailboxNotificationKey}).front(), std::string(Texts::kMailboxNotificationKey) + " os")
        << "the last one cancelled";
    EXPECT_EQ(ScheduledDefinitions(), (std::vector<std::string>{std::string(Texts::kMailboxDefinitions[0]) + " 0 os",
                                                                std::string(Texts::kMailboxDefinitions[1]) + " 0 os"}))
        << "the two mailbox definitions";
    SetBuildableShips(0);
    EXPECT_EQ(Shown(hud->menuNotification), 7);
    account->entitlements->granted->Add(Right(Texts::kEntitlementKind, "bundle_b"));
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_EQ(Shown(hud->entitlementsNotification), 2);
    chats->GetNewChats("fleet.1");
    EXPECT_EQ(Shown(hud->chatNotification), 0);
    CrewNotificationManager::get_instance()->totalNotifications = 1;
    CrewNotificationManager::get_instance()->Changed();
    EXPECT_EQ(Shown(hud->crewNotification), 1);

    // Monthly offers: the first symbol's record, else the second's, when claimable.
    account->monthlyOffers = ScriptRuntime::New<ScriptRuntime::List<Ref<MonthlyOffer>>>();
    for (auto [first, second] : {std::pair{"m1a", "m1b"}, {"m2a", "m2b"}})
    {
        const Ref<MonthlyOffer> offer = ScriptRuntime::New<MonthlyOffer>();
        offer->firstSymbol = String(first);
        offer->secondSymbol = String(second);
        account->monthlyOffers->Add(offer);
    }
    for (auto [symbol, state] : {std::pair{"m1a", "used"}, {"m1b", "claimable"}, {"m2a", "claimable"}})
    {
        account->entitlements->claimed->Add(Right(symbol, nullptr, state));
    }
    captain->LevelChanged();
    EXPECT_EQ(Shown(hud->dailyActivitiesNotification), 3);
    for (auto event : {&Character::DailyRewardsStateChanged, &Character::DailyActivitiesChanged, &Character::BoostBoundryCrossed})
    {
        claimable->progress = claimable->progress == 1 ? 0 : 1;
        ((*captain).*event)();
        EXPECT_EQ(Shown(hud->dailyActivitiesNotification), claimable->Claimable() ? 3 : 2);
    }
}

TEST_F(HUDTest, TheMapBadgeReadsZeroOneSecondAfterStartUntilTheNextCountChange)
{
    const Ref<Mission> mission = ScriptRuntime::New<Mission>();
    mission->id = 1;
    mission->state = 1;
    mission->place = String("earth");
    captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    captain->missions->Add(mission);
    CallToActionManager::get_instance()->SetSortedCallsToAction();
    MakeHUD();
    EXPECT_EQ(Shown(hud->mapNotification), 1);
    Seconds(0.5);
    EXPECT_EQ(Shown(hud->mapNotification), 1);
    Seconds(0.6);
    EXPECT_EQ(Shown(hud->mapNotification), 0);
    captain->ItemsChanged();
    EXPECT_EQ(Shown(hud->mapNotification), 1) << "the next change restores it";
    CallToActionManager::DispatchNotificationChange();
    captain->ShuttlesChanged();
    EXPECT_EQ(Shown(hud->mapNotification), 1);
}

TEST_F(HUDTest, OutsideAFleetAnActivityChangeOverwritesTheInvitesUntilTheNextInviteChange)
{
    MakeHUD();
    account->inviteCounts->reasons->reason1 = 2;
    account->inviteCounts->OnCountChanges();
    EXPECT_EQ(Shown(hud->fleetNotification), 2);
    const Ref<FleetActivity> activity = ScriptRuntime::New<FleetActivity>();
    activity->claimableCount = 5;
    captain->fleetActivities->Add(activity);
    captain->FleetActivitiesChanged();
    EXPECT_EQ(Shown(hud->fleetNotification), 5);
    account->inviteCounts->OnCountChanges();
    EXPECT_EQ(Shown(hud->fleetNotification), 2);

    // Inside a fleet invites change nothing, and joining resets nothing by itself.
    account->fleet = ScriptRuntime::New<FleetInfo>();
    account->fleet->id = 9;
    account->inviteCounts->reasons->reason1 = 7;
    account->inviteCounts->OnCountChanges();
    EXPECT_EQ(Shown(hud->fleetNotification), 2);
    captain->FleetActivitiesChanged();
    EXPECT_EQ(Shown(hud->fleetNotification), 5);
}

// The scenes' HUD shows its top bar's stim pack countdown exactly while the captain's pack runs.
TEST_F(HUDTest, TheTopBarCountsTheCaptainsStimPackDownWhileItRuns)
{
    MakeHUD();
    ASSERT_TRUE(hud->topHudBar && hud->topHudBar->stimPackTimer);
    const Ref<ReravUveruv::GameObject> timer = hud->topHudBar->stimPackTimer->get_gameObject();
    EXPECT_FALSE(timer->get_activeSelf()) << "no stim pack";
    const Ref<StimPack> pack = ScriptRuntime::New<StimPack>();
    pack->expiresAt = Timestamp::FromOffset(3600);
    pack->percent = 100;
    captain->stimPack = pack;
    captain->StimPackChanged();
    EXPECT_TRUE(timer->get_activeSelf()) << "the pack runs";
    captain->stimPack = nullptr;
    captain->StimPackChanged();
    EXPECT_FALSE(timer->get_activeSelf()) << "the pack went";
}

// [SECTION] The event button and boss fights

TEST_F(HUDTest, AnEndedEventStillShowsWhileItHasVictoryPoints)
{
    const Ref<GameEvent> event = ScriptRuntime::New<GameEvent>();
    event->id = 77;
    GameTests::SetOnlyPhaseEnd(*event, Timestamp::FromOffset(0.5f));
    event->victoryPoints = 3;
    captain->events->Add(event);
    Seconds(1.0);
    ASSERT_TRUE(event->HasEnded());
    MakeHUD();
    EXPECT_TRUE(Visible(hud->eventsGroup));
    EXPECT_EQ(hud->eventsBtn->shownEvent.Get(), event.Get());
    // The scene's button shows it on its own label and icon: the ended text and look.
    const Ref<EventHUDBtn> button = hud->eventsBtn;
    ASSERT_TRUE(button->label && button->icon && button->unclaimedMarker);
    EXPECT_EQ(button->label->get_text().ToUTF8(), LanguageManager::Get(String(Protocol::EventScreen::kEndedKey)).ToUTF8());
    ASSERT_TRUE(button->icon->get_ImageRef());
    EXPECT_TRUE(ImageRef::Equivalent(button->icon->get_ImageRef(), EventHUDBtn::FixedIcon(EventHUDIcon::Ended)));
    EXPECT_FALSE(button->unclaimedMarker->get_activeSelf());

    event->victoryPoints = 0;
    captain->EventsChanged();
    EXPECT_FALSE(Visible(hud->eventsGroup));
    EXPECT_EQ(Account::OnNPECompleteChange().Count(), 1u);
    captain->EventsChanged();
    EXPECT_EQ(Account::OnNPECompleteChange().Count(), 1u) << "never subscribed twice";
    GameTests::SetOnlyPhaseEnd(*event, Timestamp::FromOffset(100.0f));
    Account::OnNPECompleteChange()();
    EXPECT_TRUE(Visible(hud->eventsGroup));

    account->npeComplete = false;
    captain->EventsChanged();
    EXPECT_FALSE(Visible(hud->eventsGroup)) << "the new-player experience comes first";
    // This world has no bundles for the button's fixed icons: each look asks for them once.
    EXPECT_TRUE(log->Take(0, "no dependencies of event_icons"));
    while (log->Take(0, "no dependencies of event_icons"))
    {
    }
}

TEST_F(HUDTest, ABossFightPromptsOutsideTheFirstLoadOnly)
{
    const Ref<ConfirmationPopupPanel> popup = Panel<ConfirmationPopupPanel>("Confirmation");
    MakeHUD();
    captain->BossFightAdded(ScriptRuntime::New<BossFight>(), true);
    EXPECT_FALSE(popup->get_Entered());
    captain->BossFightAdded(ScriptRuntime::New<BossFight>(), false);
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_TRUE(popup->shown->useBigConfirm);
    EXPECT_EQ(popup->shown->confirmText.ToUTF8(), Texts::kBossFightConfirm);
}

// [SECTION] Offers

TEST_F(HUDTest, TheSpecialOfferOpensItselfAtMostOnceAndASecondAnswerOnlyFillsTheTile)
{
    const Ref<SpecialOfferPanel> special = Panel<SpecialOfferPanel>("SpecialOffer");
    MakeHUD();
    Answer("/commerce/store_layout/hud_special_offer", 200, OfferLayout(41));
    EXPECT_TRUE(hud->featuredOfferIsActive);
    EXPECT_TRUE(Visible(hud->specialOfferGroup));
    EXPECT_TRUE(special->get_Entered()) << "the tile's link opened the offer";
    EXPECT_EQ(special->layoutName.ToUTF8(), "offer_page");
    EXPECT_EQ(hud->displayedOffers, std::vector<String>{String("41")});
    special->Close();
    loop->Frame();

    hud->CheckOffers(true);
    Answer("/commerce/store_layout/hud_special_offer", 200, OfferLayout(41));
    ASSERT_TRUE(hud->specialOfferContent->grid);
    EXPECT_EQ(hud->specialOfferContent->grid->prefab.ToUTF8(), "offer_1x1") << "the tile shows the new answer";
    EXPECT_EQ(hud->specialOfferContent->layoutSymbol.ToUTF8(), "hud_special_offer");
    EXPECT_EQ(hud->specialOfferContent->index, 0);
    EXPECT_FALSE(special->get_Entered()) << "already opened once";

    // The login queue's opener follows the active tile.
    EXPECT_EQ(hud->ForceSpecialOfferPopupIfActive().Get(), special.Get());

    // An empty answer hides the tile; a failed request too, keeping the flag.
    hud->CheckOffers(true);
    Answer("/commerce/store_layout/hud_special_offer", 200, R"({"action":"data","grids":[]})");
    EXPECT_FALSE(Visible(hud->specialOfferGroup));
    UIExtensions::SetVisible(hud->specialOfferGroup, true);
    hud->CheckOffers(true);
    Answer("/commerce/store_layout/hud_special_offer", 500, "{}");
    EXPECT_FALSE(Visible(hud->specialOfferGroup));
    EXPECT_TRUE(hud->featuredOfferIsActive);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(HUDTest, DuringATravelNeitherOfferOpensButTheTilesAreFilled)
{
    const Ref<SpecialOfferPanel> special = Panel<SpecialOfferPanel>("SpecialOffer");
    account->environment->adaptiveOffersEnabled = true;
    account->adaptiveOffer = ScriptRuntime::New<AdaptiveOffer>();
    account->adaptiveOffer->offerNumber = 1;
    account->adaptiveOffer->expiry = Timestamp::FromOffset(600.0f);
    MakeHUD();
    captain->DestinationChanged();
    EXPECT_TRUE(hud->travelling);
    Answer("/commerce/store_layout/hud_special_offer", 200, OfferLayout(8));
    Answer("/commerce/adaptive_offer", 500, "{}"); // a failure counts as success
    Seconds(0.5);
    EXPECT_TRUE(Visible(hud->specialOfferGroup));
    EXPECT_TRUE(Visible(hud->adaptiveOfferGroup));
    EXPECT_FALSE(special->get_Entered());
    EXPECT_FALSE(hud->adaptiveOfferShown);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(HUDTest, WithAPollIntervalOfZeroThePollIsNeverScheduledButCoveredChangesLookAtAdaptiveOffers)
{
    account->environment->hudOfferPollInterval = 0;
    MakeHUD();
    const auto polls = [] { return std::isnan(InGameDelay(Texts::kOfferPollNotificationKey)) ? 0 : 1; };
    EXPECT_EQ(polls(), 0);
    const size_t requests = Requests("/commerce/store_layout/hud_special_offer");
    UIMgr::OnCoveredChanged()(true);
    UIMgr::OnCoveredChanged()(false);
    EXPECT_EQ(Requests("/commerce/store_layout/hud_special_offer"), requests) << "no re-check of special offers";
    EXPECT_EQ(polls(), 0);

    // Adaptive offers are looked at again on every covered change.
    account->environment->adaptiveOffersEnabled = true;
    account->adaptiveOffer = ScriptRuntime::New<AdaptiveOffer>();
    account->adaptiveOffer->offerNumber = 1;
    account->adaptiveOffer->expiry = Timestamp::FromOffset(600.0f);
    UIMgr::OnCoveredChanged()(true);
    EXPECT_TRUE(Visible(hud->adaptiveOfferGroup));
    account->adaptiveOffer->offerNumber = 0;
    UIMgr::OnCoveredChanged()(false);
    EXPECT_FALSE(Visible(hud->adaptiveOfferGroup));
}

TEST_F(HUDTest, WithAPollIntervalThePollIsScheduledAndAnUncoveringAfterItRechecks)
{
    account->environment->hudOfferPollInterval = 30;
    MakeHUD();
    ASSERT_EQ(InGameReminders().size(), 1u);
    EXPECT_NEAR(InGameDelay(Texts::kOfferPollNotificationKey), 30.0, 0.1) << "scheduled a frame ago";
    const size_t requests = Requests("/commerce/store_layout/hud_special_offer");
    UIMgr::OnCoveredChanged()(false);
    EXPECT_EQ(Requests("/commerce/store_layout/hud_special_offer"), requests) << "too soon";
    Seconds(31);
    UIMgr::OnCoveredChanged()(false);
    EXPECT_EQ(Requests("/commerce/store_layout/hud_special_offer"), requests + 1);
    EXPECT_TRUE(FireInGame(Texts::kOfferPollNotificationKey));
    EXPECT_EQ(Requests("/commerce/store_layout/hud_special_offer"), requests + 2);
}

// [SECTION] Travel

TEST_F(HUDTest, AQuestSetPendingBeforeATravelResumesOneSecondAfterArrivalOnce)
{
    const Ref<SectorMapPanel> map = Widget<SectorMapPanel>("SectorMap");
    MakeHUD();
    const Ref<Quest> quest = ScriptRuntime::New<Quest>();
    quest->id = 31;
    quest->status = int32_t(QuestStatus::Started);
    int actions = 0;
    std::vector<bool> resumed;
    HUD::SetQuestPendingTravel(quest, ScriptRuntime::Delegate<void(bool)>::From([&resumed](bool opened) { resumed.push_back(opened); }));
    HUD::SetActionPendingTravel(ScriptRuntime::Delegate<void()>::From([&actions] { ++actions; }));
    captain->DestinationChanged();
    captain->DestinationChanged();
    EXPECT_EQ(map->onDestinationReached.Count(), 2u) << "the HUD once, and the quest strip";
    map->RaiseDestinationReached();
    EXPECT_FALSE(hud->travelling);
    EXPECT_TRUE(Visible(hud->locationInfo->planetsList)) << "the location box redrawn on arrival";
    Seconds(0.9);
    EXPECT_TRUE(resumed.empty());
    Seconds(0.2);
    EXPECT_EQ(resumed, std::vector<bool>{true}) << "resumed: the quest's screen opened";
    EXPECT_EQ(actions, 1);
    map->RaiseDestinationReached();
    Seconds(1.5);
    EXPECT_EQ(resumed.size(), 1u) << "once";
    EXPECT_EQ(actions, 1);
}

// [SECTION] Listeners

TEST_F(HUDTest, DestroyedTheHUDLeavesEveryListenerItAddedBehindNone)
{
    const Ref<SectorMapPanel> map = Widget<SectorMapPanel>("SectorMap");
    const auto counts = [&] {
        std::vector<size_t> all = {EntitlementInfo::OnEntitlementsUpdated().Count(), account->inviteCounts->OnCountChanges.Count(),
                                   account->mailCounts->OnCountChanges.Count(), CrewNotificationManager::get_instance()->Changed.Count(),
                                   captain->DailyRewardsStateChanged.Count(), captain->DailyActivitiesChanged.Count(),
                                   captain->LevelChanged.Count(), captain->BoostBoundryCrossed.Count(), captain->EventsChanged.Count(),
                                   captain->FleetActivitiesChanged.Count(), captain->DestinationChanged.Count(),
                                   captain->ShuttlesChanged.Count(), captain->ItemsChanged.Count(), captain->BossFightAdded.Count(),
                                   CallToActionManager::get_instance()->NotificationCountChanged.Count(), Notification::ChatCountListenerCount(),
                                   UIMgr::OnCoveredChanged().Count(), ShipSchematicManager::BuildableShipsChanged().Count(),
                                   ReplayKit::ListenerCount(), map->onDestinationReached.Count(), Account::OnNPECompleteChange().Count(),
                                   Account::OnMoneyChange().Count(), Account::OnVipLevelChange().Count()};
        return all;
    };
    Widget<Notification>("Notification");
    Seconds(0.1); // the map starts and subscribes for itself
    const std::vector<size_t> before = counts();
    MakeHUD();
    captain->DestinationChanged(); // the arrival subscription
    EXPECT_NE(counts(), before);
    ReravUveruv::Object::DestroyImmediate(hud->notifier->get_gameObject()); // the strip removes its own
    ReravUveruv::Object::DestroyImmediate(hud->get_gameObject());
    EXPECT_EQ(counts(), before);
}
} // namespace
} // namespace GameTests
