// The director manager: its frame-loop slots and stages, the update modes and fixed steps, deferred
// adding and removal, bindings and topology changes, the director player (class 320), and parallel
// preparation against the zero-worker run.
#include "tests/Runtime/Director/DirectorTestSupport.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <memory>

using namespace DirectorTests;

namespace
{
class DirectorManagerTest : public DirectorFixture
{
protected:
    RecordedLog log;
};

// A stage callback that plays another controller while the stage runs.
PlayableController* s_PlayDuringStage = nullptr;
void PlayFromCallback(const dynamic_array<DirectorJob>& jobs)
{
    StageCalls().push_back("play:" + std::to_string(jobs.size()));
    if (s_PlayDuringStage != nullptr)
        s_PlayDuringStage->Play();
    s_PlayDuringStage = nullptr;
}
}

TEST_F(DirectorManagerTest, TheNineSlotsAreFilledAndTheSevenStagesRunTheirCallbacks)
{
    const struct
    {
        PlayerLoopCallbacks::Callback slot;
        DirectorStage stage;
    } stages[] = {
        {gPlayerLoopCallbacks.DirectorFixedUpdate, kDirectorStageFixedUpdate},
        {gPlayerLoopCallbacks.DirectorFixedUpdatePostPhysics, kDirectorStageFixedUpdatePostPhysics},
        {gPlayerLoopCallbacks.DirectorUpdate, kDirectorStageUpdate},
        {gPlayerLoopCallbacks.DirectorUpdateAnimationBegin, kDirectorStageUpdateAnimationBegin},
        {gPlayerLoopCallbacks.DirectorUpdateAnimationEnd, kDirectorStageUpdateAnimationEnd},
        {gPlayerLoopCallbacks.DirectorLateUpdate, kDirectorStageLateUpdate},
        {gPlayerLoopCallbacks.DirectorRenderImage, kDirectorStageRenderImage},
    };
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.DirectorAdvanceTime);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.DirectorFixedAdvanceTime);
    for (const auto& entry : stages)
    {
        ASSERT_NE(nullptr, entry.slot) << entry.stage;
        // A fresh manager each time: the groups of earlier players would stay, empty.
        DestroyDirectorManager();
        GetDirectorManager();
        CountingPlayable root;
        TestPlayer* player = NewPlayer({{&RecordStageA, entry.stage}});
        PlayableController* controller = PlayController(&root, player);
        StageCalls().clear();
        for (const auto& other : stages)
            other.slot();
        EXPECT_EQ(std::vector<std::string>{"A:1"}, StageCalls()) << "stage " << entry.stage;
        EXPECT_EQ(2, root.prepared) << "prepared when bound and at its Update stage only";
        controller->Destroy();
        controllers.pop_back();
        GetDirectorManager().StopPlayableControllersScheduledForRemoval();
    }

    DestroyDirectorManager();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.DirectorUpdate) << "a destroyed manager is not called";
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.DirectorAdvanceTime);
    GetDirectorManager();
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.DirectorUpdate);
}

