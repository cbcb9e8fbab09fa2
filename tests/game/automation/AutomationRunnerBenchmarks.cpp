// The runner's hot paths against their plain forms: the engine log callback per entry against an
// empty callback, a passing IsTrue against a bare bool test, OrderTests over 2,000 tests in 40
// classes against std::stable_sort of the same keys, the catalogue of 2,000 methods against a walk
// of the same methods without attribute reads, one empty test through the runner's 25 steps
// against starting and finishing the bare coroutine (virtual clock, per test), and a launch of 200
// empty tests against the frames of their 200 bodies alone (virtual clock, wall time). The runner
// runs against the null game hooks; a test or launch that does not end within its frames fails its
// benchmark.
#include "tests/Shared/game/automation/PlayMode.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

constexpr int kClasses = 40;
constexpr int kMethodsPerClass = 50;

// Class C of the catalogue ("BenchSuiteCTests", with the suffix the framework check asks for): the
// first 20 classes carry class orders 2 to 21 (after the game suites' order 1: class orders run
// without gaps, and each order's test orders are its classes' together) and their first 25 tests
// test orders 1 to 25; the rest are plain.
template <int C>
class BenchSuite : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BenchSuite, ReravUveruv::ViroZizuvadez)
public:
    template <int M>
    void Test()
    {
    }
};

template <int C, int M>
void AddTest(ScriptRuntime::ClassBuilder<BenchSuite<C>>& builder)
{
    builder.template Method<&BenchSuite<C>::template Test<M>>(("Test_" + std::to_string(C) + "_" + std::to_string(M)).c_str())
        .KORVO_METHOD_ATTRIBUTE(Automation, "Bench");
    if constexpr (C < 20 && M < 25)
        builder.KORVO_METHOD_ATTRIBUTE(DependencyTest, M + 1);
}

template <int C, int... M>
void AddSuite(ScriptRuntime::ImageBuilder& image, std::integer_sequence<int, M...>)
{
    auto builder = image.Class<BenchSuite<C>>(kAutomationNamespace, ("BenchSuite" + std::to_string(C) + "Tests").c_str());
    builder.KORVO_CLASS_ATTRIBUTE(AutomationClass);
    if constexpr (C < 20)
        builder.KORVO_CLASS_ATTRIBUTE(DependencyClass, C + 2);
    (AddTest<C, M>(builder), ...);
}

template <int... C>
void AddSuites(ScriptRuntime::ImageBuilder& image, std::integer_sequence<int, C...>)
{
    (AddSuite<C>(image, std::make_integer_sequence<int, kMethodsPerClass>()), ...);
}

// One test whose body ends at once.
class BenchRunTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BenchRunTests, ReravUveruv::ViroZizuvadez)
public:
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Empty() { co_return; }
};

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    // Not playing: console lines stay in the console; no server listens for the link's posts.
    static const GameTests::PlayMode s_NotPlaying(false);
    static const bool s_Registered = (ScriptRuntime::RegisterImage("AutomationRunnerBenchmarks.dll",
                                                                   [](ScriptRuntime::ImageBuilder& image) {
                                                                       AddSuites(image, std::make_integer_sequence<int, kClasses>());
                                                                       image.Class<BenchRunTests>(kAutomationNamespace, "BenchRunTests")
                                                                           .KORVO_CLASS_ATTRIBUTE(AutomationClass)
                                                                           .Method<&BenchRunTests::Empty>("Empty")
                                                                           .KORVO_METHOD_ATTRIBUTE(Automation, "Bench");
                                                                   }),
                                      true);
    (void)s_Registered;
    return s_World;
}

// Destroys every game adapter on the runner's host: their hooks drive game screens this world does
// not have.
void DropGameAdapter()
{
    while (const Ref<ReravUveruv::Component> adapter = AutomationMaster::get_GameMaster())
        ReravUveruv::Object::DestroyImmediate(adapter);
}

// The runner on its host object, made once, with the game adapter gone: its hooks drive game
// screens this world does not have.
Ref<AutomationMaster> Runner()
{
    GameTests::GameBenchmarkWorld& world = World();
    static Ref<AutomationMaster> s_Runner;
    if (s_Runner)
        return s_Runner;
    world.AddTextResource(Protocol::ConfigResource::kDefault, R"({"automation_enabled":"true","environment":"qa"})");
    Config::Init();
    AutomationMaster::Initialize();
    world.Loop().Frame();
    DropGameAdapter();
    s_Runner = AutomationMaster::get_StaticSelfComponent();
    return s_Runner;
}

// Runs frames until `over` holds, at most `limit` of them, counting them into `frames`; false
// when it still does not hold.
template <class Over>
bool FramesUntil(HeadlessFrameLoop& loop, Over over, int64_t limit, int64_t& frames)
{
    for (int64_t i = 0; i < limit && !over(); ++i)
    {
        loop.Frame();
        ++frames;
    }
    return over();
}

