// The shuttle mission screen on the UI harness, against the loopback game server: the seats and
// the launch check, the one-seat rule, the busy bays, the stepping chance label, the consumable's
// effects and completion time, the speed-ups and the bay purchase, the loaded shuttle's rewards and
// the redraw after loaded bays and shuttles, crew borrowing and a failed launch. Every path ends with the UI unlocked.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/ServerConfig.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/ShuttleScreenProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
namespace Path = Protocol::ShuttleRequest;
namespace Screen = Protocol::ShuttleScreen;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

// A crew member of the captain's with the Leadership core value.
Ref<OwnedCrew> Member(int32_t id, float leadership)
{
    const Ref<OwnedCrew> crew = New<OwnedCrew>();
    crew->id = id;
    crew->skills = New<Crew::SkillDictionary>();
    const Ref<SkillValue> entry = New<SkillValue>();
    entry->core = int32_t(leadership);
    crew->skills->set_Item(SkillUtil::ToString(Skill::Leadership), entry);
    crew->traits = New<ScriptRuntime::List<String>>();
    crew->symbol = String("crew" + std::to_string(id));
    return crew;
}

class ShuttlePanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        const Ref<ConfigFromServer> config = TestServerConfig();
        config->shuttle = New<ShuttleConfig>();
        config->shuttle->successSteepness = 10.0f;
        config->shuttle->successMidpoint = 0.5f;
        config->shuttle->speedupConstant = 60.0f; // a minute per unit
        if (!config->conflict)
            config->conflict = New<ConflictConfig>();
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->shuttleAdventures = New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->shuttleBays = 2;
        const Ref<Faction> faction = New<Faction>();
        faction->id = 3;
        captain->factions->Add(faction);
        MakePanel<ErrorPanel>("Error");
        canvas = MakeCanvas("canvas")->get_gameObject();
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        panel = nullptr;
        adventure = nullptr;
        shuttle = nullptr;
        canvas = nullptr;
        ItemScreensWorld::TearDown();
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<Text::LumitextUI>();
    }
    Ref<BuyButton> Buy(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = MakeRect(name, parent);
        object->AddComponent<ReravUveruv::UI::Image>();
        const Ref<BuyButton> buy = object->AddComponent<BuyButton>();
        buy->button = object->AddComponent<ReravUveruv::UI::Button>();
        return buy;
    }
    // An adventure of the faction with one shuttle of the given seats (each asking Leadership).
    Ref<Shuttle> AddShuttle(int32_t id, int32_t seats, const char* state = "Opened", int32_t seconds = 600)
    {
        if (!adventure)
        {
            adventure = New<ShuttleAdventure>();
            adventure->id = 2;
            adventure->factionId = 3;
            adventure->challenge = 100.0f;
            adventure->durationSeconds = 3600;
            adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
            captain->shuttleAdventures->Add(adventure);
        }
        std::string slots;
        for (int32_t i = 0; i < seats; ++i)
            slots += std::string(i ? "," : "") + R"({"skills":["Leadership"]})";
        const Ref<Shuttle> made = New<Shuttle>();
        Load(*made, "{\"id\":" + std::to_string(id) + R"(,"faction_id":3,"name":"Relief run","state":")" + state +
                        R"(","expires_in":)" + std::to_string(seconds) + R"(,"slots":[)" + slots + "]}");
        made->SetAdventure(adventure);
        adventure->shuttles->Add(made);
        return made;
    }
    // The screen with three seat widgets, on the canvas.
    Ref<ShuttlePanel> MakeScreen()
    {
        panel = MakePanel<ShuttlePanel>("Shuttle");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        const Ref<GameObject> seats = MakeRect("seats", root); // entering shows the panel's direct children
        for (const char* name : {"seat0", "seat1", "seat2"})
            panel->crewSlots.push_back(MakeRect(name, seats)->AddComponent<ShuttleCrewSlot>());
        panel->launchButton = Buy("launch", root);
        panel->speedUpButton = Buy("speedUp", root);
        panel->secondSpeedUpButton = Buy("speedUp2", root);
        panel->buyBayButton = MakeRect("buyBay", root)->AddComponent<ReravUveruv::UI::Button>();
        panel->timeLabel = Label("time", root);
        panel->chanceLabel = Label("chance", root);
        panel->freeBaysLabel = Label("freeBays", root);
        panel->activeBaysLabel = Label("activeBays", root);
        const Ref<GameObject> slider = MakeRect("slider", root);
        panel->chanceSlider = slider->AddComponent<AnimatedSlider>();
        panel->chanceSlider->slider = slider->AddComponent<ReravUveruv::UI::Slider>();
        panel->chanceSliderTransform = slider->get_transform();
        panel->chancePulse = MakeRect("pulse", root);
        panel->rewardBonusObject = MakeRect("rewardBonus", root);
        panel->rewardBonusGroup = panel->rewardBonusObject->AddComponent<ReravUveruv::CanvasGroup>();
        panel->notReadyNotice = MakeRect("notReady", root);
        panel->openGroup = MakeRect("open", root);
        panel->launchedGroup = MakeRect("launched", root);
        RunFrames(1);
        return panel;
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
        RunFrames(1);
    }
    bool LaunchInteractable() const { return panel->launchButton->button->get_interactable(); }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }
    Ref<ErrorPanel> Error() const { return UIMgr::get_Instance()->FindPanel<ErrorPanel>(); }

    Ref<GameObject> canvas;
    Ref<ShuttlePanel> panel;
    Ref<ShuttleAdventure> adventure;
    Ref<Shuttle> shuttle;
};