TEST_F(DirectorManagerTest, UpdateModesTickByTheirDeltaAndFixedControllersByTheFixedStep)
{
    world->time->SetTimeScale(0.5f);
    world->Frame(0.1);
    world->Frame(0.1);
    const float delta = world->time->GetDeltaTime();
    const float unscaled = float(world->time->GetUnscaledDeltaTime());
    ASSERT_GT(delta, 0.0f);
    ASSERT_NE(delta, unscaled);

    CountingPlayable roots[5];
    TestPlayer* player = NewPlayer();
    PlayableController* dsp = PlayController(&roots[0], player, kDirectorStageUpdate, kDirectorUpdateModeDspTime);
    PlayableController* game = PlayController(&roots[1], player, kDirectorStageUpdate, kDirectorUpdateModeDeltaTime);
    PlayableController* real = PlayController(&roots[2], player, kDirectorStageUpdate, kDirectorUpdateModeUnscaledDeltaTime);
    PlayableController* manual = PlayController(&roots[3], player, kDirectorStageUpdate, kDirectorUpdateModeManual);
    PlayableController* fixed =
        PlayController(&roots[4], player, kDirectorStageFixedUpdate, kDirectorUpdateModeUnscaledDeltaTime);

    DirectorManager& manager = GetDirectorManager();
    EXPECT_EQ(3u, manager.GetGameTimeControllers().size()) << "Manual is never placed in the manager";
    EXPECT_EQ(1u, manager.GetFixedTimeControllers().size());

    manager.OnAdvanceTime();
    EXPECT_DOUBLE_EQ(double(delta), game->GetTime());
    EXPECT_EQ(game->GetTime(), dsp->GetTime()) << "DspTime advances by the frame's delta";
    EXPECT_DOUBLE_EQ(double(unscaled), real->GetTime());
    EXPECT_EQ(0.0, manual->GetTime());
    EXPECT_EQ(0.0, fixed->GetTime()) << "a FixedUpdate controller ignores the frame";
    EXPECT_EQ(1u, game->GetFrameData().m_UpdateId);
    EXPECT_EQ(0.0, game->GetFrameData().m_LastTime);
    EXPECT_EQ(0.5f, game->GetFrameData().m_TimeScale);

    manager.OnFixedAdvanceTime();
    manager.OnFixedAdvanceTime();
    EXPECT_DOUBLE_EQ(2.0 * double(world->time->GetFixedDeltaTime()), fixed->GetTime())
        << "by the fixed step, whatever its mode";
    EXPECT_DOUBLE_EQ(double(delta), game->GetTime());

    manual->Tick(0.25f);
    EXPECT_EQ(0.25, manual->GetTime()) << "its owner ticks it";
    game->SetTimeUpdateMode(kDirectorUpdateModeManual);
    EXPECT_EQ(2u, manager.GetGameTimeControllers().size()) << "switching to Manual takes it out at once";
    game->SetTimeUpdateMode(kDirectorUpdateModeDeltaTime);
    EXPECT_EQ(2u, manager.GetGameTimeControllers().size()) << "and switching back does not add it";
}

TEST_F(DirectorManagerTest, PlayDuringAStageLandsAtTheNextStageAndOutsideAtOnce)
{
    CountingPlayable first, second;
    TestPlayer* player = NewPlayer({{&PlayFromCallback, kDirectorStageUpdate}});
    PlayController(&first, player);
    EXPECT_EQ(1u, GetDirectorManager().GetGameTimeControllers().size()) << "outside stages: at once";

    PlayableController* later = KORVO_NEW(PlayableController, kMemDirector)();
    controllers.push_back(later);
    later->Bind(&second, player, -1, nullptr);
    s_PlayDuringStage = later;
    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
    EXPECT_TRUE(later->IsPlaying());
    EXPECT_EQ(1u, GetDirectorManager().GetGameTimeControllers().size()) << "waits while the stage runs";
    EXPECT_EQ(1, second.prepared) << "only when bound";
    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(2u, GetDirectorManager().GetGameTimeControllers().size());
    EXPECT_EQ(2, second.prepared);
    EXPECT_EQ((std::vector<std::string>{"play:1", "play:2"}), StageCalls());
}

TEST_F(DirectorManagerTest, OneGroupPerCallbackAndBindingTwiceGivesTwoJobs)
{
    CountingPlayable a, b, c;
    TestPlayer* one = NewPlayer({{&RecordStageA, kDirectorStageLateUpdate}, {&RecordStageB, kDirectorStageLateUpdate}});
    TestPlayer* two = NewPlayer({{&RecordStageA, kDirectorStageLateUpdate}});
    PlayableController* both = KORVO_NEW(PlayableController, kMemDirector)();
    controllers.push_back(both);
    both->Bind(&a, one, -1, nullptr);
    both->Bind(&b, one, -1, nullptr);
    both->Play();
    PlayController(&c, two);

    DirectorManager& manager = GetDirectorManager();
    ASSERT_EQ(2u, manager.GetProcessGroups(kDirectorStageLateUpdate).size());
    EXPECT_EQ(3u, manager.GetProcessGroups(kDirectorStageLateUpdate)[0].jobs.size());
    EXPECT_EQ(2u, manager.GetProcessGroups(kDirectorStageLateUpdate)[1].jobs.size());
    EXPECT_EQ(3u, manager.GetParallelPrepareJobs(kDirectorStageUpdate).size()) << "native graphs prepare in parallel";
    manager.ExecuteStage(kDirectorStageLateUpdate);
    EXPECT_EQ((std::vector<std::string>{"A:3", "B:2"}), StageCalls()) << "in the order the groups were made";

    both->Stop();
    EXPECT_EQ(3u, manager.GetProcessGroups(kDirectorStageLateUpdate)[0].jobs.size()) << "removal waits";
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(1u, manager.GetProcessGroups(kDirectorStageLateUpdate)[0].jobs.size());
    EXPECT_EQ(0u, manager.GetProcessGroups(kDirectorStageLateUpdate)[1].jobs.size()) << "empty groups stay";
    EXPECT_EQ(2u, manager.GetProcessGroups(kDirectorStageLateUpdate).size());

    both->Play();
    both->Stop();
    both->Play();
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(3u, manager.GetProcessGroups(kDirectorStageLateUpdate)[0].jobs.size())
        << "stopped and played again before the removal ran: it stays, once";
}

