// Loading and saved progress over the scripted transport: the fetch of the definitions with the
// order of registration, initialisation and the response's events, the error with retry, the
// saves in order, and the sector map's arrival.

#include "tests/game/features/tutorial/TutorialMachineTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/MapProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/map/SectorMap.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::TutorialPath;

class TutorialLoadingTest : public TutorialMachineWorld
{
protected:
    void SetUp() override
    {
        TutorialMachineWorld::SetUp();
        sent = ScriptedTransport::Get().Count();
        initializer = ScriptRuntime::New<TutorialInitializer>();
    }
    void TearDown() override
    {
        initializer = nullptr;
        TutorialMachineWorld::TearDown();
    }
    size_t Sent() const { return ScriptedTransport::Get().Count() - sent; }
    const ScriptedTransport::Request& Request(size_t i) const { return ScriptedTransport::Get().At(sent + i); }
    void Reply(size_t i, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(sent + i, status, body);
        loop->Frame();
    }
    // The path of a request's address, without host and query.
    std::string PathOf(size_t i) const
    {
        const std::string& url = Request(i).url;
        const size_t start = url.find('/', url.find("//") + 2);
        return url.substr(start, url.find('?') == std::string::npos ? std::string::npos : url.find('?') - start);
    }
    Ref<TutorialInitializer> initializer;
    size_t sent = 0;
    int done = 0;
};

// Both machines take a game-started event; B has a saved state whose restore queues commands.
std::string Definitions()
{
    return R"({"action":"data","tutorials":[)" + MachineJson("A", {R"({"event":"game_start"})", R"({"event":"a2"})"}) + "," +
           MachineJson("B", {R"({"event":"game_start"})", R"({"event":"b2"})", R"({"event":"b3"})"}) +
           R"(],"events":[{"args":{"event":"game_start"}}]})";
}

TEST_F(TutorialLoadingTest, TheFetchRegistersAndInitialisesInServerOrderThenFiresTheEvents)
{
    SetProgress({{"B", "B_2"}});
    initializer->Initialize(TutorialInitializer::Done::From([this] { ++done; }));
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).method, "GET");
    EXPECT_EQ(PathOf(0), Path::kFetch);
    Reply(0, 200, Definitions());

    EXPECT_EQ(done, 1);
    const auto& machines = TutorialStateMachineManager::get_Instance()->get_StateMachines();
    ASSERT_EQ(machines.size(), 2u);
    EXPECT_EQ(machines[0]->symbol, String("A"));
    EXPECT_EQ(machines[1]->symbol, String("B"));
    // B restored (its restore list, four commands) before the game-started event entered A.
    EXPECT_EQ(QueuedStates(), (std::vector<std::string>{"B_2", "B_2", "B_2", "B_2", "A_1", "A_1"}));
    EXPECT_EQ(Active(), machines[0]);
    size_t started = 0;
    for (const TutorialEventMap& event : TutorialStateMachineManager::get_Instance()->firedEvents)
        started += event.count(Protocol::TutorialKey::kEventType) && event.at(Protocol::TutorialKey::kEventType) == "game_start";
    EXPECT_EQ(started, 1u) << "fired once";
    // A's entry was saved.
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(Request(1).method, "POST");
    EXPECT_EQ(PathOf(1), Path::kSave);
    EXPECT_NE(Request(1).body.find("symbol=A&state=A_1"), std::string::npos) << Request(1).body;
}

TEST_F(TutorialLoadingTest, AFailedFetchShowsTheErrorAndItsRetryCompletesOnce)
{
    initializer->Initialize(TutorialInitializer::Done::From([this] { ++done; }));
    Fire({{Protocol::TutorialKey::kEventType, "game_start"}}); // no machine exists yet: lost
    Reply(0, 500, R"({"error":"down"})");
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->get_Entered());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(TutorialStateMachineManager::get_Instance()->get_StateMachines().empty());
    ASSERT_TRUE(error->primaryAction);
    error->primaryAction();
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(PathOf(1), Path::kFetch);
    Reply(1, 200, R"({"action":"data","tutorials":[)" + MachineJson("A", {R"({"event":"game_start"})"}) + "]}");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(QueuedStates().size(), 0u) << "the event before the fetch was lost";
    log->TakeAll(0);
}

TEST_F(TutorialLoadingTest, SavesGoOutInOrderAndTheStoredStateChangesOnlyWithTheServersAnswer)
{
    initializer->SetTutorialState(String("intro"), String("intro_3"));
    initializer->SetTutorialState(String("intro"), String("intro_4"));
    ASSERT_EQ(Sent(), 1u) << "the second waits for the first answer";
    EXPECT_NE(Request(0).body.find("symbol=intro&state=intro_3"), std::string::npos) << Request(0).body;
    EXPECT_EQ(initializer->GetTutorialState(String("intro")), String("2")) << "the captain's record as the server sent it";
    Reply(0, 500, R"({"error":"busy"})"); // a failed save is not retried; the next one goes
    ASSERT_EQ(Sent(), 2u);
    EXPECT_NE(Request(1).body.find("symbol=intro&state=intro_4"), std::string::npos) << Request(1).body;
    EXPECT_EQ(UIMgr::get_Instance()->FindPanel<ErrorPanel>(), nullptr) << "nor reported";
    Reply(1, 200, R"({"action":"update","character":{"id":100,"tutorials":[{"symbol":"intro","state":"intro_4"}]}})");
    EXPECT_EQ(initializer->GetTutorialState(String("intro")), String("intro_4"));
    EXPECT_EQ(initializer->PendingSaves(), 0u);
    log->TakeAll(0);
}

TEST_F(TutorialLoadingTest, TheSectorMapsArrivalFiresTheArrivedAtPlaceEvent)
{
    const Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::New(String("SectorMap"));
    const Ref<SectorMapPanel> map = holder->AddComponent<SectorMapPanel>();
    ASSERT_EQ(SectorMapPanel::get_instance(), map);
    initializer->Initialize(nullptr);
    Reply(0, 200, R"({"action":"data","tutorials":[]})");
    const size_t before = TutorialStateMachineManager::get_Instance()->firedEvents.size();
    map->RaiseDestinationReached();
    const auto& fired = TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_EQ(fired.size(), before + 1);
    EXPECT_EQ(fired.back(), (TutorialEventMap{{Protocol::TutorialKey::kEventType, Protocol::TutorialType::kArrivedAtPlace},
                                              {Protocol::MapMember::kSystem, "sol"},
                                              {Protocol::MapMember::kPlace, "earth"}}));
}
}
}
