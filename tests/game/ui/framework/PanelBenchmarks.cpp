// UIMgr's refresh with 100 registered panels, one entered on each of the 16 layers, against a bare
// loop over the same 16 slots reading the same flags.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
using Game::UIMgr;
using Game::UIPanel;
using ScriptRuntime::Ref;

#define KORVO_BENCH_PANEL(L)                                            \
    class BenchPanel##L final : public UIPanel                          \
    {                                                                   \
        KORVO_SCRIPT_CLASS(BenchPanel##L, UIPanel)                      \
    public:                                                             \
        int32_t get_Layer() override { return L; }                      \
    };
KORVO_BENCH_PANEL(0) KORVO_BENCH_PANEL(1) KORVO_BENCH_PANEL(2) KORVO_BENCH_PANEL(3) KORVO_BENCH_PANEL(4) KORVO_BENCH_PANEL(5)
KORVO_BENCH_PANEL(6) KORVO_BENCH_PANEL(7) KORVO_BENCH_PANEL(8) KORVO_BENCH_PANEL(9) KORVO_BENCH_PANEL(10) KORVO_BENCH_PANEL(11)
KORVO_BENCH_PANEL(12) KORVO_BENCH_PANEL(13) KORVO_BENCH_PANEL(14) KORVO_BENCH_PANEL(15)
#undef KORVO_BENCH_PANEL

template <class T>
void AddPanels(std::vector<Ref<UIPanel>>& all, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(ScriptRuntime::String(ScriptRuntime::ClassOf<T>()->name));
        all.push_back(Ref<UIPanel>(host->AddComponent<T>().Get()));
    }
}

struct Fixture
{
    std::vector<Ref<UIPanel>> panels;
    Fixture()
    {
        static GameTests::GameBenchmarkWorld s_World;
        ScriptRuntime::RegisterImage("PanelBenchmarks.dll", [](ScriptRuntime::ImageBuilder& image) {
#define KORVO_BENCH_REGISTER(L) image.Class<BenchPanel##L>("", "BenchPanel" #L);
            KORVO_BENCH_REGISTER(0) KORVO_BENCH_REGISTER(1) KORVO_BENCH_REGISTER(2) KORVO_BENCH_REGISTER(3) KORVO_BENCH_REGISTER(4)
            KORVO_BENCH_REGISTER(5) KORVO_BENCH_REGISTER(6) KORVO_BENCH_REGISTER(7) KORVO_BENCH_REGISTER(8) KORVO_BENCH_REGISTER(9)
            KORVO_BENCH_REGISTER(10) KORVO_BENCH_REGISTER(11) KORVO_BENCH_REGISTER(12) KORVO_BENCH_REGISTER(13)
            KORVO_BENCH_REGISTER(14) KORVO_BENCH_REGISTER(15)
#undef KORVO_BENCH_REGISTER
        });
        // 100 panels: 7 of each of the first four layers' classes, 6 of each of the others.
        AddPanels<BenchPanel0>(panels, 7), AddPanels<BenchPanel1>(panels, 7), AddPanels<BenchPanel2>(panels, 7);
        AddPanels<BenchPanel3>(panels, 7), AddPanels<BenchPanel4>(panels, 6), AddPanels<BenchPanel5>(panels, 6);
        AddPanels<BenchPanel6>(panels, 6), AddPanels<BenchPanel7>(panels, 6), AddPanels<BenchPanel8>(panels, 6);
        AddPanels<BenchPanel9>(panels, 6), AddPanels<BenchPanel10>(panels, 6), AddPanels<BenchPanel11>(panels, 6);
        AddPanels<BenchPanel12>(panels, 6), AddPanels<BenchPanel13>(panels, 6), AddPanels<BenchPanel14>(panels, 6);
        AddPanels<BenchPanel15>(panels, 6);
        const Ref<UIMgr> manager = UIMgr::get_Instance();
        for (const Ref<UIPanel>& panel : panels)
            if (!manager->PanelOnLayer(panel->get_Layer()))
                manager->GotoPanel(scripting_object_get_class(panel.Get()));
    }
};

Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_UIMgrRefresh(benchmark::State& state)
{
    Shared();
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    for (auto _ : state)
        manager->SetTopLayerActive();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UIMgrRefresh);

void BM_BareSlotLoop(benchmark::State& state)
{
    Shared();
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    std::vector<UIPanel*> slots;
    for (int32_t layer = 0; layer < UIMgr::LayerCount; ++layer)
        slots.push_back(manager->PanelOnLayer(layer).Get());
    for (auto _ : state)
    {
        int32_t hidden = 0;
        for (int32_t layer = UIMgr::LayerCount - 1; layer >= 0; --layer)
            if (UIPanel* panel = slots[size_t(layer)]; panel && panel->entered)
                hidden |= UIMgr::kMasks[size_t(layer)].hiddenLayers | int32_t(panel->shown);
        benchmark::DoNotOptimize(hidden);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareSlotLoop);
}
