// The playable graph: the connection pool and its buckets, connecting and disconnecting with their
// errors, weights, the two walks and the topology hash, refused cycles, and script playables with
// their method cache and deferred insertion and destruction.
#include "tests/Runtime/Director/DirectorTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace DirectorTests;

namespace
{
class PlayableGraphTest : public DirectorFixture
{
protected:
    RecordedLog log;

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const RecordedLog::Entry& entry : RecordedLog::Entries())
            messages.push_back(entry.message);
        return messages;
    }
};

// Visits by a walk.
struct VisitLog
{
    static std::vector<Playable*>& Visited()
    {
        static std::vector<Playable*> s_Visited;
        return s_Visited;
    }
    static void Record(const FrameData&, Playable* playable, Playable*, DirectorPlayer*, int, void*)
    {
        Visited().push_back(playable);
    }
};

uint64_t Contribution(const Playable& p)
{
    return RecursivePlayableTraverser::HashContribution(p.GetConnectionVersion());
}

ScriptingClass* GameClass(const char* name)
{
    return scripting_class_from_fullname("DirectorGame.dll", "DirectorGame", name);
}
}

// [SECTION] Connection pool

TEST_F(PlayableGraphTest, ListsMoveUpTheBucketsAndBucketFourDoublesInPlace)
{
    CountingPlayable target;
    EXPECT_EQ(1, target.GetOutputCount());
    EXPECT_EQ(0, target.GetInputCount());
    EXPECT_EQ(nullptr, target.GetOutput(0));
    EXPECT_EQ(0, target.GetConnections().bucket);

    std::vector<std::unique_ptr<CountingPlayable>> sources;
    auto append = [&] {
        sources.push_back(std::make_unique<CountingPlayable>());
        ASSERT_TRUE(Playable::Connect(sources.back().get(), &target, -1, -1));
    };
    for (int i = 0; i < 3; ++i)
        append();
    EXPECT_EQ(0, target.GetConnections().bucket) << "a bucket-0 list holds three inputs";
    append();
    EXPECT_EQ(1, target.GetConnections().bucket) << "the fourth moves the list first";
    EXPECT_EQ(8, target.GetConnections().capacity);
    while (target.GetInputCount() < 63)
        append();
    EXPECT_EQ(4, target.GetConnections().bucket);
    const ConnectionList* before = &target.GetConnections();
    append();
    EXPECT_EQ(before, &target.GetConnections()) << "bucket 4 grows in place";
    EXPECT_EQ(128, target.GetConnections().capacity);
    EXPECT_EQ(64, target.GetInputCount());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(sources[size_t(i)].get(), target.GetInput(i)) << "the inputs survive every move";
}

TEST_F(PlayableGraphTest, PoolCountsListsAndRefillsEmptyBucketsOnRequest)
{
    ConnectionPool pool;
    ConnectionList* first = pool.Allocate(2);
    EXPECT_EQ(1, pool.GetCreatedCount(2));
    EXPECT_EQ(1, pool.GetInUseCount(2));
    EXPECT_TRUE(pool.IsGrowRequested()) << "the bucket was empty";
    EXPECT_EQ(16, first->capacity);
    EXPECT_TRUE(first->inputs.empty() && first->outputs.empty());

    first->inputs.push_back({0.5f, nullptr});
    pool.Free(first);
    EXPECT_EQ(0, pool.GetInUseCount(2));
    ConnectionList* again = pool.Allocate(2);
    EXPECT_EQ(first, again) << "a free list is taken first";
    EXPECT_TRUE(again->inputs.empty()) << "and handed out empty";
    ConnectionList* second = pool.Allocate(2);
    EXPECT_EQ(2, pool.GetCreatedCount(2));

    pool.GrowEmptyBuckets();
    EXPECT_FALSE(pool.IsGrowRequested());
    EXPECT_EQ(4, pool.GetCreatedCount(2)) << "grow factor 1.0: as many new lists as were created";
    EXPECT_EQ(2, pool.GetInUseCount(2));
    EXPECT_EQ(0, pool.GetCreatedCount(1)) << "a bucket that never created lists stays empty";
    EXPECT_TRUE(pool.IsBucketEmpty(1));

    pool.GrowEmptyBuckets();
    EXPECT_EQ(4, pool.GetCreatedCount(2)) << "nothing without a new request";

    ConnectionList* top = pool.Allocate(4);
    ConnectionList* same = pool.SwitchBucket(top);
    EXPECT_EQ(top, same);
    EXPECT_EQ(128, same->capacity);
    pool.Free(same);
    pool.Free(again);
    pool.Free(second);
    pool.Destruct();
    EXPECT_TRUE(pool.IsBucketEmpty(2));
    EXPECT_EQ(0, pool.GetCreatedCount(2)) << "destroyed lists are not refilled again";
}