// The catalogue's 2,000 tests in discovery order.
const std::vector<TestEntry>& BenchTests()
{
    static std::vector<TestEntry> s_Tests;
    if (!s_Tests.empty())
        return s_Tests;
    World();
    for (const ScriptingImage* image : ScriptRuntime::GetImages())
        for (ScriptingClass* klass : image->classes)
            if (klass->name.rfind("BenchSuite", 0) == 0)
                for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
                    if (method->name.rfind("Test_", 0) == 0)
                        s_Tests.emplace_back(TestKey(klass->name, method->name), method);
    return s_Tests;
}

void BM_LogCallbackPerEntry(benchmark::State& state)
{
    World();
    const std::string message = "NetworkManager: request finished", stack = "Game.Net:Send()";
    for (auto _ : state)
        AutoConsole::GetLog(message, stack, ReravUveruv::LogType::Log);
}
BENCHMARK(BM_LogCallbackPerEntry);

void EmptyCallback(const std::string&, const std::string&, ReravUveruv::LogType) {}
void BM_EmptyLogCallback(benchmark::State& state)
{
    const std::string message = "NetworkManager: request finished", stack = "Game.Net:Send()";
    void (*volatile callback)(const std::string&, const std::string&, ReravUveruv::LogType) = &EmptyCallback;
    for (auto _ : state)
        callback(message, stack, ReravUveruv::LogType::Log);
}
BENCHMARK(BM_EmptyLogCallback);

// A fixed count: every passing check keeps its console line and its assertion text.
void BM_PassingIsTrue(benchmark::State& state)
{
    Runner();
    AutomationState().CurrentTestContext->TestInitialize(BenchTests().front().second);
    int value = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(value);
        Assert::IsTrue(value == 1, "the value is one");
    }
}
BENCHMARK(BM_PassingIsTrue)->Iterations(100000);

void BM_BareBoolTest(benchmark::State& state)
{
    int value = 1;
    int passes = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(value);
        passes += value == 1 ? 1 : 0;
        benchmark::DoNotOptimize(passes);
    }
}
BENCHMARK(BM_BareBoolTest)->Iterations(100000);

void BM_OrderTests2000(benchmark::State& state)
{
    const std::vector<TestEntry>& tests = BenchTests();
    for (auto _ : state)
    {
        std::vector<TestEntry> ordered = AutomationMaster::OrderTests(tests);
        benchmark::DoNotOptimize(ordered.data());
    }
}
BENCHMARK(BM_OrderTests2000);

