// The shuttle bay on the UI harness, against the loopback game server: the faction refresh, the
// order of shuttles and factions, the saved event faction order (and a damaged saved text), the
// rows of the list, a mission row whose offer runs out, and the header. Every path ends with the
// UI unlocked.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/ShuttleScreenProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/factions/FactionStore.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::PlayerPrefs;
using ScriptRuntime::New;
namespace Screen = Protocol::ShuttleScreen;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

class ShuttleBayTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        account->npeComplete = true;
        captain->level = 10;
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->shuttleAdventures = New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
        captain->shuttleBays = 2;
        PlayerPrefs::DeleteKey(String(Screen::kOrderEventKey));
        PlayerPrefs::DeleteKey(String(Screen::kOrderKey));
        ShuttleBayPanel::ShuffleSeed() = 5;
        MakePanel<ErrorPanel>("Error");
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        ShuttleBayPanel::ShuffleSeed() = 0;
        PlayerPrefs::DeleteKey(String(Screen::kOrderEventKey));
        PlayerPrefs::DeleteKey(String(Screen::kOrderKey));
        bay = nullptr;
        ItemScreensWorld::TearDown();
    }
    // A faction with its rewards loaded (no refresh needed) and its own token archetype.
    Ref<Faction> AddFaction(int32_t id)
    {
        const Ref<Faction> faction = New<Faction>();
        faction->id = id;
        faction->shuttleTokenArchetypeId = 500 + id;
        faction->shuttleRewards = ScriptRuntime::NewArray<Ref<Reward>>(0);
        captain->factions->Add(faction);
        return faction;
    }
    Ref<Shuttle> AddShuttle(int32_t id, const char* state, int32_t seconds = 600)
    {
        const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
        adventure->id = 100 + id;
        adventure->factionId = 1;
        adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
        const Ref<Shuttle> shuttle = New<Shuttle>();
        Load(*shuttle, "{\"id\":" + std::to_string(id) + R"(,"faction_id":1,"state":")" + state + R"(","expires_in":)" +
                           std::to_string(seconds) + "}");
        shuttle->SetAdventure(adventure);
        adventure->shuttles->Add(shuttle);
        captain->shuttleAdventures->Add(adventure);
        return shuttle;
    }
    // A running shuttle event of the instance with overrides for the factions' tokens and the
    // number of goals in its phase.
    Ref<GameEvent> AddEvent(int32_t instance, std::initializer_list<int32_t> factionIds, int32_t goals = 1)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        event->id = 40;
        const Ref<Phase> phase = AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
        std::string overrides;
        for (int32_t id : factionIds)
            overrides += (overrides.empty() ? "" : ",") + std::string(R"({"token":)") + std::to_string(500 + id) + "}";
        Load(*event, std::string(R"({"content":{"content_type":"ShuttleKind","shuttle_overrides":[)") + overrides + "]}}");
        event->instanceId = instance;
        phase->goals = New<GoalList>();
        for (int32_t i = 0; i < goals; ++i)
            phase->goals->Add(New<PhaseGoal>());
        captain->events->Clear();
        captain->events->Add(event);
        return event;
    }
    void HoldToken(int32_t factionId) { Hold(500 + factionId, 1); }
    Ref<ShuttleBayPanel> MakeBay()
    {
        bay = MakePanel<ShuttleBayPanel>("ShuttleBay");
        RunFrames(1);
        return bay;
    }
    std::vector<int32_t> FactionOrder() const
    {
        std::vector<int32_t> ids;
        for (const Ref<Faction>& faction : bay->factions)
            ids.push_back(faction->id);
        return ids;
    }
    std::vector<int32_t> ShuttleOrder() const
    {
        std::vector<int32_t> ids;
        for (const Ref<Shuttle>& shuttle : bay->shuttles)
            ids.push_back(shuttle->id);
        return ids;
    }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }

    Ref<ShuttleBayPanel> bay;
};

