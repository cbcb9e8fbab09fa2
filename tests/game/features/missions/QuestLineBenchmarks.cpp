// The quest line of a mission of 40 quests built for each of its three mastery levels (states,
// segments, stars, the content's width) on the built strip, against instantiating as many bare
// nodes and segments from the same templates in the same run.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/QuestLine.h"
#include "game/ui/screens/QuestScreens.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kQuests = 40;

class LineWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    LineWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        GameTests::FileAccount();
        line = Screens::BuildQuestLine(Screens::ScreenStyle(), MakeCanvas("canvas")->get_gameObject()).root->GetComponent<AeonixDisplay>();
        mission = New<Mission>();
        mission->Init();
        mission->id = 40;
        mission->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
        // Played quests with partial stars, the next one, then locked ones, and a level flag on tab 2.
        for (int i = 0; i < kQuests; ++i)
        {
            const Ref<ReplayableQuest> entry = New<ReplayableQuest>();
            entry->id = i + 1;
            entry->type = int32_t(i % 2 ? QuestType::ShipBattle : QuestType::Conflict);
            entry->flag = i >= 30;
            entry->mastery = New<ScriptRuntime::List<Ref<QuestMastery>>>();
            for (int level = 0; level < 3; ++level)
            {
                const Ref<QuestMastery> mastery = New<QuestMastery>();
                mastery->flag = level == 2 && i % 3 == 0;
                mastery->progress = New<Completion>();
                mastery->progress->done = i % 4;
                mastery->progress->total = 3;
                entry->mastery->Add(mastery);
            }
            entry->SetMission(mission);
            mission->quests->Add(entry);
        }
        AeonixDisplay::Params params;
        params.mission = mission;
        line->Set(params);
        RunFrames(2);
    }

    Ref<AeonixDisplay> line;
    Ref<Mission> mission;
};

LineWorld& World()
{
    static LineWorld* s_World = new LineWorld(); // kept to the end of the process
    return *s_World;
}

void BM_BuildTheQuestLineOf40QuestsAtThreeLevels(benchmark::State& state)
{
    LineWorld& world = World();
    for (auto _ : state)
        for (int tab = 0; tab < 3; ++tab)
        {
            world.line->ResetQuests(tab);
            benchmark::DoNotOptimize(world.line->count);
        }
    state.counters["nodes"] = double(world.line->count);
}
BENCHMARK(BM_BuildTheQuestLineOf40QuestsAtThreeLevels)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAsManyBareNodes(benchmark::State& state)
{
    LineWorld& world = World();
    for (auto _ : state)
        for (int tab = 0; tab < 3; ++tab)
        {
            TransformExtensions::ClearChildren(world.line->questRow);
            TransformExtensions::ClearChildren(world.line->lineRow);
            for (int i = 0; i < kQuests; ++i)
            {
                const Ref<AeonixQuestItem> node = ReravUveruv::Object::Instantiate<AeonixQuestItem>(world.line->questItemPrefab);
                node->get_transform()->SetParent(world.line->questRow, false);
                const Ref<AeonixLineItem> segment = ReravUveruv::Object::Instantiate<AeonixLineItem>(world.line->lineItemPrefab);
                segment->get_transform()->SetParent(world.line->lineRow, false);
                benchmark::DoNotOptimize(segment.Get());
            }
        }
}
BENCHMARK(BM_InstantiateAsManyBareNodes)->Unit(benchmark::kMicrosecond);
}
