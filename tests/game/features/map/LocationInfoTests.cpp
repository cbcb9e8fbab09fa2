// The HUD's location box and the map overlay's voyage and store buttons on the UI harness: the place
// name through travels, the views, the level gates of the scan and shuttle buttons, the shuttle
// timer on the notification service's one-second tick, and the voyage screen each voyage state opens.
#include "tests/Shared/game/kit/ui/StoreFrontKit.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/Scanning.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StorePanels.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::CanvasGroup;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class LocationInfoTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        ClearCustomEvents();
        captain = FileAccount()->character;
        PutOnTheMap("alpha", 0, 0, "alpha_one");
        captain->navMap->FindPlace(String("alpha_one"))->name = String("Alpha One");
        captain->location = ScriptRuntime::New<Location>();
        captain->location->system = String("alpha");
        captain->location->place = String("alpha_one");
        captain->shuttleAdventures = ScriptRuntime::New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
        SetLanguageText(LocationInfoPanel::kTravellingKey, "Travelling");
        SetLanguageText(Protocol::Hud::kFeatureLockedTitleKey, "Locked");
        SetLanguageText(LocationInfoPanel::kScanLockedKey, "Scan at {0}");
        SetLanguageText(LocationInfoPanel::kShuttlesLockedKey, "Shuttles at {0}");
        error = MakePanel<ErrorPanel>("Error");
        RunFrames(1);
    }
    void TearDown() override
    {
        box = nullptr;
        highlight = nullptr;
        error = nullptr;
        captain = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<CanvasGroup> Group(const char* name) { return MakeRect(name)->AddComponent<CanvasGroup>(); }
    Ref<ReravUveruv::UI::Button> ButtonNamed(const char* name) { return MakeRect(name)->AddComponent<ReravUveruv::UI::Button>(); }
    // The box with every part, set up as the HUD does on its start.
    void MakeBox()
    {
        box = MakeRect("Location")->AddComponent<LocationInfoPanel>();
        box->placeName = MakeRect("Place")->AddComponent<Text::LumitextUI>();
        box->shuttleTimerText = MakeRect("Time")->AddComponent<Text::LumitextUI>();
        box->planetsList = Group("Planets");
        box->planetsContent = Group("PlanetsContent");
        box->scanContent = Group("ScanContent");
        box->scanView = Group("ScanView");
        box->shuttleTimer = Group("Timer");
        box->scanButtons = box->scanView->get_gameObject()->AddComponent<ScanButtonPanel>();
        box->scanButtons->videoExtra = MakeRect("VideoExtra");
        box->planetsButton = ButtonNamed("PlanetsButton");
        box->scanButton = ButtonNamed("ScanButton");
        box->shuttleButton = ButtonNamed("ShuttleButton");
        const Ref<GameObject> marker = MakeRect("Highlight");
        highlight = marker->AddComponent<TutorialHighlight>();
        highlight->canvasGroup = marker->AddComponent<ReravUveruv::CanvasGroup>();
        highlight->get_transform()->SetParent(box->scanButton->get_transform(), false);
        box->shuttleBadge = MakeRect("Badge")->AddComponent<NotificationIcon>();
        box->Setup();
        RunFrames(1);
    }
    std::string Place() const { return box->placeName->get_text().ToUTF8(); }
    static bool Shown(const Ref<CanvasGroup>& group) { return group->get_alpha() == 1.0f; }
    Ref<Shuttle> AddShuttle(int32_t id, int32_t state, float returnsIn)
    {
        const Ref<ShuttleAdventure> adventure = ScriptRuntime::New<ShuttleAdventure>();
        adventure->shuttles = ScriptRuntime::New<ScriptRuntime::List<Ref<Shuttle>>>();
        const Ref<Shuttle> shuttle = ScriptRuntime::New<Shuttle>();
        shuttle->id = id;
        shuttle->state = state;
        shuttle->returnsAt = Timestamp::FromOffset(returnsIn);
        adventure->shuttles->Add(shuttle);
        captain->shuttleAdventures->Add(adventure);
        return shuttle;
    }

    Ref<Character> captain;
    Ref<ErrorPanel> error;
    Ref<LocationInfoPanel> box;
    Ref<TutorialHighlight> highlight;
};