// [SECTION] Refresh
TEST_F(ShuttleBayTest, AFirstFactionWithoutRewardsIsRefreshedFirstAndAFailureKeepsTheList)
{
    AddFaction(1);
    AddShuttle(7, "Opened");
    MakeBay();
    bay->DoUpdateShuttleAndFactionDisplay();
    ASSERT_EQ(bay->get_Count(), 2);

    (*captain->factions)[0]->shuttleRewards = nullptr;
    AddShuttle(8, "Opened");
    server.Refuse("GET", Protocol::Captain::kRefreshAllFactionsPath, 500);
    bay->UpdateShuttleAndFactionDisplay();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(Await([&] { return UIMgr::get_Instance()->FindPanel<ErrorPanel>()->get_Entered(); }));
    EXPECT_EQ(CallsTo(Protocol::Captain::kRefreshAllFactionsPath), 1);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(bay->get_Count(), 2) << "the list stays as it was";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
}

// [SECTION] Order
TEST_F(ShuttleBayTest, ShuttlesGoByStateAndTokenHoldersAndEventFactionsLead)
{
    AddShuttle(1, "Opened");
    AddShuttle(2, "InProgress");
    AddShuttle(3, "Complete");
    AddShuttle(4, "Opened");
    for (int32_t id : {1, 2, 3, 4, 5})
        AddFaction(id);
    HoldToken(2);
    HoldToken(4);
    MakeBay();
    bay->SortFactionsAndShuttles();
    EXPECT_EQ(ShuttleOrder(), (std::vector<int32_t>{3, 2, 1, 4}));
    EXPECT_EQ(FactionOrder(), (std::vector<int32_t>{4, 2, 1, 3, 5})) << "holders first, the later one first";
    EXPECT_TRUE(bay->eventFactions.empty());

    AddEvent(900, {5, 1});
    bay->SortFactionsAndShuttles();
    ASSERT_EQ(bay->eventFactions.size(), 2u);
    const std::vector<int32_t> order = FactionOrder();
    EXPECT_EQ(order[0], bay->eventFactions[0]->id);
    EXPECT_EQ(order[1], bay->eventFactions[1]->id);
    EXPECT_EQ((std::vector<int32_t>(order.begin() + 2, order.end())), (std::vector<int32_t>{4, 2, 3}));
}

