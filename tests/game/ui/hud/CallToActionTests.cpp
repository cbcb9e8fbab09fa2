// The calls to action over the captain's missions, quests, disputes and histories: what becomes a
// call, the order, one marker per position, navigation, visited marks across rebuilds and the label.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/hud/CallToAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Type = NavMapCallToAction::ExternalType;
namespace Texts = Protocol::Hud;

class CallToActionTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
        captain->disputes = ScriptRuntime::New<ScriptRuntime::List<Ref<Dispute>>>();
        captain->disputeHistories = ScriptRuntime::New<ScriptRuntime::List<Ref<History>>>();
        manager = CallToActionManager::get_instance();
        PutOnTheMap("vega", 7, 9, "vega_station");
        SetLanguageText(Texts::kCallsLabelKey, "Goals {0}");
    }
    void TearDown() override
    {
        manager = nullptr;
        captain = nullptr;
        GameWorld::TearDown();
    }
    Ref<Mission> AddMission(int32_t id, int32_t state, const char* place, float x, float y)
    {
        const Ref<Mission> mission = ScriptRuntime::New<Mission>();
        mission->id = id;
        mission->state = state;
        mission->place = place ? String(place) : String();
        mission->mapPosition.x = x;
        mission->mapPosition.y = y;
        captain->missions->Add(mission);
        return mission;
    }
    static Ref<Quest> MakeQuest(int32_t id, int32_t status, const char* place)
    {
        const Ref<Quest> quest = ScriptRuntime::New<Quest>();
        quest->id = id;
        quest->status = status;
        quest->place = place ? String(place) : String();
        return quest;
    }
    Ref<Dispute> AddDispute(int32_t id, float x, float y)
    {
        const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
        dispute->id = id;
        dispute->mapPosition = ReravUveruv::Vector2(x, y);
        dispute->systems = ScriptRuntime::New<ScriptRuntime::List<String>>(); // known
        captain->disputes->Add(dispute);
        return dispute;
    }
    // "type:id" of each sorted call.
    std::string Sorted() const
    {
        std::string text;
        for (const auto& call : manager->sortedCalls)
            text += (text.empty() ? "" : " ") + std::to_string(int32_t(call->externalType)) + ":" + std::to_string(call->externalId);
        return text;
    }
    std::string Markers() const
    {
        std::string text;
        for (const auto& call : manager->markerCalls)
            text += (text.empty() ? "" : " ") + std::to_string(call->externalId);
        return text;
    }

    Ref<Character> captain;
    Ref<CallToActionManager> manager;
};

TEST_F(CallToActionTest, MissionsQuestsDisputesAndHistoriesBecomeCallsInTypeAndStateOrder)
{
    AddMission(1, 1, "earth", 1, 1);                                                // active, own place: a mission call
    AddMission(2, 1, nullptr, 2, 2)->currentQuest = MakeQuest(20, 1, "vega_station"); // its quest at vega's coordinates
    AddMission(3, 1, nullptr, 3, 3)->currentQuest = MakeQuest(30, 2, "vega_station"); // completed quest: nothing
    AddMission(4, 1, nullptr, 4, 4)->currentQuest = MakeQuest(40, 0, nullptr);        // quest without a place: nothing
    AddMission(5, 1, "mars", 5, 5)->disputeId = 9;                                    // in a dispute: nothing
    AddMission(6, 1, "mars", 6, 6)->missionType = 1;                                  // not standard: nothing
    AddMission(7, 0, "moon", 7, 7);                                                   // inactive with a place: state 0
    const Ref<Mission> done = AddMission(8, 2, "io", 8, 8);                           // completed and flagged: nothing
    done->completed = true;
    AddMission(10, 2, "titan", 10, 10);                                               // state 2 without the flag: a call
    AddDispute(50, 11, 11);
    const Ref<Dispute> unknown = AddDispute(51, 12, 12);
    unknown->systems = nullptr;                                                       // not known: nothing
    for (auto [id, completed, hidden] : {std::tuple{60, true, false}, {61, false, false}, {62, true, true}})
    {
        const Ref<History> history = ScriptRuntime::New<History>();
        history->id = id;
        history->completed = completed;
        history->hidden = hidden;
        captain->disputeHistories->Add(history);
    }
    int raised = 0;
    CallToActionManager::add_NotificationCountChanged(ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; }));
    manager->SetSortedCallsToAction();
    EXPECT_EQ(raised, 1);

    ASSERT_EQ(Sorted(), "0:50 0:60 1:7 1:1 1:10 2:20");
    // The dispute and the history first, then missions by state (7 is state 0), then the quest.
    EXPECT_FALSE(manager->sortedCalls[2]->active);
    EXPECT_EQ(manager->sortedCalls[5]->externalType, Type::Quest);
    EXPECT_EQ(manager->sortedCalls[5]->position.x, 7.0f);
    EXPECT_EQ(manager->sortedCalls[5]->position.y, 9.0f);
    EXPECT_TRUE(manager->sortedCalls[5]->active);
    EXPECT_EQ(manager->NumUnvisited(), 6);
    CallToActionManager::get_instance()->NotificationCountChanged = {};
}