TEST_F(LocationInfoTest, TheBoxNamesThePlaceShowsThePlanetsAndFollowsTheCaptainsTravels)
{
    MakeBox();
    EXPECT_EQ(Place(), "Alpha One");
    EXPECT_TRUE(Shown(box->planetsList));
    EXPECT_TRUE(Shown(box->planetsContent));
    EXPECT_FALSE(Shown(box->scanView));
    EXPECT_FALSE(Shown(box->scanContent));
    EXPECT_FALSE(Shown(box->shuttleTimer));

    captain->DestinationChanged();
    EXPECT_EQ(Place(), "Travelling");
    EXPECT_FALSE(Shown(box->planetsList));
    PutOnTheMap("beta", 9, 9, "beta_one");
    captain->navMap->FindPlace(String("beta_one"))->name = String("Beta One");
    captain->location->place = String("beta_one");
    captain->LocationChanged();
    EXPECT_EQ(Place(), "Beta One");
    EXPECT_TRUE(Shown(box->planetsList));
    box->OnTravelBegin();
    box->OnDestinationReached();
    EXPECT_EQ(Place(), "Beta One") << "the HUD's arrival redraws the box";
    EXPECT_TRUE(Shown(box->planetsList));

    // Cleaned up: the captain's events reach it no more.
    box->CleanUp();
    captain->DestinationChanged();
    EXPECT_EQ(Place(), "Beta One");
}