TEST_F(ShuttleBayTest, TheEventOrderIsSavedPerInstanceAndKeptOnTheNextVisit)
{
    for (int32_t id : {1, 2, 3})
        AddFaction(id);
    AddEvent(900, {1, 2, 3});
    MakeBay();
    bay->SortFactionsAndShuttles();
    ASSERT_TRUE(PlayerPrefs::HasKey(String(Screen::kOrderEventKey)));
    EXPECT_EQ(PlayerPrefs::GetString(String(Screen::kOrderEventKey)).ToUTF8(), "900");
    const std::string saved = PlayerPrefs::GetString(String(Screen::kOrderKey)).ToUTF8();
    std::string shown;
    for (const Ref<Faction>& faction : bay->eventFactions)
        shown += (shown.empty() ? "" : ",") + std::to_string(faction->id);
    EXPECT_EQ(shown, saved) << "the saved text is the ids joined by commas";

    // The next visit keeps it, even with the random order asked for, on a new panel too.
    account->environment->shuffleEventItems = true;
    ShuttleBayPanel::ShuffleSeed() = 77;
    bay->SortFactionsAndShuttles();
    EXPECT_EQ(PlayerPrefs::GetString(String(Screen::kOrderKey)).ToUTF8(), saved);
    const Ref<ShuttleBayPanel> second = MakePanel<ShuttleBayPanel>("SecondBay");
    second->SortFactionsAndShuttles();
    ASSERT_EQ(second->eventFactions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(second->eventFactions[i]->id, bay->eventFactions[i]->id);

    // A new instance makes and saves a new order.
    PlayerPrefs::SetString(String(Screen::kOrderKey), String("3,2,1"));
    AddEvent(901, {1, 2, 3});
    bay->SortFactionsAndShuttles();
    EXPECT_EQ(PlayerPrefs::GetString(String(Screen::kOrderEventKey)).ToUTF8(), "901");
    shown.clear();
    for (const Ref<Faction>& faction : bay->eventFactions)
        shown += (shown.empty() ? "" : ",") + std::to_string(faction->id);
    EXPECT_EQ(shown, PlayerPrefs::GetString(String(Screen::kOrderKey)).ToUTF8());
}

TEST_F(ShuttleBayTest, ADamagedSavedOrderSkipsTheBadPiecesAndKeepsTheRest)
{
    const std::vector<int32_t> known = {1, 2, 3};
    const struct
    {
        const char* text;
        std::vector<int32_t> ids;
    } rows[] = {
        {"3,1,2", {3, 1, 2}},
        {"3,x,1", {3, 1}},
        {",,2,", {2}},
        {"99,2,-1,2147483648,1", {2, 1}},
        {"", {}},
        {" 1,2 ", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShuttleBayPanel::ParseSavedOrder(row.text, known), row.ids) << row.text;

    for (int32_t id : {1, 2, 3})
        AddFaction(id);
    AddEvent(900, {1, 2, 3});
    PlayerPrefs::SetString(String(Screen::kOrderEventKey), String("900"));
    PlayerPrefs::SetString(String(Screen::kOrderKey), String("2,junk,,1"));
    MakeBay();
    bay->SortFactionsAndShuttles();
    ASSERT_EQ(bay->eventFactions.size(), 3u);
    EXPECT_EQ(bay->eventFactions[0]->id, 3) << "a faction the text misses goes first";
    EXPECT_EQ(bay->eventFactions[1]->id, 2);
    EXPECT_EQ(bay->eventFactions[2]->id, 1);
}

// [SECTION] Rows
TEST_F(ShuttleBayTest, TheListIsShuttlesThenFactionsAndAVotingRowOnlyForSeveralGoals)
{
    AddShuttle(1, "Opened");
    AddShuttle(2, "Complete");
    AddFaction(1);
    AddFaction(2);
    MakeBay();
    bay->votingRowPrefab = MakeRect("voting");
    bay->shuttleRowPrefab = MakeRect("shuttleRow");
    bay->DoUpdateShuttleAndFactionDisplay();
    EXPECT_EQ(bay->get_Count(), 4);
    EXPECT_EQ(bay->PrefabAt(0), bay->shuttleRowPrefab);
    EXPECT_EQ(bay->PrefabAt(1), bay->shuttleRowPrefab);
    EXPECT_FALSE(bay->PrefabAt(2)) << "faction rows use the list's default";

    AddEvent(900, {1}, 1);
    bay->DoUpdateShuttleAndFactionDisplay();
    EXPECT_EQ(bay->get_Count(), 4) << "one goal: no voting row";
    EXPECT_EQ(bay->PrefabAt(0), bay->shuttleRowPrefab);

    AddEvent(900, {1}, 2);
    bay->DoUpdateShuttleAndFactionDisplay();
    EXPECT_EQ(bay->get_Count(), 5);
    EXPECT_EQ(bay->PrefabAt(0), bay->votingRowPrefab);
    EXPECT_EQ(bay->PrefabAt(1), bay->shuttleRowPrefab);
    EXPECT_EQ(bay->PrefabAt(2), bay->shuttleRowPrefab);
    EXPECT_FALSE(bay->PrefabAt(3));
}

TEST_F(ShuttleBayTest, TheVotingRowTakesEachEventFactionsGoalAndTheFactionRowsTheirFaction)
{
    for (int32_t id : {1, 2, 3})
        AddFaction(id)->name = String("Faction " + std::to_string(id));
    const Ref<GameEvent> event = AddEvent(900, {1, 2}, 3);
    (*event->CurrentPhase()->goals)[0]->factionId = 2;
    (*event->CurrentPhase()->goals)[1]->factionId = 1;
    (*event->CurrentPhase()->goals)[2]->factionId = 9; // no such faction: no entry takes it
    MakeBay();
    bay->listContent = MakeRect("content", bay->get_gameObject())->get_transform();
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    ASSERT_EQ(bay->eventFactions.size(), 2u);

    const Ref<GameObject> votingRow = MakeRect("votingRow", bay->listContent->get_gameObject());
    const Ref<FactionVotingListItem> voting = votingRow->AddComponent<FactionVotingListItem>();
    voting->progressPoller = MakeRect("poller", votingRow)->AddComponent<EventGoalProgressPoller>();
    for (int i = 0; i < 3; ++i)
        voting->factionEntries.push_back({MakeRect("entry", votingRow)->AddComponent<Text::LumitextUI>(), nullptr});
    bay->SetItem(votingRow, 0);
    EXPECT_EQ(voting->factionEntries[0].name->get_text().ToUTF8(), bay->eventFactions[0]->name.ToUTF8()) << "the event factions' order";
    EXPECT_EQ(voting->factionEntries[1].name->get_text().ToUTF8(), bay->eventFactions[1]->name.ToUTF8());
    EXPECT_TRUE(voting->factionEntries[2].name->get_text().IsEmpty()) << "two event factions, two goals";
    EXPECT_TRUE(voting->progressPoller->get_PollingEnabled()) << "polling while the bay is entered";

    const Ref<GameObject> factionRow = MakeRect("factionRow", bay->listContent->get_gameObject());
    const Ref<FactionItem> item = factionRow->AddComponent<FactionItem>();
    bay->SetItem(factionRow, 1 + int32_t(bay->shuttles.size()) + 2);
    EXPECT_EQ(item->faction, bay->factions[2]) << "after the voting row and the shuttles";

    bay->Close();
    EXPECT_FALSE(voting->progressPoller->get_PollingEnabled()) << "a closed bay polls nothing";
}

TEST_F(ShuttleBayTest, AnOpenRowWhoseOfferRunsOutExpiresOnceAndLeavesTheList)
{
    AddFaction(1);
    const Ref<Shuttle> shuttle = AddShuttle(7, "Opened", 2);
    AddShuttle(8, "Opened", 600);
    MakeBay();
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    ASSERT_EQ(bay->shuttles.size(), 2u);
    const Ref<GameObject> host = MakeRect("row");
    const Ref<ShuttleListItem> row = host->AddComponent<ShuttleListItem>();
    row->timerLabel = MakeRect("timer", host)->AddComponent<Text::LumitextUI>();
    row->ShowShuttle(shuttle);
    EXPECT_TRUE(row->timerRunning);
    RunFrames(1);
    EXPECT_TRUE(row->timerRunning) << "filled before its first frame, the row keeps its timer";
    RunFrames(200); // a little over 3 s
    EXPECT_EQ(shuttle->get_State(), ShuttleState::Expired);
    EXPECT_FALSE(row->timerRunning);
    ASSERT_EQ(bay->shuttles.size(), 1u);
    EXPECT_EQ(bay->shuttles[0]->id, 8);
    EXPECT_EQ(bay->get_Count(), 2);

    // Once: the row does not refresh the bay again.
    shuttle->state = int32_t(ShuttleState::Opened);
    bay->shuttles.clear();
    row->UpdateShuttleStateDisplay();
    EXPECT_EQ(shuttle->get_State(), ShuttleState::Opened);
    EXPECT_TRUE(bay->shuttles.empty());
}

TEST_F(ShuttleBayTest, TheHubStripFollowsReputationAndLocationAndATapAtHomeOpensTheStore)
{
    const Ref<Faction> gauge = AddFaction(1);
    gauge->reputation = 977;
    const Ref<Faction> badge = AddFaction(2);
    badge->reputation = 978;
    badge->homeSystem = String("vega");
    badge->storefront = String("vega_store");
    captain->location = New<Location>();
    captain->location->system = String("vega");
    MakeBay();
    bay->hubStrip = MakeRect("strip", bay->get_gameObject())->get_transform();
    const Ref<GameObject> prefab = MakeRect("hubEntry");
    const Ref<GalacticHubFactionInstance> entry = prefab->AddComponent<GalacticHubFactionInstance>();
    entry->reputationGauge = MakeRect("gauge", prefab)->AddComponent<ReravUveruv::UI::Slider>();
    entry->reputationGauge->set_maxValue(1000.0f);
    entry->maxBadge = MakeRect("badge", prefab);
    entry->locationMarker = MakeRect("here", prefab);
    MakeRect("button", prefab)->AddComponent<ReravUveruv::UI::Image>();
    entry->button = prefab->get_transform()->GetChild(3)->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
    bay->hubPrefab = entry;
    bay->SetGalacticHub();
    ASSERT_EQ(bay->hubInstances.size(), 2u);
    const Ref<GalacticHubFactionInstance> first = bay->hubInstances[0], second = bay->hubInstances[1];
    EXPECT_EQ(first->faction, gauge);
    EXPECT_FALSE(first->maxBadge->get_activeSelf());
    EXPECT_TRUE(first->reputationGauge->get_gameObject()->get_activeSelf()) << "977 still shows the gauge";
    EXPECT_FLOAT_EQ(first->reputationGauge->get_value(), 977.0f);
    EXPECT_FALSE(first->locationMarker->get_activeSelf());
    EXPECT_TRUE(second->maxBadge->get_activeSelf());
    EXPECT_FALSE(second->reputationGauge->get_gameObject()->get_activeSelf()) << "978 shows the maximum badge";
    EXPECT_TRUE(second->locationMarker->get_activeSelf());

    // At the faction's own location with a store, the tap opens its store and closes the bay.
    const Ref<FactionStorePanel> store = MakePanel<FactionStorePanel>("FactionStore");
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    ASSERT_EQ(bay->hubInstances.size(), 2u) << "entering builds the strip again";
    bay->hubInstances[1]->button->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_EQ(store->faction, badge);
    EXPECT_FALSE(bay->get_Entered());
    store->Close();

    // Anywhere else the travel confirmation is asked for; nothing opens yet.
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    ShuttleBayPanel::TravelToFactionCenter(gauge);
    RunFrames(1);
    EXPECT_FALSE(store->get_Entered());
    EXPECT_TRUE(bay->get_Entered());
    EXPECT_EQ(ErrorLines("No travel confirmation popup"), 1) << "the confirmation was asked for (no popup in this world)";
}

TEST_F(ShuttleBayTest, ATravelToAFactionClosesTheBayAndOpensItsStoreOnArrivalAndADeclineKeepsTheBay)
{
    const char* navigate = Protocol::MissionRequest::kNavigatePath;
    server.Route("GET", navigate, {{200, GameServerDouble::PlainReply(""), {}}});
    const Ref<Faction> faction = AddFaction(2);
    faction->homeSystem = String("vega");
    faction->storefront = String("vega_store");
    PutOnTheMap("vega", 5, 5, "vega_prime");
    PutOnTheMap("sol", 0, 0, "earth");
    NavMap::Current()->FindPlace(String("vega_prime"))->name = String("Vega Prime");
    captain->location = New<Location>();
    captain->location->system = String("sol");
    MakeBay();
    const Ref<FactionStorePanel> store = MakePanel<FactionStorePanel>("FactionStore");
    const Ref<TravelConfirmationPopup> travel = MakePanel<TravelConfirmationPopup>("Travel");
    travel->engageButton = MakeRect("Engage")->AddComponent<ReravUveruv::UI::Button>();
    travel->cancelButton = MakeRect("Cancel")->AddComponent<ReravUveruv::UI::Button>();
    const Ref<HUD> hud = MakePanel<HUD>("HUD");
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(2);
    const auto arrive = [&](const char* system) {
        captain->location->system = String(system);
        hud->OnDestinationReached();
        for (int i = 0; i < 20; ++i)
            RunFrames(1, 0.1);
    };

    int declined = 0;
    ShuttleBayPanel::TravelToFactionCenter(faction, ScriptRuntime::Delegate<void()>::From([&declined] { ++declined; }));
    RunFrames(1);
    ASSERT_TRUE(travel->get_Entered());
    travel->OnCancelButton();
    EXPECT_EQ(declined, 1);
    EXPECT_TRUE(bay->get_Entered()) << "declining keeps the bay";
    arrive("sol");
    EXPECT_FALSE(store->get_Entered()) << "nothing waits for an arrival";
    EXPECT_EQ(CallsTo(navigate), 0);

    ShuttleBayPanel::TravelToFactionCenter(faction);
    RunFrames(1);
    ASSERT_TRUE(travel->get_Entered());
    travel->OnEngageButton();
    EXPECT_FALSE(bay->get_Entered()) << "the bay closes when the player travels";
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(navigate) == 1; }));
    for (const GameServerDouble::Call& call : server.Calls())
        if (call.path == navigate)
        {
            ASSERT_FALSE(call.query.empty());
            EXPECT_EQ(call.query[0], (std::pair<std::string, std::string>{Protocol::MissionRequest::kPlaceParam, "vega_prime"}))
                << "to the faction's home place";
        }
    EXPECT_FALSE(store->get_Entered()) << "not before the arrival";
    arrive("vega");
    EXPECT_TRUE(store->get_Entered()) << "the faction's store after the arrival";
    EXPECT_EQ(store->faction, faction);
}

