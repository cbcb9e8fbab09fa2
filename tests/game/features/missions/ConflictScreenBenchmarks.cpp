// The challenge tree of an eight-stage conflict with 24 challenges shown on the prepared scene
// (nodes, lines, the lock icons for three crew members, the path after two results), against
// instantiating as many bare nodes in the same run.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictModel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kStages = 8;

class TreeWorld final : public GameTests::ConflictWidgetsTest
{
public:
    void TestBody() override {}

    TreeWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        tree = MakeTree(kStages);
        // Every challenge links to the three of the next column; the middle row needs a trait.
        std::string challenges, results = R"([{"id":1,"crew":5,"success":true},{"id":5,"crew":6,"success":true}])";
        for (int c = 0; c < kStages; ++c)
            for (int r = 0; r < 3; ++r)
            {
                const int id = c * 3 + r;
                std::string children;
                for (int n = 0; c + 1 < kStages && n < 3; ++n)
                    children += std::string(n ? "," : "") + std::to_string((c + 1) * 3 + n);
                challenges += std::string(id ? "," : "") + R"({"id":)" + std::to_string(id) + R"(,"column":)" + std::to_string(c) + R"(,"row":)" +
                              std::to_string(r) + R"(,"skill":"Leadership","child_ids":[)" + children + "]" +
                              (r == 1 ? R"(,"locks":[{"trait":"brave"}])" : "") + "}";
            }
        progress = ScriptRuntime::New<ConflictProgress>();
        LoadStream stream(Json::Read(R"({"id":30,"challenges":[)" + challenges + R"(],"results":)" + results + "}"), 0);
        progress->Serialize(stream);
        for (int i = 0; i < 3; ++i)
        {
            const Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
            member->id = 5 + i;
            crew.push_back(member);
        }
        RunFrames(2);
    }

    Ref<ChallengeNodeField3d> tree;
    Ref<ConflictProgress> progress;
    ConflictCrew crew;
};

TreeWorld& World()
{
    static TreeWorld* s_World = new TreeWorld(); // kept to the end of the process
    return *s_World;
}

void BM_ShowTheTreeOfEightStages(benchmark::State& state)
{
    TreeWorld& world = World();
    for (auto _ : state)
    {
        world.tree->ShowChallenges(*world.progress, world.crew, false);
        world.tree->HideUnreachableLines(*world.progress, true);
        world.tree->UpdateChallengeIcons(world.crew);
        benchmark::DoNotOptimize(world.tree->nodeByChallenge.size());
    }
    state.counters["nodes"] = double(world.tree->nodeByChallenge.size());
}
BENCHMARK(BM_ShowTheTreeOfEightStages)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAsManyBareNodes(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        for (int i = 0; i < kStages * 3; ++i)
        {
            const Ref<GameObject> host = GameObject::New(String("Node"));
            benchmark::DoNotOptimize(host->AddComponent<ChallengeNode3d>().Get());
            ReravUveruv::Object::DestroyImmediate(host);
        }
    }
}
BENCHMARK(BM_InstantiateAsManyBareNodes)->Unit(benchmark::kMicrosecond);
}