// [SECTION] Connections

TEST_F(PlayableGraphTest, ConnectAppendsAWeightedInputAndClearInputsKeepsTheOutputs)
{
    CountingPlayable a, b, c;
    ASSERT_TRUE(Playable::Connect(&a, &b, -1, -1));
    EXPECT_EQ(1, b.GetInputCount());
    EXPECT_EQ(1.0f, b.GetInputWeight(0));
    EXPECT_EQ(&a, b.GetInput(0));
    EXPECT_EQ(&b, a.GetOutput(0));

    ASSERT_TRUE(Playable::Connect(&b, &c, -1, -1));
    b.ClearInputs();
    EXPECT_EQ(0, b.GetInputCount());
    EXPECT_EQ(&c, b.GetOutput(0)) << "the outputs keep their connections";
    EXPECT_EQ(nullptr, a.GetOutput(0)) << "the inputs were disconnected";
    EXPECT_EQ(0, b.GetConnections().bucket);
}

TEST_F(PlayableGraphTest, GraphErrorsAreLoggedVerbatimAndChangeNothing)
{
    CountingPlayable a, b, c;
    ASSERT_TRUE(Playable::Connect(&a, &b, -1, -1));

    EXPECT_FALSE(a.SetOutputConnection(&c, 1));
    EXPECT_FALSE(Playable::Connect(&a, &c, -1, -1)) << "a's output already feeds b";
    EXPECT_EQ(&b, a.GetOutput(0));
    EXPECT_EQ(1, c.GetInputCount()) << "the input side is done first and stays";
    Playable::Disconnect(&b, 3);
    Playable::Disconnect(&b, -1);
    EXPECT_EQ(1, b.GetInputCount());

    const std::vector<std::string> expected = {
        "attempting to explicitely set an output connection to a non-existing port",
        "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first",
        "Attempt to disconnect invalid input (3)",
        "Attempt to disconnect invalid input (-1)",
    };
    EXPECT_EQ(expected, Messages());
    for (const RecordedLog::Entry& entry : RecordedLog::Entries())
        EXPECT_EQ(int(LogType_Error), entry.type);
}

TEST_F(PlayableGraphTest, SetInputConnectionFailsSilentlyOutsideItsPorts)
{
    CountingPlayable a, b;
    ASSERT_TRUE(b.SetInputConnection(&a, -1));
    ASSERT_TRUE(b.SetInputConnection(Playable::PlayerSentinel(), -1));
    const uint32_t version = b.GetConnectionVersion();
    struct Case
    {
        int port;
        const char* what;
    } cases[] = {{-2, "below -1"}, {2, "at the count"}, {7, "past the count"}, {1, "a slot holding the sentinel"}};
    for (const Case& c : cases)
        EXPECT_FALSE(b.SetInputConnection(&a, c.port)) << c.what;
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(version + 4, b.GetConnectionVersion()) << "every call counts, successful or not";
    EXPECT_TRUE(b.SetInputConnection(nullptr, 0)) << "a slot in range is replaced";
    EXPECT_EQ(nullptr, b.GetInput(0));
}

TEST_F(PlayableGraphTest, DisconnectKeepsTheSlotAndWeightsAreBounded)
{
    CountingPlayable a, b;
    ASSERT_TRUE(Playable::Connect(&a, &b, -1, -1));
    b.SetInputWeight(0, 0.25f);
    const uint32_t version = b.GetConnectionVersion();
    Playable::Disconnect(&b, 0);
    EXPECT_EQ(1, b.GetInputCount());
    EXPECT_EQ(0.25f, b.GetInputWeight(0));
    EXPECT_EQ(nullptr, b.GetInput(0));
    EXPECT_EQ(nullptr, a.GetOutput(0));
    EXPECT_EQ(version, b.GetConnectionVersion()) << "disconnecting does not change the version";
    Playable::Disconnect(nullptr, 0);

    b.SetInputWeight(0, -0.5f);
    EXPECT_EQ(0.25f, b.GetInputWeight(0)) << "a negative weight changes nothing";
    b.SetInputWeight(1, 0.5f);
    b.SetInputWeight(-1, 0.5f);
    EXPECT_EQ(-1.0f, b.GetInputWeight(1));
    EXPECT_EQ(-1.0f, b.GetInputWeight(-1));
    b.SetInputWeight(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(b.GetInputWeight(0))) << "a NaN weight is stored";
}