TEST_F(DirectorManagerTest, ATopologyChangeFlagsTheFrameAndTellsThePlayerOncePerBinding)
{
    CountingPlayable root, added, other;
    TestPlayer* player = NewPlayer();
    PlayableController* controller = PlayController(&root, player);
    DirectorManager& manager = GetDirectorManager();
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(0, player->topologyChanges.load());

    ASSERT_TRUE(Playable::Connect(&added, &root, -1, -1));
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(1, player->topologyChanges.load());
    EXPECT_EQ(0, player->lastTopologyPort.load()) << "the root's one output";
    EXPECT_EQ(FrameData::kTopologyChanged, controller->GetFrameData().m_TopologyFlags);
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(1, player->topologyChanges.load()) << "noticed once";
    EXPECT_EQ(FrameData::kTopologyChanged, controller->GetFrameData().m_TopologyFlags) << "until the next tick";
    controller->Tick(0.0f);
    EXPECT_EQ(0, controller->GetFrameData().m_TopologyFlags);

    // Disconnecting keeps the root's version, but the disconnected playable leaves the hash.
    Playable::Disconnect(&root, 0);
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(2, player->topologyChanges.load());
    ASSERT_TRUE(root.SetInputConnection(&other, 0));
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(3, player->topologyChanges.load());
}

TEST_F(DirectorManagerTest, BindRefusesNullsAndTakesTheLastOutputForANegativePort)
{
    CountingPlayable root;
    TestPlayer* player = NewPlayer();
    PlayableController* controller = KORVO_NEW(PlayableController, kMemDirector)();
    controllers.push_back(controller);
    controller->Bind(nullptr, player, 0, nullptr);
    controller->Bind(&root, nullptr, 0, nullptr);
    EXPECT_EQ(0, controller->GetBindingCount());
    ASSERT_EQ(2u, RecordedLog::Entries().size());
    EXPECT_EQ("The playable you are trying to bind is null.", RecordedLog::Entries()[0].message);
    EXPECT_EQ("The player you are trying to bind is null.", RecordedLog::Entries()[1].message);
    EXPECT_EQ(nullptr, root.GetOutput(0));

    controller->Bind(&root, player, -5, nullptr);
    ASSERT_EQ(1, controller->GetBindingCount());
    EXPECT_EQ(0, controller->GetPort(0));
    EXPECT_EQ(Playable::PlayerSentinel(), root.GetOutput(0)) << "the root feeds a player";
    EXPECT_EQ(1, root.prepared) << "binding prepares the graph once";
    EXPECT_TRUE(controller->GetFrameData().m_Multithreadable);
    EXPECT_EQ(0u, controller->GetFrameData().m_UpdateId);

    // A sentinel output can take a real playable.
    CountingPlayable parent;
    EXPECT_TRUE(Playable::Connect(&root, &parent, -1, -1));
    EXPECT_EQ(&parent, root.GetOutput(0));
    parent.ClearInputs();
}

TEST_F(DirectorManagerTest, APlayerWithoutStagesIsPreparedButNeverProcessed)
{
    CountingPlayable root;
    TestPlayer* player = NewPlayer();
    PlayController(&root, player);
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        GetDirectorManager().ExecuteStage(DirectorStage(stage));
    EXPECT_EQ(2, root.prepared);
    EXPECT_EQ(0, root.processed);
}