// [SECTION] Seats and the launch check
TEST_F(ShuttlePanelTest, SeatsBeyondTheSlotsStayHiddenAndCountForNeitherTheLaunchNorTheChance)
{
    shuttle = AddShuttle(7, 2);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    EXPECT_TRUE(panel->crewSlots[0]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->crewSlots[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->crewSlots[2]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->crewSlots[2]->slot) << "a widget beyond the slots gets no seat";
    EXPECT_FALSE(LaunchInteractable());
    EXPECT_TRUE(panel->notReadyNotice->get_activeSelf());

    panel->crewSlots[0]->SetCrew(Member(1, 60));
    EXPECT_FALSE(LaunchInteractable()) << "one seat of two";
    const int32_t oneSeat = panel->targetPercent;
    panel->crewSlots[2]->SetCrew(Member(3, 500));
    EXPECT_EQ(panel->targetPercent, oneSeat) << "the hidden widget adds nothing";
    EXPECT_FALSE(LaunchInteractable());
    panel->crewSlots[1]->SetCrew(Member(2, 60));
    EXPECT_TRUE(LaunchInteractable());
    EXPECT_FALSE(panel->notReadyNotice->get_activeSelf());
    EXPECT_GT(panel->targetPercent, oneSeat);
}

TEST_F(ShuttlePanelTest, ACrewMemberSitsInOneSeatAndIsReleasedOnExit)
{
    shuttle = AddShuttle(7, 2);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    const Ref<OwnedCrew> kell = Member(1, 60);
    panel->crewSlots[0]->SetCrew(kell);
    EXPECT_EQ(kell->get_ActiveStatus(), CrewActiveStatus::ChoosingShuttle);
    panel->crewSlots[1]->SetCrew(kell);
    EXPECT_FALSE(panel->crewSlots[0]->crew) << "the first seat is left";
    EXPECT_EQ(panel->crewSlots[1]->crew.Get(), static_cast<Crew*>(kell.Get()));
    EXPECT_EQ(kell->get_ActiveStatus(), CrewActiveStatus::ChoosingShuttle);

    panel->Close();
    RunFrames(1);
    EXPECT_FALSE(panel->crewSlots[1]->crew);
    EXPECT_EQ(kell->get_ActiveStatus(), CrewActiveStatus::Idle);
}

TEST_F(ShuttlePanelTest, LaunchingWithEveryBayBusyShowsTheNoticeAndSendsNothing)
{
    AddShuttle(5, 1, "InProgress", 600);
    AddShuttle(6, 1, "InProgress", 600);
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    Popup();
    panel->SetShuttle(shuttle);
    Enter();
    EXPECT_EQ(TextOf(panel->freeBaysLabel->get_gameObject()), "0/2");
    EXPECT_EQ(TextOf(panel->activeBaysLabel->get_gameObject()), "0/2");
    panel->crewSlots[0]->SetCrew(Member(1, 60));
    server.ClearCalls();
    panel->OnClick();
    RunFrames(2);
    EXPECT_TRUE(Popup()->get_Entered());
    EXPECT_EQ(CallsTo(Path::kStartPath), 0);
    EXPECT_TRUE(LaunchInteractable()) << "nothing was sent";
    Popup()->Close();

    // A bay comes free: the label follows in the next frame, and the launch goes out.
    (*adventure->shuttles)[0]->state = int32_t(ShuttleState::Complete);
    RunFrames(1);
    EXPECT_EQ(TextOf(panel->freeBaysLabel->get_gameObject()), "1/2");
    server.Route("POST", Path::kStartPath, {{200, GameServerDouble::PlainReply(""), {}}});
    panel->OnClick();
    EXPECT_FALSE(LaunchInteractable()) << "disabled while the launch is out";
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kStartPath) == 1 && LaunchInteractable(); }));
    EXPECT_EQ(FormOf(Path::kStartPath)[1].second, "1");
}