TEST_F(PlayableGraphTest, CyclesAreRefusedWhenMadeSoWalksEnd)
{
    CountingPlayable a, b, c;
    ASSERT_TRUE(Playable::Connect(&a, &b, -1, -1));
    ASSERT_TRUE(Playable::Connect(&b, &c, -1, -1));
    EXPECT_FALSE(a.SetInputConnection(&a, -1)) << "a playable feeding itself";
    EXPECT_FALSE(Playable::Connect(&c, &a, -1, -1)) << "c already reaches a";
    EXPECT_FALSE(a.SetInputConnection(&c, -1));
    EXPECT_EQ(0, a.GetInputCount());
    EXPECT_EQ(nullptr, c.GetOutput(0));
    ASSERT_EQ(3u, Messages().size());
    for (const std::string& message : Messages())
        EXPECT_EQ("Cannot connect a playable to an input of its own graph: the connection would make a cycle",
                  message);

    // Replacing a slot is checked too.
    CountingPlayable d;
    ASSERT_TRUE(Playable::Connect(&d, &a, -1, -1));
    EXPECT_FALSE(a.SetInputConnection(&c, 0));
    EXPECT_EQ(&d, a.GetInput(0));

    FrameData data;
    RecursivePlayableTraverser walk(&VisitLog::Record, true);
    VisitLog::Visited().clear();
    walk.Traverse(data, &c, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ((std::vector<Playable*>{&c, &b, &a, &d}), VisitLog::Visited());
}

// [SECTION] Walks

TEST_F(PlayableGraphTest, PlayingZeroWeightInputsAreHashedButNeverVisited)
{
    CountingPlayable root, heavy, silent, below;
    ASSERT_TRUE(Playable::Connect(&heavy, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&silent, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&below, &silent, -1, -1));
    root.SetInputWeight(1, 0.0f);
    FrameData data;

    RecursivePlayableTraverser prepare(&VisitLog::Record, true);
    VisitLog::Visited().clear();
    prepare.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ((std::vector<Playable*>{&root, &heavy}), VisitLog::Visited())
        << "the zero-weight input is reached at child weight 0, so its visitor is not called";
    const uint64_t all = Contribution(root) ^ Contribution(heavy) ^ Contribution(silent) ^ Contribution(below);
    EXPECT_EQ(all, prepare.m_TopologyHash);

    RecursivePlayableTraverser process(&VisitLog::Record, false);
    VisitLog::Visited().clear();
    process.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ((std::vector<Playable*>{&root, &heavy}), VisitLog::Visited());
    EXPECT_EQ(Contribution(root) ^ Contribution(heavy), process.m_TopologyHash) << "the process walk skips it";

    silent.SetPlayState(kPlayStatePaused);
    prepare.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ(Contribution(root) ^ Contribution(heavy), prepare.m_TopologyHash) << "a paused input at 0 is not followed";
    EXPECT_EQ(kPlayStatePaused, below.GetPlayState()) << "the play state reaches the inputs";

    root.SetInputWeight(1, 0.5f);
    silent.SetInputWeight(0, 0.5f);
    VisitLog::Visited().clear();
    process.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ((std::vector<Playable*>{&root, &heavy, &silent, &below}), VisitLog::Visited()) << "pre-order";
}

TEST_F(PlayableGraphTest, TopologyHashRotatesTheVersionProductAndEqualVersionsCancel)
{
    EXPECT_EQ(0x20CD13A8A92FFB6Aull, RecursivePlayableTraverser::HashContribution(1));
    const uint64_t product = uint64_t(0xFFFFFFFFu) * 0x106689D45497FDB5ull;
    EXPECT_EQ((product << 1) | (product >> 63), RecursivePlayableTraverser::HashContribution(0xFFFFFFFFu));

    CountingPlayable root, left, right;
    ASSERT_TRUE(root.SetInputConnection(&left, -1));
    ASSERT_TRUE(root.SetInputConnection(&right, -1));
    ASSERT_EQ(left.GetConnectionVersion(), right.GetConnectionVersion());
    FrameData data;
    RecursivePlayableTraverser walk(&Playable::PrepareFrameVisitor, true);
    walk.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ(Contribution(root), walk.m_TopologyHash) << "two reachable playables of equal versions cancel";
    EXPECT_TRUE(walk.m_Multithreadable);
}

// [SECTION] Script playables

TEST_F(PlayableGraphTest, ScriptMethodsAreCachedPerClass)
{
    DirectorManager& manager = GetDirectorManager();
    const int16_t prepareOnly = manager.CacheScriptingMethodsForClass(GameClass("PrepareOnly"));
    EXPECT_GE(prepareOnly, 1);
    EXPECT_EQ(prepareOnly, manager.CacheScriptingMethodsForClass(GameClass("PrepareOnly")));
    const PlayableMethods& methods = manager.GetScriptMethods(prepareOnly);
    EXPECT_TRUE(methods.Has(PlayableMethods::kPrepareFrame));
    EXPECT_FALSE(methods.Has(PlayableMethods::kProcessFrame));
    EXPECT_FALSE(methods.Has(PlayableMethods::kOnSetTime));
    EXPECT_FALSE(methods.Has(PlayableMethods::kOnSetPlayState));

    const int16_t child = manager.CacheScriptingMethodsForClass(GameClass("PrepareOnlyChild"));
    EXPECT_GE(child, 1);
    EXPECT_TRUE(manager.GetScriptMethods(child).Has(PlayableMethods::kPrepareFrame)) << "an inherited override";
    EXPECT_EQ(-1, manager.CacheScriptingMethodsForClass(GameClass("NoOverrides")));
    EXPECT_EQ(-1, manager.CacheScriptingMethodsForClass(GameClass("NoOverrides")));
    EXPECT_EQ(-1, manager.CacheScriptingMethodsForClass(nullptr));
    const int16_t all = manager.CacheScriptingMethodsForClass(GameClass("AllFour"));
    for (int i = 0; i < PlayableMethods::kCount; ++i)
        EXPECT_TRUE(manager.GetScriptMethods(all).Has(i)) << PlayableMethods::kNames[i];

    // Playables made for scripts belong to the manager once made.
    Playable* none = new Playable(GameClass("NoOverrides"));
    EXPECT_EQ(-1, none->GetScriptMethodsIndex());
    EXPECT_TRUE(none->IsMultithreadable());
    Playable* prepare = new Playable(GameClass("PrepareOnly"));
    EXPECT_EQ(prepareOnly, prepare->GetScriptMethodsIndex());
    EXPECT_FALSE(prepare->IsMultithreadable());
    manager.InsertAndDestroyPendingPlayables();
    manager.ReleaseResourcesCreatedViaScripting(false);
}

TEST_F(PlayableGraphTest, ScriptPlayablesReceiveTheFrameAndTheirTimeAndState)
{
    Playable* all = new Playable(GameClass("AllFour"));
    Playable* prepareOnly = new Playable(GameClass("PrepareOnly"));
    CountingPlayable below;
    ASSERT_TRUE(Playable::Connect(&below, prepareOnly, -1, -1));
    ASSERT_TRUE(Playable::Connect(prepareOnly, all, -1, -1));

    FrameData data;
    data.m_UpdateId = 7;
    data.m_Time = 1.0 + 1e-12;
    data.m_LastTime = 0.5;
    data.m_TimeScale = 0.25f;
    RecursivePlayableTraverser walk(&Playable::PrepareFrameVisitor, true);
    walk.Traverse(data, all, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_FALSE(walk.m_Multithreadable);
    ASSERT_EQ(2u, ScriptFrames().size());
    EXPECT_EQ(7, ScriptFrames()[0].updateId);
    EXPECT_EQ(1.0 + 1e-12, ScriptFrames()[0].time) << "full double precision";
    EXPECT_EQ(0.5, ScriptFrames()[0].lastTime);
    EXPECT_EQ(0.25, ScriptFrames()[0].timeScale);

    RecursivePlayableTraverser process(&Playable::ProcessVisitor, false);
    process.Traverse(data, all, nullptr, nullptr, 0, nullptr, 1.0f);

    all->SetTime(2.5);
    EXPECT_EQ(0, below.timesSet) << "PrepareOnly has no OnSetTime: its inputs are not told";
    below.SetTime(1.0);
    all->SetPlayState(kPlayStatePaused);
    EXPECT_EQ(kPlayStatePaused, prepareOnly->GetPlayState()) << "the state is stored before the call ends";
    EXPECT_EQ(kPlayStatePlaying, below.GetPlayState());

    const std::vector<std::string> expected = {"PrepareFrame", "PrepareOnly.PrepareFrame", "ProcessFrame(null)",
                                               "OnSetTime(2.500000)", "OnSetPlayState(0)"};
    EXPECT_EQ(expected, ScriptCalls());
    prepareOnly->ClearInputs();
    GetDirectorManager().ReleaseResourcesCreatedViaScripting(false);
}

TEST_F(PlayableGraphTest, AThrowingScriptMethodIsLoggedAndTheWalkGoesOn)
{
    Playable* throwing = new Playable(GameClass("Throwing"));
    CountingPlayable root, after;
    ASSERT_TRUE(Playable::Connect(throwing, &root, -1, -1));
    ASSERT_TRUE(Playable::Connect(&after, &root, -1, -1));
    FrameData data;
    RecursivePlayableTraverser walk(&Playable::PrepareFrameVisitor, true);
    walk.Traverse(data, &root, nullptr, nullptr, 0, nullptr, 1.0f);
    EXPECT_EQ(1, after.prepared);
    EXPECT_EQ(std::vector<std::string>{"Throwing.PrepareFrame"}, ScriptCalls());
    bool logged = false;
    for (const RecordedLog::Entry& entry : RecordedLog::Entries())
        logged = logged || entry.message.find("the script playable failed") != std::string::npos;
    EXPECT_TRUE(logged);
    root.ClearInputs();
    GetDirectorManager().ReleaseResourcesCreatedViaScripting(false);
}

namespace
{
std::vector<ScriptingObject*>& Detached()
{
    static std::vector<ScriptingObject*> s_Detached;
    return s_Detached;
}
void RecordDetach(ScriptingObject* instance)
{
    Detached().push_back(instance);
}
}

TEST_F(PlayableGraphTest, InsertionAndDestructionWaitForTheNextStage)
{
    DirectorManager& manager = GetDirectorManager();
    DirectorManager::SetDetachScriptPlayableCallback(&RecordDetach);
    Detached().clear();
    EXPECT_EQ(1, DirectorManager::GenerateUniqueId());
    EXPECT_EQ(2, DirectorManager::GenerateUniqueId());

    Playable* script = new Playable(GameClass("NoOverrides"));
    Playable native(static_cast<ScriptingClass*>(nullptr));
    EXPECT_EQ(nullptr, Playable::GetScriptInstance(&native));
    EXPECT_EQ(nullptr, Playable::GetScriptInstance(Playable::PlayerSentinel()));
    ASSERT_NE(nullptr, Playable::GetScriptInstance(script));
    EXPECT_NE(0u, script->GetScriptHandle());
    EXPECT_TRUE(manager.GetScriptPlayables().empty()) << "insertion waits";
    manager.ExecuteStage(kDirectorStageUpdate);
    EXPECT_EQ(std::vector<Playable*>{script}, manager.GetScriptPlayables()) << "native playables are never listed";

    ScriptingObject* instance = Playable::GetScriptInstance(script);
    script->ScheduleForDestruction();
    EXPECT_EQ(std::vector<ScriptingObject*>{instance}, Detached()) << "the script side is cut loose at once";
    EXPECT_EQ(1u, manager.GetScriptPlayables().size()) << "destruction waits";
    manager.ExecuteStage(kDirectorStageLateUpdate);
    EXPECT_TRUE(manager.GetScriptPlayables().empty());

    // World teardown releases everything made for scripts, listed or still pending.
    new Playable(GameClass("PrepareOnly"));
    manager.ExecuteStage(kDirectorStageUpdate);
    new Playable(GameClass("AllFour"));
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    EXPECT_TRUE(manager.GetScriptPlayables().empty());
    EXPECT_EQ(3u, Detached().size());
    EXPECT_GE(manager.CacheScriptingMethodsForClass(GameClass("AllFour")), 1) << "the cache was cleared and rebuilt";
    DirectorManager::SetDetachScriptPlayableCallback(nullptr);
    manager.ReleaseResourcesCreatedViaScripting(false);
}