TEST_F(DirectorManagerTest, TheDirectorPlayerProcessesItsGraphAtUpdate)
{
    CountingPlayable root, input;
    ASSERT_TRUE(Playable::Connect(&input, &root, -1, -1));
    TestPlayer* player = NewPlayer({}, true);
    EXPECT_EQ(0.0, player->GetTime()) << "no controller";
    player->SetTime(3.0);
    player->Play(&root, nullptr);
    ASSERT_NE(nullptr, player->GetController());
    EXPECT_EQ(kDirectorUpdateModeDeltaTime, player->GetController()->GetTimeUpdateMode());
    EXPECT_EQ(kDirectorStageUpdate, player->GetController()->GetPrepareStage());
    player->SetTime(1.5);
    EXPECT_EQ(1.5, player->GetTime());

    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(1, root.processed);
    EXPECT_EQ(1, input.processed);
    EXPECT_EQ(2, input.prepared) << "at binding and at the stage";

    // Playing again replaces the controller; stopping lets the manager free it.
    root.ClearInputs();
    Playable::Disconnect(&root, 0);
    CountingPlayable next;
    player->Play(&next, nullptr);
    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(1, root.processed);
    EXPECT_EQ(1, next.processed);
    player->Stop();
    EXPECT_EQ(nullptr, player->GetController());
    EXPECT_EQ(0.0, player->GetTime());
    GetDirectorManager().ExecuteStage(kDirectorStageUpdate);
    EXPECT_TRUE(GetDirectorManager().GetGameTimeControllers().empty());
}

TEST_F(DirectorManagerTest, DestroyingAPlayerRemovesItsControllers)
{
    CountingPlayable a, b;
    TestPlayer* alone = NewPlayer({{&RecordStageA, kDirectorStageUpdate}});
    TestPlayer* shared = NewPlayer({{&RecordStageB, kDirectorStageUpdate}});
    TestPlayer* partner = NewPlayer({{&RecordStageB, kDirectorStageUpdate}});
    alone->Play(&a, nullptr);
    PlayableController* two = KORVO_NEW(PlayableController, kMemDirector)();
    controllers.push_back(two);
    two->Bind(&b, shared, -1, nullptr);
    two->Bind(&b, partner, 0, nullptr);
    two->Play();
    DirectorManager& manager = GetDirectorManager();
    ASSERT_EQ(2u, manager.GetGameTimeControllers().size());

    DestroySingleObject(alone);
    DestroySingleObject(shared);
    players.erase(players.begin(), players.begin() + 2);
    EXPECT_EQ(1u, manager.GetGameTimeControllers().size()) << "a controller of several players stays";
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ((std::vector<std::string>{"A:0", "B:1"}), StageCalls())
        << "without the jobs of the players that went away; the empty group is still called";
}

namespace
{
TestPlayer* s_DestroyedInPrepare = nullptr;
void DestroyPlayerInPrepare()
{
    if (s_DestroyedInPrepare != nullptr)
        DestroySingleObject(s_DestroyedInPrepare);
    s_DestroyedInPrepare = nullptr;
}
}

TEST_F(DirectorManagerTest, APlayerDestroyedByAScriptDuringThePrepareIsNotToldAfterwards)
{
    ScriptingClass* hook = scripting_class_from_fullname("DirectorGame.dll", "DirectorGame", "RunsHook");
    Playable* doomedRoot = new Playable(hook);
    Playable* otherRoot = new Playable(hook);
    TestPlayer* doomed = NewPlayer();
    TestPlayer* other = NewPlayer();
    players.erase(players.begin());
    PlayController(doomedRoot, doomed);
    PlayController(otherRoot, other);
    DirectorManager& manager = GetDirectorManager();
    ASSERT_EQ(2u, manager.GetMainThreadPrepareJobs(kDirectorStageUpdate).size()) << "script graphs prepare here";

    CountingPlayable added;
    ASSERT_TRUE(Playable::Connect(&added, doomedRoot, -1, -1));
    s_DestroyedInPrepare = doomed;
    RunsHook::s_Hook = &DestroyPlayerInPrepare;
    manager.ExecuteStage(kDirectorStageUpdate);
    RunsHook::s_Hook = nullptr;
    EXPECT_EQ(0, other->topologyChanges.load()) << "the job that took the destroyed one's place is not told";
    ASSERT_EQ(1u, manager.GetMainThreadPrepareJobs(kDirectorStageUpdate).size());
    EXPECT_EQ(other, manager.GetMainThreadPrepareJobs(kDirectorStageUpdate)[0].player);
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(0, other->topologyChanges.load()) << "its own hash was kept";
    doomedRoot->ClearInputs();
}