TEST_F(ShuttlePanelTest, AFailedLaunchShowsTheErrorAndTheSeatsKeepTheirCrew)
{
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    const Ref<OwnedCrew> kell = Member(1, 60);
    panel->crewSlots[0]->SetCrew(kell);
    server.Refuse("POST", Path::kStartPath, 500);
    panel->OnClick();
    ASSERT_TRUE(Await([&] { return Error()->get_Entered(); }));
    EXPECT_EQ(panel->crewSlots[0]->crew.Get(), static_cast<Crew*>(kell.Get()));
    EXPECT_FALSE(LaunchInteractable()) << "until the next launch check";
    panel->UpdateStartButton();
    EXPECT_TRUE(LaunchInteractable());
    Error()->Close();
}

// [SECTION] The chance label
TEST_F(ShuttlePanelTest, TheChanceLabelStepsOnePointPerHundredthAndNeverShows100)
{
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    EXPECT_EQ(TextOf(panel->chanceLabel->get_gameObject()), "0%");
    panel->targetPercent = 37;
    RunFrames(22); // 0.367 s
    EXPECT_LT(panel->displayedPercent, 37);
    EXPECT_GE(panel->displayedPercent, 35);
    RunFrames(2); // 0.4 s
    EXPECT_EQ(panel->displayedPercent, 37);
    EXPECT_EQ(TextOf(panel->chanceLabel->get_gameObject()), "37%");

    panel->targetPercent = 100;
    RunFrames(60);
    EXPECT_EQ(panel->displayedPercent, 99);
    EXPECT_EQ(TextOf(panel->chanceLabel->get_gameObject()), "99%");
}

// [SECTION] The consumable
TEST_F(ShuttlePanelTest, ANegativeChallengeModifierPlaysTheChanceBonusAndNoItemResetsTheEffects)
{
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    panel->crewSlots[0]->SetCrew(Member(1, 40));
    const int32_t without = panel->targetPercent;
    EXPECT_EQ(panel->get_ChanceBonusPlays(), 0);

    const Ref<Item> item = Hold(50, 1);
    item->challengeModifier = -50;
    panel->OnItemChanged(item);
    EXPECT_GT(panel->targetPercent, without);
    EXPECT_EQ(panel->get_ChanceBonusPlays(), 1) << "no seat value changed, the modifier alone";
    EXPECT_TRUE(panel->chancePulse->get_activeSelf());
    EXPECT_EQ(panel->crewSlots[0]->item, item);

    panel->OnItemChanged(nullptr);
    EXPECT_FALSE(panel->chancePulse->get_activeSelf());
    EXPECT_EQ(panel->get_ChanceBonusPlays(), 1);
    EXPECT_EQ(panel->targetPercent, without);
    EXPECT_FALSE(panel->crewSlots[0]->item);
}

