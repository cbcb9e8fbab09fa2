// The challenge tree of an eight-stage conflict with 24 challenges shown on the prepared scene
// (nodes, lines, the lock icons for three crew members, the path after two results), against
// instantiating as many bare nodes in the same run; and one frame of the conflict screen during a
// roll with the eight stages shown (tree, crew cards, buttons, result card), against a frame of the
// same harness with the screen and the tree hidden.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/RollDisplays.h"
#include "game/ui/screens/ConflictScreens.h"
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

    // The conflict screen entered on the same conflict, its tree the one above.
    void OpenScreen()
    {
        if (panel)
            return;
        screen = Game::Screens::BuildConflictPanel(Game::Screens::ScreenStyle(), Game::Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        panel = screen.root->GetComponent<ConflictPanel>();
        panel->nodeField = tree;
        RunFrames(3);
        progress->stages = ScriptRuntime::New<ScriptRuntime::List<Ref<Stage>>>();
        for (int c = 0; c < kStages; ++c)
        {
            const Ref<Stage> stage = ScriptRuntime::New<Stage>();
            stage->column = c;
            progress->stages->Add(stage);
        }
        ConflictPanel::Open(progress, nullptr);
        RunFrames(2);
    }
    // The result card rolls again once its roll has ended.
    void KeepRolling()
    {
        if (panel->challengeResult->state == 2 && panel->challengeResult->rollDisplay->IsSpinning())
            return;
        panel->ShowRoll((*progress->results)[0]);
    }
    void SetScreenShown(bool shown)
    {
        screen.root->SetActive(shown);
        tree->get_gameObject()->SetActive(shown);
    }

    void Frame() { RunFrames(1); }

    Game::Screens::BuiltScreen screen;
    Ref<ConflictPanel> panel;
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

void BM_ConflictScreenFrameDuringARoll(benchmark::State& state)
{
    TreeWorld& world = World();
    world.OpenScreen();
    world.SetScreenShown(true);
    world.KeepRolling();
    for (auto _ : state)
    {
        world.Frame();
        state.PauseTiming();
        world.KeepRolling();
        state.ResumeTiming();
    }
    state.counters["cardState"] = double(world.panel->challengeResult->state);
}
BENCHMARK(BM_ConflictScreenFrameDuringARoll)->Unit(benchmark::kMicrosecond);

void BM_EmptyHarnessFrame(benchmark::State& state)
{
    TreeWorld& world = World();
    world.OpenScreen();
    world.SetScreenShown(false);
    for (auto _ : state)
        world.Frame();
    world.SetScreenShown(true);
}
BENCHMARK(BM_EmptyHarnessFrame)->Unit(benchmark::kMicrosecond);
}