TEST_F(DirectorManagerTest, ShutdownTellsEveryPlayerAndReleasesScriptPlayables)
{
    CountingPlayable root;
    TestPlayer* player = NewPlayer();
    PlayController(&root, player);
    PlayController(&root, player, kDirectorStageFixedUpdate);
    GlobalCallbacks::Get().shutdownBeforeCleanupAllObjects.Invoke();
    EXPECT_EQ(2, player->shutdowns);
}

TEST_F(DirectorManagerTest, TheDirectorPlayerStoresTheBehaviourFieldsOnly)
{
    TestPlayer* player = NewPlayer();
    TypeTree tree;
    GenerateTypeTree(*player, &tree);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "m_Enabled"}), korvotest::ChildNames(tree.Root()));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*player, &bytes));
    EXPECT_EQ(0u, bytes.size() % 4) << "aligned after the enabled flag";
    ASSERT_NE(nullptr, Object::ClassIDToRTTI(DirectorPlayer::kClassID));
    EXPECT_EQ(nullptr, Object::Produce(DirectorPlayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault))
        << "abstract";
    EXPECT_TRUE(player->Is<DirectorPlayer>());
    EXPECT_TRUE(player->Is<Behaviour>());
}

// [SECTION] Threads

namespace
{
struct GraphResults
{
    std::vector<uint64_t> checksums;
    std::vector<double> times;
};

GraphResults RunSixtyFourControllers(DirectorFixture& fixture, std::vector<TestPlayer*>& players, int frames)
{
    constexpr int kControllers = 64;
    constexpr int kNodes = 10;
    std::vector<std::unique_ptr<CountingPlayable>> nodes;
    std::vector<PlayableController*> controllers;
    for (int c = 0; c < kControllers; ++c)
    {
        std::vector<CountingPlayable*> graph;
        for (int n = 0; n < kNodes; ++n)
        {
            nodes.push_back(std::make_unique<CountingPlayable>());
            graph.push_back(nodes.back().get());
        }
        for (int n = 1; n < kNodes; ++n)
            Playable::Connect(graph[size_t(n)], graph[size_t((n - 1) / 3)], -1, -1);
        PlayableController* controller = KORVO_NEW(PlayableController, kMemDirector)();
        controller->Bind(graph[0], players[size_t(c % players.size())], -1, nullptr);
        controller->SetTime(0.01 * c);
        controller->Play();
        controllers.push_back(controller);
    }
    DirectorManager& manager = GetDirectorManager();
    EXPECT_EQ(size_t(kControllers), manager.GetParallelPrepareJobs(kDirectorStageUpdate).size());
    for (int frame = 0; frame < frames; ++frame)
    {
        manager.OnAdvanceTime();
        manager.ExecuteStage(kDirectorStageUpdate);
        // Growing the graphs changes their topology from a worker's point of view too.
        if (frame == 1)
            for (int c = 0; c < kControllers; c += 2)
            {
                nodes.push_back(std::make_unique<CountingPlayable>());
                Playable::Connect(nodes.back().get(), controllers[size_t(c)]->GetRoot(0), -1, -1);
            }
    }
    GraphResults results;
    for (const auto& node : nodes)
        results.checksums.push_back(node->checksum);
    for (PlayableController* controller : controllers)
    {
        results.times.push_back(controller->GetTime());
        controller->Destroy();
    }
    manager.StopPlayableControllersScheduledForRemoval();
    (void)fixture;
    return results;
}
}

TEST_F(DirectorManagerTest, SixtyFourControllersPrepareInParallelAsWithoutWorkers)
{
    world->Frame(0.05);
    std::vector<TestPlayer*> four = {NewPlayer({{&RecordStageA, kDirectorStageUpdate}}), NewPlayer(), NewPlayer(),
                                     NewPlayer()};
    CreateJobQueue("Director Test Jobs", "Director Worker", 0);
    const GraphResults alone = RunSixtyFourControllers(*this, four, 5);
    const int changesAlone = four[0]->topologyChanges.load();
    CreateJobQueue("Director Test Jobs", "Director Worker", 4);
    const GraphResults parallel = RunSixtyFourControllers(*this, four, 5);
    EXPECT_EQ(alone.checksums, parallel.checksums);
    EXPECT_EQ(alone.times, parallel.times);
    EXPECT_EQ(16, changesAlone) << "one per grown graph of that player";
    EXPECT_EQ(2 * changesAlone, four[0]->topologyChanges.load());
}