TEST_F(ShuttlePanelTest, AnItemsRewardBonusOfOneOrMorePlaysTheRewardEffect)
{
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    const struct
    {
        const char* record;
        int plays;
    } rows[] = {{R"({"use_count":2})", 1}, {R"({"use_count":1})", 1}, {R"({"use_count":0})", 0}, {"{}", 0}};
    for (const auto& row : rows)
    {
        const Ref<Item> item = Hold(70, 1);
        Load(*item, row.record);
        const int before = panel->get_RewardBonusPlays();
        panel->OnItemChanged(item);
        RunFrames(3);
        EXPECT_EQ(panel->get_RewardBonusPlays() - before, row.plays) << row.record;
        EXPECT_EQ(panel->rewardBonusGroup->get_alpha() > 0.0f, row.plays > 0) << row.record << ": the bonus group fades in";
    }
}

TEST_F(ShuttlePanelTest, TheCompletionTimeTakesTheDurationModifierAndNeverGoesBelowZero)
{
    shuttle = AddShuttle(7, 1);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    EXPECT_EQ(TextOf(panel->timeLabel->get_gameObject()), "01:00:00");
    const struct
    {
        float modifier;
        const char* shown;
    } rows[] = {{-600, "00:50:00"}, {-5000, "00:00:00"}, {86400 + 61, "1.01:01:01"}, {0, "01:00:00"}};
    for (const auto& row : rows)
    {
        const Ref<Item> item = Hold(60, 1);
        item->timeBonus = row.modifier;
        panel->OnItemChanged(item);
        EXPECT_EQ(TextOf(panel->timeLabel->get_gameObject()), row.shown) << row.modifier;
    }
    EXPECT_EQ(panel->get_TimeEffectPlays(), 3) << "every modifier but 0";
}

// [SECTION] Finishing early and the bays
TEST_F(ShuttlePanelTest, TheSpeedUpsAndTheBayPurchaseGoThroughTheirRequests)
{
    shuttle = AddShuttle(7, 1, "InProgress", 600);
    MakeScreen();
    panel->SetShuttle(shuttle);
    Enter();
    EXPECT_TRUE(panel->launchedGroup->get_activeSelf());
    const Ref<PurchasePopupPanel> purchase =
        Screens::BuildPurchasePopupPanel(Screens::ScreenStyle()).root->GetComponent<PurchasePopupPanel>();
    RunFrames(1);
    payable = true;
    SetLanguageText(Protocol::ShuttleNotice::kSpeedupMessageKey, "Finish now?");
    SetLanguageText(Screen::kBuyBayMessageKey, "Another bay?");

    // An unwatched video unlocks and changes nothing.
    UIMgr::get_Instance()->set_IsUILocked(true);
    panel->HandleVideoResult(false);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(CallsTo(Path::kSpeedupWithAdPath), 0);

    // A watched one sends the video speed-up, closes, and a failure still unlocks.
    server.Refuse("POST", Path::kSpeedupWithAdPath, 500);
    UIMgr::get_Instance()->set_IsUILocked(true);
    panel->HandleVideoResult(true);
    EXPECT_FALSE(panel->get_Entered());
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kSpeedupWithAdPath) == 1 && !UIMgr::get_Instance()->get_IsUILocked(); }));
    Error()->Close();
    RunFrames(1);

    // The paid speed-up asks for the price, then sends.
    server.Route("POST", Path::kSpeedupPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Enter();
    panel->OnSpeedupPressed();
    RunFrames(1);
    ASSERT_TRUE(purchase->get_Entered());
    Click(purchase->confirmButton->get_gameObject());
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kSpeedupPath) == 1 && !UIMgr::get_Instance()->get_IsUILocked(); }));

    // A bay when one can be bought; the notice when none can.
    RunFrames(2);
    captain->shuttleBayPurchasable = true;
    captain->nextShuttleBayCost = Cost::Make(100, Currency::Veltrium);
    server.Route("POST", Path::kPurchaseBayPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Enter();
    panel->OnShuttlePurchaseClick();
    RunFrames(1);
    ASSERT_TRUE(purchase->get_Entered());
    Click(purchase->confirmButton->get_gameObject());
    ASSERT_TRUE(Await([&] { return CallsTo(Path::kPurchaseBayPath) == 1 && !UIMgr::get_Instance()->get_IsUILocked(); }));
    RunFrames(2);
    captain->shuttleBayPurchasable = false;
    Popup();
    panel->OnShuttlePurchaseClick();
    RunFrames(1);
    EXPECT_TRUE(Popup()->get_Entered());
    EXPECT_EQ(CallsTo(Path::kPurchaseBayPath), 1);
    Popup()->Close();
}