TEST_F(CallToActionTest, NavigationWrapsBothWaysAndAnEmptySetReturnsNone)
{
    EXPECT_FALSE(manager->LocateCallToAction(1));
    EXPECT_EQ(manager->currentIndex, -1);
    for (int32_t id : {1, 2, 3})
        AddMission(id, 1, "earth", float(id), 0);
    manager->SetSortedCallsToAction();
    int moves = 0;
    CallToActionManager::add_CurrentIndexChanged(ScriptRuntime::Delegate<void()>::From([&moves] { ++moves; }));
    std::vector<int32_t> indexes;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(manager->LocateCallToAction(1));
        indexes.push_back(manager->currentIndex);
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(moves, 4);
    manager->LocateCallToAction(0);
    EXPECT_EQ(manager->currentIndex, 2) << "previous from 0 wraps to the last";
    manager->ResetCurrentIndex();
    manager->LocateCallToAction(0);
    EXPECT_EQ(manager->currentIndex, 2) << "previous from -1 too";
    manager->LocateCallToAction(5);
    EXPECT_EQ(manager->currentIndex, 2) << "another direction keeps the index";
    manager->ResetCurrentIndex();
    EXPECT_FALSE(manager->LocateCallToAction(5)) << "-1 with another direction visits nothing";
    CallToActionManager::get_instance()->CurrentIndexChanged = {};
}

TEST_F(CallToActionTest, VisitedMarksSurviveRebuildsAndTheIndexFollowsTheType)
{
    AddMission(1, 1, "earth", 1, 0);
    AddMission(2, 1, "mars", 2, 0);
    AddDispute(50, 3, 0);
    manager->SetSortedCallsToAction();
    EXPECT_EQ(manager->NumUnvisited(), 3);
    EXPECT_EQ(manager->PositionString().ToUTF8(), "Goals 3");
    manager->LocateCallToAction(1); // the dispute
    manager->LocateCallToAction(1); // mission 1
    EXPECT_EQ(manager->PositionString().ToUTF8(), "Goals 2/3");
    EXPECT_EQ(manager->NumUnvisited(), 1);

    AddMission(4, 1, "venus", 4, 0);
    manager->SetSortedCallsToAction();
    EXPECT_EQ(manager->NumUnvisited(), 2) << "mission 2 was never visited, mission 4 is new";
    EXPECT_EQ(manager->currentIndex, 1) << "the first call of the current call's type";

    // With no call of that type left, none is current and the label shows only the count.
    captain->missions->Clear();
    manager->SetSortedCallsToAction();
    EXPECT_EQ(manager->currentIndex, -1);
    EXPECT_EQ(manager->PositionString().ToUTF8(), "Goals 1");
    EXPECT_EQ(manager->NumUnvisited(), 0) << "the dispute stays visited";

    // A visit raises the count change only when the mark was clear.
    int raised = 0;
    CallToActionManager::add_NotificationCountChanged(ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; }));
    manager->sortedCalls[0]->Visit();
    EXPECT_EQ(raised, 0);
    CallToActionManager::get_instance()->NotificationCountChanged = {};

    CallToActionManager::Reset();
    EXPECT_TRUE(manager->sortedCalls.empty());
    EXPECT_EQ(manager->currentIndex, -1);
}

TEST_F(CallToActionTest, CallsAtOnePositionGiveOneMarkerTheLowerStateWhenItComesLater)
{
    // Disputes (state 1) sort before missions; mission 7 (state 0) comes later in position order.
    AddDispute(50, 5, 5);
    AddMission(7, 0, "moon", 5, 5);
    AddDispute(51, 8, 1);
    AddMission(52, 1, "deep", 8, 1); // a mission sorts after the dispute, with the same state
    AddMission(9, 1, "sun", 1, 1);
    manager->SetSortedCallsToAction();
    const std::string markers = Markers();
    EXPECT_EQ(manager->markerCalls.size(), 3u) << markers;
    EXPECT_NE(markers.find("7"), std::string::npos) << "the lower state replaces the earlier";
    EXPECT_EQ(markers.find("50"), std::string::npos);
    EXPECT_NE(markers.find("51"), std::string::npos) << "equal states keep the earlier";
    EXPECT_EQ(markers.find("52"), std::string::npos);

    // The earlier one keeps its place when it has the lower state.
    captain->missions->Clear();
    captain->disputes->Clear();
    AddMission(1, 0, "moon", 2, 2);
    AddDispute(53, 2, 2);
    manager->SetSortedCallsToAction();
    EXPECT_EQ(Markers(), "1");
}

TEST_F(CallToActionTest, WithoutACaptainTheSetIsEmpty)
{
    FileAccount()->character = nullptr;
    manager->SetSortedCallsToAction();
    EXPECT_TRUE(manager->sortedCalls.empty());
    EXPECT_EQ(manager->NumUnvisited(), 0);
    EXPECT_FALSE(manager->LocateCallToAction(0));
}
} // namespace
} // namespace GameTests
