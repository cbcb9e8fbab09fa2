// Entering the running-voyage screen with a 1,000-entry log (the whole-log answer applied, the log
// list bound once over it and centred on its last entry, no playback command per entry), against a
// bare loop that builds the same rows' data (kind, local time, text) from the same entries.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/game/features/voyages/VoyagePanelTestSupport.h"

#include "game/core/serialize/Streams.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/VoyageWidgetScreens.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kEntries = 1000;

class PanelWorld final : public GameTests::VoyagePanelTest
{
public:
    using VoyagePanelTest::details;
    void TestBody() override {}

    PanelWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        AddVoyage(State::Started);
        MakeDetails();
        const Screens::BuiltScreen log = Screens::BuildVoyageLogList(Screens::ScreenStyle(), MakeCanvas("LogCanvas")->get_gameObject());
        details->LogList = log.root->GetComponent<AbstractVirtualList>();
        // The list measures its view from a content hung from the top of the viewport; the built
        // content stretches over it (centred pivot), so no row would fall in view.
        const Ref<ReravUveruv::RectTransform> content = details->LogList->scrollRect->get_content();
        content->set_anchorMin(ReravUveruv::Vector2(0, 1));
        content->set_anchorMax(ReravUveruv::Vector2(1, 1));
        content->set_pivot(ReravUveruv::Vector2(0.5f, 1));
        std::vector<std::string> entries;
        for (int i = 0; i < kEntries; ++i)
            entries.push_back(Entry(i % 3 ? "narrative" : "hazard", "The ship sails on through the dark."));
        body = LogBody(entries);
        RunFrames(2, kFrame);
    }
    // Enters, answers the whole log and lets the answer arrive; then leaves again.
    void EnterWithTheLog()
    {
        UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
        RunFrames(1, kFrame);
        GameTests::ScriptedTransport::Get().Reply(Sent() - 1, 200, body);
        RunFrames(1, kFrame);
    }
    // A frame in which the list lays its cells out.
    void LayOut() { RunFrames(1, kFrame); }
    void Leave()
    {
        UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
        RunFrames(1, kFrame);
        GameTests::ScriptedTransport::Get().Clear();
    }

    std::string body;
};

PanelWorld& World()
{
    static PanelWorld* s_World = new PanelWorld(); // kept to the end of the process
    return *s_World;
}

void BM_EnterTheRunningScreenWithAThousandEntries(benchmark::State& state)
{
    PanelWorld& world = World();
    for (auto _ : state)
    {
        world.EnterWithTheLog();
        state.PauseTiming();
        world.LayOut();
        state.counters["entries"] = double(world.details->Playback()->EntryLog ? world.details->Playback()->EntryLog->Count() : 0);
        state.counters["queued"] = double(world.details->Playback()->CommandQueue().get_PendingCount());
        state.counters["cells"] = double(world.details->LogList->get_ActiveCells());
        world.Leave();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterTheRunningScreenWithAThousandEntries)->Unit(benchmark::kMicrosecond);

void BM_BareLoopOverTheSameRows(benchmark::State& state)
{
    World();
    const Ref<NarrativeLog> log = ScriptRuntime::New<NarrativeLog>();
    LoadStream stream(Json::Read(World().body), 0);
    log->Serialize(stream);
    struct Row
    {
        LineItemType kind;
        String time, text;
    };
    std::vector<Row> rows;
    for (auto _ : state)
    {
        rows.clear();
        for (int32_t i = 0; i < log->events->Count(); ++i)
        {
            const Ref<NarrativeEvent>& entry = (*log->events)[i];
            rows.push_back({LineItemTypeFromEncounterType(entry->encounterType), entry->EventTime(), entry->text});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["entries"] = double(rows.size());
}
BENCHMARK(BM_BareLoopOverTheSameRows)->Unit(benchmark::kMicrosecond);
} // namespace