// [SECTION] Loaded changes
TEST_F(ShuttlePanelTest, TheLoadedShuttleFillsThePanelAndLoadedBaysAndShuttlesRedrawTheActiveBaysWhileEntered)
{
    captain->id = 100;
    captain->AfterLoad(); // filed with the server objects, as the sign-in's load files it
    AddShuttle(5, 1, "InProgress", 600);
    shuttle = AddShuttle(7, 1);
    Load(*shuttle, R"({"rewards":[{"type":"Equipment","symbol":"visor","name":"Visor","rarity":3,"quantity":2},)"
                   R"({"type":"Equipment","symbol":"gloves","name":"Gloves","rarity":1,"quantity":1}]})");
    MakeScreen();
    panel->rewardView =
        Screens::BuildRewardRow(Screens::ScreenStyle(), Screens::TileRefs::Full, panel->get_gameObject()).root->GetComponent<RewardScrollView>();
    panel->SetShuttle(shuttle);
    Enter();
    std::vector<std::string> tiles;
    for (int32_t i = 0; i < panel->rewardView->content->get_childCount(); ++i)
        if (const auto reward = ReravUveruv::As<Reward>(panel->rewardView->content->GetChild(i)->GetComponent<ItemDisplay>()->get_content().Get()))
            tiles.push_back(reward->name.ToUTF8());
    EXPECT_EQ(tiles, (std::vector<std::string>{"Visor", "Gloves"})) << "a tile for each of the shuttle's rewards";
    EXPECT_EQ(TextOf(panel->activeBaysLabel->get_gameObject()), "1/2");
    const auto answer = [&](int32_t bays, const char* state) {
        server.Route("GET", Path::kUpdatePath,
                     {{200, std::string(R"({"action":"update","character":{"id":100,"shuttle_bays":)") + std::to_string(bays) +
                                R"(},"shuttle":{"id":5,"state":")" + state + "\"}}",
                       {}}});
        server.ClearCalls();
        ShuttleMessages::Update(5, {}, {});
        return Await([&] { return CallsTo(Path::kUpdatePath) == 1 && (*adventure->shuttles)[0]->state != int32_t(ShuttleState::InProgress); });
    };

    // One answer brings a third bay and the other shuttle back: the label shows both once applied.
    ASSERT_TRUE(answer(3, "Complete"));
    RunFrames(1);
    EXPECT_EQ(captain->shuttleBays, 3);
    EXPECT_EQ(TextOf(panel->activeBaysLabel->get_gameObject()), "3/3");

    // Left, the panel no longer follows the captain.
    panel->Close();
    RunFrames(1);
    (*adventure->shuttles)[0]->state = int32_t(ShuttleState::InProgress);
    ASSERT_TRUE(answer(4, "Complete"));
    RunFrames(1);
    EXPECT_EQ(captain->shuttleBays, 4);
    EXPECT_EQ(TextOf(panel->activeBaysLabel->get_gameObject()), "3/3");
}