void BM_StableSortSameKeys(benchmark::State& state)
{
    std::vector<std::pair<int, int>> keys;
    for (int c = 0; c < kClasses; ++c)
        for (int m = 0; m < kMethodsPerClass; ++m)
            keys.emplace_back(c < 20 ? c + 1 : 1000, c < 20 && m < 25 ? m + 1 : 1000);
    for (auto _ : state)
    {
        std::vector<std::pair<int, int>> sorted = keys;
        std::stable_sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_StableSortSameKeys);

void BM_BuildCatalogue2000(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        AutomationMaster::SetAllMethodsInFramework();
        benchmark::DoNotOptimize(AutomationState().AllMethodsInFramework.data());
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_BuildCatalogue2000);

void BM_WalkMethodList(benchmark::State& state)
{
    // The catalogue's classes and their methods, keyed as the catalogue keys them.
    std::vector<ScriptingClass*> classes;
    for (const TestEntry& entry : BenchTests())
        if (classes.empty() || classes.back() != entry.second->declaringClass)
            classes.push_back(entry.second->declaringClass);
    for (auto _ : state)
    {
        std::vector<TestEntry> entries;
        for (ScriptingClass* klass : classes)
            for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
                entries.emplace_back(TestKey(klass->name, method->name), method);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_WalkMethodList);

// Far above the frames one empty test takes.
constexpr int64_t kTestFrameLimit = 20000;

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Drive(Ref<AutomationMaster> runner, TestEntry entry, std::shared_ptr<bool> done)
{
    co_yield Ref<ScriptingObject>(runner->StartCoroutine(runner->LaunchSingleTest(entry, 0, 0, std::string())).Get());
    *done = true;
}

void BM_RunnerAroundAnEmptyTest(benchmark::State& state)
{
    Ref<AutomationMaster> runner = Runner();
    const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<&BenchRunTests::Empty>();
    const TestEntry entry{TestKey("BenchRunTests", "Empty"), method};
    AutomationState().Methods = {entry};
    HeadlessFrameLoop& loop = World().Loop();
    int64_t frames = 0;
    for (auto _ : state)
    {
        auto done = std::make_shared<bool>(false);
        runner->StartCoroutine(Drive(runner, entry, done));
        if (!FramesUntil(loop, [&] { return *done; }, kTestFrameLimit, frames))
        {
            runner->StopAllCoroutines();
            state.SkipWithError("the empty test did not end within its frames");
            break;
        }
        state.PauseTiming();
        AutomationState().TestRunContext = std::make_shared<BatchContext>();
        AutomationState().EntireKorvoSessionCompletedTests.clear();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunnerAroundAnEmptyTest);

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Bare(std::shared_ptr<bool> done)
{
    *done = true;
    co_return;
}

void BM_BareCoroutineOfATest(benchmark::State& state)
{
    Ref<AutomationMaster> runner = Runner();
    HeadlessFrameLoop& loop = World().Loop();
    for (auto _ : state)
    {
        auto done = std::make_shared<bool>(false);
        runner->StartCoroutine(Bare(done));
        loop.Frame();
        benchmark::DoNotOptimize(*done);
    }
}
BENCHMARK(BM_BareCoroutineOfATest);

// 200 tests whose bodies end at once, in a category of their own.
constexpr int kLaunchTests = 200;
// Far above the frames one launch of them takes.
constexpr int64_t kLaunchFrameLimit = 400000;
class BenchLaunchTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BenchLaunchTests, ReravUveruv::ViroZizuvadez)
public:
    template <int M>
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Test()
    {
        co_return;
    }
};

template <int... M>
void AddLaunchTests(ScriptRuntime::ImageBuilder& image, std::integer_sequence<int, M...>)
{
    auto builder = image.Class<BenchLaunchTests>(kAutomationNamespace, "BenchLaunchTests");
    builder.KORVO_CLASS_ATTRIBUTE(AutomationClass);
    ((builder.template Method<&BenchLaunchTests::template Test<M>>(("Launch_" + std::to_string(M)).c_str()).KORVO_METHOD_ATTRIBUTE(Automation, "BenchLaunch")), ...);
}

// The launch's runner: its own image (the catalogue benchmarks keep their 2,000 tests) and the
// shipped framework configuration.
Ref<AutomationMaster> LaunchRunner()
{
    Ref<AutomationMaster> runner = Runner();
    static const bool s_Registered = (ScriptRuntime::RegisterImage("AutomationLaunchBenchmark.dll",
                                                                   [](ScriptRuntime::ImageBuilder& image) {
                                                                       AddLaunchTests(image, std::make_integer_sequence<int, kLaunchTests>());
                                                                   }),
                                      World().AddTextResource(FrameworkConfigNames::kResource, FrameworkConfigNames::kShipped), true);
    (void)s_Registered;
    AutomationState().AllMethodsInFramework = {};
    return runner;
}

void BM_LaunchOf200EmptyTests(benchmark::State& state)
{
    Ref<AutomationMaster> runner = LaunchRunner();
    HeadlessFrameLoop& loop = World().Loop();
    int64_t frames = 0;
    for (auto _ : state)
    {
        AutomationState().launchType = LaunchType::SingleCategory;
        AutomationState().Busy = true;
        runner->StartCoroutine(GuardedRoutine(runner->BeginTestLaunch("benchlaunch")));
        if (!FramesUntil(loop, [] { return !AutomationState().Busy; }, kLaunchFrameLimit, frames))
        {
            runner->StopAllCoroutines();
            state.SkipWithError("the launch did not end within its frames");
            break;
        }
        // A launch the framework check refuses ends at once having run nothing.
        const size_t completed = AutomationState().EntireKorvoSessionCompletedTests.size();
        if (completed != size_t(kLaunchTests))
        {
            state.SkipWithError(("the launch ran " + std::to_string(completed) + " of its " + std::to_string(kLaunchTests) + " tests").c_str());
            break;
        }
        state.PauseTiming();
        AutomationState().EntireKorvoSessionCompletedTests.clear();
        loop.Frames(130); // the launch's closing wait
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaunchOf200EmptyTests)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bodies' own frames: each of the 200 started and run to its end.
void BM_FramesOf200EmptyBodies(benchmark::State& state)
{
    Ref<AutomationMaster> runner = Runner();
    HeadlessFrameLoop& loop = World().Loop();
    for (auto _ : state)
        for (int i = 0; i < kLaunchTests; ++i)
        {
            auto done = std::make_shared<bool>(false);
            runner->StartCoroutine(Bare(done));
            loop.Frame();
            benchmark::DoNotOptimize(*done);
        }
}
BENCHMARK(BM_FramesOf200EmptyBodies)->Unit(benchmark::kMillisecond)->UseRealTime();
}
