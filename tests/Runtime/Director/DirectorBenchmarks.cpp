// The director's hot paths against their plain forms in the same run: preparing 500 ten-node graphs
// per frame with 0 and with 4 workers against a bare recursive walk over the same nodes, and
// connecting and disconnecting through the pooled connection lists against new/delete of an equally
// sized port array.
#include "tests/Runtime/Director/DirectorTestSupport.h"
#include "tests/Shared/BenchmarkSize.h"

#include "Runtime/Jobs/Jobs.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace DirectorTests;

namespace
{
constexpr int kNodes = 10;

struct GraphWorld
{
    std::vector<std::unique_ptr<CountingPlayable>> nodes;
    std::vector<Playable*> roots;
    std::vector<PlayableController*> controllers;
    TestPlayer* player = nullptr;
    std::unique_ptr<VirtualTimeFixture> time;

    explicit GraphWorld(int graphs, bool bind)
    {
        InitializeDirectorTestWorld();
        time = std::make_unique<VirtualTimeFixture>(false);
        time->Frame(0.02);
        if (bind)
            player = ProduceObject<TestPlayer>();
        for (int g = 0; g < graphs; ++g)
        {
            const size_t first = nodes.size();
            for (int n = 0; n < kNodes; ++n)
                nodes.push_back(std::make_unique<CountingPlayable>());
            for (int n = 1; n < kNodes; ++n)
                Playable::Connect(nodes[first + size_t(n)].get(), nodes[first + size_t((n - 1) / 3)].get(), -1, -1);
            roots.push_back(nodes[first].get());
            if (!bind)
                continue;
            PlayableController* controller = KORVO_NEW(PlayableController, kMemDirector)();
            controller->Bind(roots.back(), player, -1, nullptr);
            controller->Play();
            controllers.push_back(controller);
        }
    }
    ~GraphWorld()
    {
        for (PlayableController* controller : controllers)
            controller->Destroy();
        GetDirectorManager().StopPlayableControllersScheduledForRemoval();
        if (player != nullptr)
            DestroySingleObject(player);
        nodes.clear();
        DestroyDirectorManager();
    }
};

void PrepareGraphs(benchmark::State& state)
{
    const int graphs = korvotest::BenchmarkSize(500, 20);
    CreateJobQueue("Director Bench Jobs", "Director Bench Worker", int(state.range(0)));
    {
        GraphWorld world(graphs, true);
        DirectorManager& manager = GetDirectorManager();
        for (auto _ : state)
        {
            manager.OnAdvanceTime();
            manager.ExecuteStage(kDirectorStageUpdate);
        }
        state.counters["graphs_per_ms"] =
            benchmark::Counter(double(graphs) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    }
    DestroyJobQueue();
}
BENCHMARK(PrepareGraphs)->Name("BM_PrepareGraphs")->Arg(0)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

void Walk(Playable* playable, const FrameData& data)
{
    playable->PrepareFrame(data, nullptr);
    for (int i = 0; i < playable->GetInputCount(); ++i)
        if (Playable* input = playable->GetInput(i))
            Walk(input, data);
}

void PlainRecursiveWalk(benchmark::State& state)
{
    const int graphs = korvotest::BenchmarkSize(500, 20);
    GraphWorld world(graphs, false);
    FrameData data;
    for (auto _ : state)
    {
        ++data.m_UpdateId;
        data.m_Time += 0.02;
        for (Playable* root : world.roots)
            Walk(root, data);
    }
    state.counters["graphs_per_ms"] =
        benchmark::Counter(double(graphs) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(PlainRecursiveWalk)->Name("BM_PlainRecursiveWalk")->UseRealTime()->Unit(benchmark::kMicrosecond);

// Three inputs connected, then all cleared: the bucket-0 list comes back from the pool each time.
void ConnectDisconnect(benchmark::State& state)
{
    InitializeDirectorTestWorld();
    CountingPlayable target, a, b, c;
    for (auto _ : state)
    {
        Playable::Connect(&a, &target, -1, -1);
        Playable::Connect(&b, &target, -1, -1);
        Playable::Connect(&c, &target, -1, -1);
        target.ClearInputs();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
    DestroyDirectorManager();
}
BENCHMARK(ConnectDisconnect)->Name("BM_ConnectDisconnect");

void NewDeletePortArray(benchmark::State& state)
{
    Playable* inputs[3] = {};
    for (auto _ : state)
    {
        PortConnection* ports = new PortConnection[4];
        for (int i = 0; i < 3; ++i)
            ports[i] = {1.0f, inputs[i]};
        benchmark::DoNotOptimize(ports);
        delete[] ports;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}
BENCHMARK(NewDeletePortArray)->Name("BM_NewDeletePortArray");
}

