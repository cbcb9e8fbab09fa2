#pragma once
// The director tests' world: the object model with the time manager and the director player, a test
// player that registers the stages it is given, a native playable that counts its visits, the script
// playable classes of the method cache, and a fixture that gives every test a fresh manager.

#include "tests/Runtime/Input/TimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace DirectorTests
{
// Registers the stages it holds (the base class's when told to); counts topology changes.
class TestPlayer : public DirectorPlayer
{
    KORVO_DECLARE_OBJECT(TestPlayer, DirectorPlayer, 326)
public:
    TestPlayer(MemLabelIdentifier label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}

    void GetStages(dynamic_array<StageDesc>& out) override
    {
        if (useBaseStages)
            DirectorPlayer::GetStages(out);
        for (const StageDesc& desc : stages)
            out.push_back(desc);
    }
    void PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int port) override
    {
        topologyChanges.fetch_add(1, std::memory_order_relaxed);
        lastTopologyPort = port;
    }
    void OnShutdown() override { ++shutdowns; }

    bool useBaseStages = false;
    std::vector<StageDesc> stages;
    std::atomic<int> topologyChanges{0};
    std::atomic<int> lastTopologyPort{-100};
    int shutdowns = 0;
};

// A native playable (no script methods) that counts its visits and folds the frames it saw.
class CountingPlayable : public Playable
{
public:
    CountingPlayable() : Playable(static_cast<ScriptingClass*>(nullptr)) {}
    void PrepareFrame(const FrameData& data, Playable*) override
    {
        ++prepared;
        checksum = checksum * 31u + data.m_UpdateId + uint64_t(data.m_Time * 1000.0);
    }
    void Process(int, const FrameData&, DirectorPlayer*, void*) override { ++processed; }
    void SetTime(double time) override
    {
        ++timesSet;
        Playable::SetTime(time);
    }

    int prepared = 0;
    int processed = 0;
    int timesSet = 0;
    uint64_t checksum = 0;
};

// What the script playables were asked, in order.
std::vector<std::string>& ScriptCalls();
std::vector<ScriptFrameData>& ScriptFrames();

using ScriptPlayableBase = ReravUveruv::Experimental::Director::Playable;
using ScriptFrame = ReravUveruv::Experimental::Director::FrameData;
using ScriptPlayState = ReravUveruv::Experimental::Director::PlayState;

class PrepareOnly : public ScriptPlayableBase
{
    KORVO_SCRIPT_CLASS(PrepareOnly, ScriptPlayableBase)
public:
    void PrepareFrame(ScriptFrame data) override;
};
// Inherits its override: cached under its own class, with the parent's methods.
class PrepareOnlyChild : public PrepareOnly
{
    KORVO_SCRIPT_CLASS(PrepareOnlyChild, PrepareOnly)
};
class NoOverrides : public ScriptPlayableBase
{
    KORVO_SCRIPT_CLASS(NoOverrides, ScriptPlayableBase)
public:
    void Unrelated() {}
};
class AllFour : public ScriptPlayableBase
{
    KORVO_SCRIPT_CLASS(AllFour, ScriptPlayableBase)
public:
    void PrepareFrame(ScriptFrame data) override;
    void ProcessFrame(ScriptFrame data, ScriptRuntime::Ref<ScriptingObject> playerData) override;
    void OnSetTime(float time) override;
    void OnSetPlayState(ScriptPlayState state) override;
};
// Its PrepareFrame runs the hook the test sets.
class RunsHook : public ScriptPlayableBase
{
    KORVO_SCRIPT_CLASS(RunsHook, ScriptPlayableBase)
public:
    static inline void (*s_Hook)() = nullptr;
    void PrepareFrame(ScriptFrame data) override;
};
// Its PrepareFrame throws.
class Throwing : public ScriptPlayableBase
{
    KORVO_SCRIPT_CLASS(Throwing, ScriptPlayableBase)
public:
    void PrepareFrame(ScriptFrame data) override;
};

// The object model with the director player and the test player, and the script classes, once.
void InitializeDirectorTestWorld();

// Registers the classes once per binary and gives each test a fresh director and time manager.
class DirectorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    TestPlayer* NewPlayer(std::vector<StageDesc> stages = {}, bool baseStages = false);
    // A controller bound to one root and player, playing (added at once outside stages).
    PlayableController* PlayController(Playable* root, TestPlayer* player,
                                       DirectorStage prepare = kDirectorStageUpdate,
                                       DirectorUpdateMode mode = kDirectorUpdateModeDeltaTime);

    VirtualTimeFixture* world = nullptr;
    std::vector<TestPlayer*> players;
    std::vector<PlayableController*> controllers;
};

// The stage callbacks the tests register: each records its name and job count.
std::vector<std::string>& StageCalls();
void RecordStageA(const dynamic_array<DirectorJob>& jobs);
void RecordStageB(const dynamic_array<DirectorJob>& jobs);
}