// [SECTION] Crew borrowing
TEST_F(ShuttlePanelTest, BorrowingNeedsTheFlagAnOpenShuttleAndASquadMemberWhoIsNotItsLeader)
{
    shuttle = AddShuttle(7, 1);
    shuttle->eventOverride = New<ShuttleOverride>();
    MakeScreen();
    panel->shuttle = shuttle;
    account->squadron = New<FleetInfo>();
    account->squadron->id = 9;
    account->squadron->rank = String(Protocol::Fleets::kMemberRank);
    struct Row
    {
        bool flag;
        ShuttleState state;
        int64_t squad;
        const char* rank;
        bool allowed;
    };
    const Row rows[] = {
        {true, ShuttleState::Opened, 9, Protocol::Fleets::kMemberRank, true},
        {false, ShuttleState::Opened, 9, Protocol::Fleets::kMemberRank, false},
        {true, ShuttleState::InProgress, 9, Protocol::Fleets::kMemberRank, false},
        {true, ShuttleState::Opened, 0, Protocol::Fleets::kMemberRank, false},
        {true, ShuttleState::Opened, 9, Protocol::Fleets::kLeaderRank, false},
    };
    for (const Row& row : rows)
    {
        shuttle->eventOverride->auxFlag = row.flag;
        shuttle->state = int32_t(row.state);
        account->squadron->id = row.squad;
        account->squadron->rank = String(row.rank);
        EXPECT_EQ(panel->AllowCrewBorrowing(), row.allowed) << int32_t(row.state) << " " << row.rank;
    }

    // A failed request shows the error; the seats keep no extra crew.
    shuttle->eventOverride->auxFlag = true;
    shuttle->state = int32_t(ShuttleState::Opened);
    account->squadron->id = 9;
    account->squadron->rank = String(Protocol::Fleets::kMemberRank);
    server.Refuse("GET", Protocol::CrewRequest::kBorrowablePath, 500);
    Enter();
    panel->SetShuttle(shuttle);
    ASSERT_TRUE(Await([&] { return Error()->get_Entered(); }));
    EXPECT_EQ(CallsTo(Protocol::CrewRequest::kBorrowablePath), 1);
    for (const Ref<ShuttleCrewSlot>& seat : panel->crewSlots)
        EXPECT_TRUE(seat->extraCrew.empty());
    Error()->Close();

    // The answer's crew, less any already borrowed, becomes every seat's extra crew.
    server.Refuse("GET", Protocol::CrewRequest::kBorrowablePath, 0);
    server.Route("GET", Protocol::CrewRequest::kBorrowablePath,
                 {{200, GameServerDouble::PlainReply(std::string("\"") + Protocol::CrewRequest::kBorrowableCrew + R"(":[{"id":501},{"id":502}])"), {}}});
    panel->SetShuttle(shuttle);
    ASSERT_TRUE(Await([&] { return !panel->crewSlots.empty() && panel->crewSlots[0]->extraCrew.size() == 2; }));
    EXPECT_EQ(CallsTo(Protocol::CrewRequest::kBorrowablePath), 2);
    for (const Ref<ShuttleCrewSlot>& seat : panel->crewSlots)
    {
        ASSERT_EQ(seat->extraCrew.size(), 2u);
        EXPECT_EQ(seat->extraCrew[0]->id, 501);
        EXPECT_EQ(seat->extraCrew[1]->id, 502);
    }
    EXPECT_FALSE(Error()->get_Entered());

    // A leader is never asked for.
    account->squadron->rank = String(Protocol::Fleets::kLeaderRank);
    panel->SetShuttle(shuttle);
    RunFrames(5);
    EXPECT_EQ(CallsTo(Protocol::CrewRequest::kBorrowablePath), 2);
}
} // namespace
} // namespace GameTests