TEST_F(ShuttleBayTest, ARowTapOpensTheMissionOrCompletesAReturnedOne)
{
    AddFaction(1);
    const Ref<Shuttle> open = AddShuttle(7, "Opened");
    const Ref<Shuttle> back = AddShuttle(8, "Complete", 0);
    MakeBay();
    const Ref<ShuttlePanel> mission = MakePanel<ShuttlePanel>("Shuttle");
    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    const Ref<GameObject> host = MakeRect("row");
    const Ref<ShuttleListItem> row = host->AddComponent<ShuttleListItem>();
    row->ShowShuttle(open);
    row->OnButtonClicked();
    RunFrames(1);
    EXPECT_EQ(mission->shuttle, open);
    EXPECT_TRUE(mission->get_Entered());

    UIMgr::get_Instance()->GotoPanel(bay->GetScriptingClass());
    RunFrames(1);
    server.Route("POST", Protocol::ShuttleRequest::kCompletePath, {{200, GameServerDouble::PlainReply(""), {}}});
    row->ShowShuttle(back);
    row->OnButtonClicked();
    EXPECT_FALSE(bay->get_Entered()) << "the bay closes at once";
    ASSERT_TRUE(Await([&] { return CallsTo(Protocol::ShuttleRequest::kCompletePath) == 1 && !back->isCompleting; }));
}

TEST_F(ShuttleBayTest, TheHeaderRedrawsOnlyWhenTheCountsChange)
{
    AddShuttle(1, "InProgress");
    const Ref<GameObject> host = MakeRect("header");
    const Ref<ShuttleHeader> header = host->AddComponent<ShuttleHeader>();
    header->baysLabel = MakeRect("bays", host)->AddComponent<Text::LumitextUI>();
    RunFrames(1);
    EXPECT_EQ(TextOf(header->baysLabel->get_gameObject()), "1/2");
    header->baysLabel->set_text(String("drawn"));
    RunFrames(2);
    EXPECT_EQ(TextOf(header->baysLabel->get_gameObject()), "drawn") << "nothing changed";
    captain->shuttleBays = 3;
    RunFrames(1);
    EXPECT_EQ(TextOf(header->baysLabel->get_gameObject()), "1/3");
    header->baysLabel->set_text(String("drawn"));
    AddShuttle(2, "InProgress");
    RunFrames(1);
    EXPECT_EQ(TextOf(header->baysLabel->get_gameObject()), "2/3");
}
} // namespace
} // namespace GameTests