TEST_F(LocationInfoTest, TheScanAndShuttleButtonsOpenOnlyAtTheirUnlockLevels)
{
    AddUnlockFeature(LocationInfoPanel::kScanFeature, 5);
    AddUnlockFeature(LocationInfoPanel::kShuttlesFeature, 8);
    const Ref<ShuttleBayPanel> bay = MakePanel<ShuttleBayPanel>("ShuttleBay");
    captain->level = 4;
    MakeBox();
    struct Case
    {
        Ref<ReravUveruv::UI::Button> LocationInfoPanel::*button;
        const char* message;
    } const cases[] = {{&LocationInfoPanel::scanButton, "Scan at 5"}, {&LocationInfoPanel::shuttleButton, "Shuttles at 8"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Click(((*box).*c.button)->get_gameObject());
        RunFrames(1);
        ASSERT_TRUE(error->get_Entered());
        EXPECT_EQ(error->title.ToUTF8(), "Locked");
        EXPECT_EQ(error->message.ToUTF8(), c.message);
        error->Close();
        RunFrames(1);
    }
    EXPECT_FALSE(Shown(box->scanView));
    EXPECT_FALSE(bay->get_Entered());
    EXPECT_TRUE(PendingCustomEventsBesidesPanels().empty());

    captain->level = 8;
    box->scanButtons->videoExtra->SetActive(true);
    highlight->Show(); // as a tutorial step shows it
    ASSERT_EQ(highlight->canvasGroup->get_alpha(), 1.0f);
    Click(box->scanButton->get_gameObject());
    EXPECT_TRUE(Shown(box->scanView));
    EXPECT_TRUE(Shown(box->scanContent));
    EXPECT_FALSE(Shown(box->planetsList));
    EXPECT_EQ(highlight->canvasGroup->get_alpha(), 0.0f) << "the scan button's highlight hidden";
    EXPECT_FALSE(box->scanButtons->videoExtra->get_activeSelf()) << "the scan view's video button follows the scan channel";
    box->scanButtons->onScanSent();
    EXPECT_TRUE(Shown(box->planetsList)) << "a scan sent returns to the planets";
    EXPECT_FALSE(Shown(box->scanView));
    box->ShowScan();
    box->HideScan();
    EXPECT_TRUE(Shown(box->planetsList));
    EXPECT_FALSE(Shown(box->scanContent));

    Click(box->shuttleButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(bay->get_Entered());
    ASSERT_EQ(PendingCustomEventsBesidesPanels().size(), 1u);
    EXPECT_EQ(PendingCustomEventsBesidesPanels()[0].name, LocationInfoPanel::kShuttleEventName);
    EXPECT_EQ(PendingCustomEventsBesidesPanels()[0].category, LocationInfoPanel::kShuttleEventCategory);
    Click(box->shuttleButton->get_gameObject());
    RunFrames(1);
    EXPECT_FALSE(bay->get_Entered()) << "toggled shut";
}

TEST_F(LocationInfoTest, TheShuttleTimerTicksEverySecondOnlyWhileNoneIsCompletedAndOneIsRunning)
{
    MakeBox();
    EXPECT_FALSE(box->get_TimerRunning()) << "nothing running";
    const Ref<Shuttle> running = AddShuttle(3, 1, 125.5f);
    AddShuttle(4, 1, 400.0f);
    captain->ShuttlesChanged();
    ASSERT_TRUE(box->get_TimerRunning());
    EXPECT_TRUE(Shown(box->shuttleTimer));
    EXPECT_EQ(box->shuttleTimerText->get_text().ToUTF8(), "2:05") << "the soonest of the two, at once";
    EXPECT_EQ(box->shuttleBadge->get_Count(), 0);
    EXPECT_EQ(Notification::EverySecondCount(), 1u);
    captain->ItemsChanged();
    EXPECT_EQ(Notification::EverySecondCount(), 1u) << "a running timer is not subscribed twice";
    RunFrames(45);
    EXPECT_EQ(box->shuttleTimerText->get_text().ToUTF8(), "2:05") << "no tick within the second";
    RunFrames(25);
    EXPECT_EQ(box->shuttleTimerText->get_text().ToUTF8(), "2:04");

    // One comes back: the badge counts it and the timer stops.
    running->state = 2;
    captain->ShuttlesChanged();
    EXPECT_FALSE(box->get_TimerRunning());
    EXPECT_FALSE(Shown(box->shuttleTimer));
    EXPECT_EQ(box->shuttleBadge->get_Count(), 1);
    EXPECT_EQ(Notification::EverySecondCount(), 0u);

    // Running again, then the box goes: the tick no longer holds it.
    running->state = 1;
    captain->ShuttlesChanged();
    ASSERT_TRUE(box->get_TimerRunning());
    GameObject::DestroyImmediate(box->get_gameObject());
    EXPECT_EQ(Notification::EverySecondCount(), 0u);
    RunFrames(70);
}

// [SECTION] The overlay's voyage and store buttons

class OverlayButtonsTest : public LocationInfoTest
{
protected:
    void SetUp() override
    {
        LocationInfoTest::SetUp();
        config = std::make_unique<GameServerConfig>("http://game.test"); // the voyage refresh's server
        ScriptedTransport::Get().Clear();
        FileAccount()->npeComplete = true;
        captain->voyages = ScriptRuntime::New<ScriptRuntime::List<Ref<Voyage>>>();
        overlay = MakePanel<SectorMapUIPanel>("Overlay");
        overlay->voyageButton = ButtonNamed("Voyage");
        overlay->storeButton = ButtonNamed("Store");
        SetLanguageText(SectorMapUIPanel::kVoyagesLockedKey, "Voyages at {0}");
        RunFrames(1);
    }
    void TearDown() override
    {
        overlay = nullptr;
        VoyageService::Reset();
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        LocationInfoTest::TearDown();
    }
    Ref<Voyage> NewVoyage(int32_t id, Voyage::State state)
    {
        const Ref<Voyage> voyage = ScriptRuntime::New<Voyage>();
        voyage->id = id;
        voyage->state = state;
        return voyage;
    }
    Ref<SectorMapUIPanel> overlay;
    std::unique_ptr<GameServerConfig> config;
};

TEST_F(OverlayButtonsTest, TheVoyageButtonOpensTheScreenThatFitsTheVoyageAtItsUnlockLevel)
{
    AddUnlockFeature(SectorMapUIPanel::kVoyagesFeature, 6);
    const Ref<VoyageDetailsPanel> details = MakePanel<VoyageDetailsPanel>("Details");
    const Ref<VoyageSummaryPanel> summary = MakePanel<VoyageSummaryPanel>("Summary");
    const Ref<VoyageSelectPanel> select = MakePanel<VoyageSelectPanel>("Select");
    // The start screen opens only with a voyage on offer and a ship.
    captain->voyageDescriptions = ScriptRuntime::New<ScriptRuntime::List<Ref<VoyageDescription>>>();
    captain->voyageDescriptions->Add(ScriptRuntime::New<VoyageDescription>());
    captain->ships->Add(ScriptRuntime::New<Ship>());
    captain->level = 5;
    overlay->Open();
    RunFrames(1);
    Click(overlay->voyageButton->get_gameObject());
    RunFrames(1);
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->message.ToUTF8(), "Voyages at 6");
    EXPECT_FALSE(select->get_Entered());
    error->Close();
    captain->level = 6;

    struct Case
    {
        const char* name;
        std::vector<Voyage::State> states; // the captain's voyages in order
        UIPanel* expected;
    } const cases[] = {{"none", {}, select.Get()},
                       {"not live", {Voyage::State::None}, select.Get()},
                       {"active", {Voyage::State::Started}, details.Get()},
                       {"failed: active and completed", {Voyage::State::Started, Voyage::State::Failed}, details.Get()},
                       {"completed", {Voyage::State::Completed, Voyage::State::Started}, summary.Get()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        captain->voyages->Clear();
        for (const Voyage::State state : c.states)
            captain->voyages->Add(NewVoyage(21, state));
        Click(overlay->voyageButton->get_gameObject());
        RunFrames(1);
        for (const Ref<UIPanel>& panel : {Ref<UIPanel>(details), Ref<UIPanel>(summary), Ref<UIPanel>(select)})
            EXPECT_EQ(panel->get_Entered(), panel.Get() == c.expected) << panel->get_gameObject()->get_name().ToUTF8();
        UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
        UIMgr::get_Instance()->ClosePanel<VoyageSummaryPanel>();
        UIMgr::get_Instance()->ClosePanel<VoyageSelectPanel>();
        RunFrames(1);
    }
}

TEST_F(OverlayButtonsTest, AnActiveVoyageIsRefreshedBeforeTheButtonIsSetAndTheStoreButtonEntersTheMapsLayout)
{
    const Ref<StoreFront> store = MakePanel<StoreFront>("Store");
    captain->voyages->Add(NewVoyage(21, Voyage::State::Started));
    const size_t sent = ScriptedTransport::Get().Count();
    overlay->Open();
    RunFrames(1);
    ASSERT_EQ(ScriptedTransport::Get().Count(), sent + 1);
    const ScriptedTransport::Request& refresh = ScriptedTransport::Get().At(sent);
    EXPECT_NE(refresh.url.find(Protocol::VoyageRequest::kRefreshPath), std::string::npos);
    EXPECT_NE(refresh.body.find(std::string(Protocol::VoyageRequest::kVoyageIdKey) + "=21"), std::string::npos);
    // This overlay has no button look: each setting of its state warns once.
    const auto looks = [] {
        int count = 0;
        while (UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, SectorMapUIPanel::kNoVoyageLook))
            ++count;
        return count;
    };
    EXPECT_EQ(looks(), 0) << "the button waits for the refresh";
    ScriptedTransport::Get().Reply(sent, 500, "{}");
    RunFrames(1);
    EXPECT_EQ(looks(), 1) << "answered, even as a failure";
    overlay->SetAndRefreshVoyageButton();
    EXPECT_EQ(looks(), 1) << "at once, and again on the refresh's answer";
    ScriptedTransport::Get().Reply(sent + 1, 200, "{}");
    RunFrames(1);
    EXPECT_EQ(looks(), 1);

    EnterStoreFrontOn(store, kOtherStoreLayout);
    RunFrames(1);
    Click(overlay->storeButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(StoreFrontBuiltOn(store), SectorMapUIPanel::kStoreLayout) << "the store front showing another layout is rebuilt";

    // Left and entered again: one listener each time, not one more per opening.
    store->Close();
    overlay->Close();
    RunFrames(1);
    overlay->Open();
    RunFrames(1);
    EXPECT_EQ(overlay->storeButton->get_onClick()->GetCallCount(), 1);
}
}
}
