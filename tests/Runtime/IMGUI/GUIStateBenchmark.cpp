// GetControlID for one OnGUI pass of 200 controls after the ids settled, against pushing the same
// ids into a plain vector.

#include "Runtime/IMGUI/GUIState.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kControls = 200;

void BM_GetControlID200(benchmark::State& state)
{
    InitGUIState(0);
    GUIState& gui = *GetSpecificGUIState(0);
    gui.currentEvent->type = InputEvent::kRepaint;
    ObjectGUIState object;
    for (auto _ : state)
    {
        gui.BeginOnGUI(object);
        for (int i = 0; i < kControls; ++i)
            benchmark::DoNotOptimize(gui.GetControlID(1000 + (i % 7), kGUIFocusKeyboard));
        gui.EndOnGUI();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
    CleanupGUIState(0);
    CleanupGlobalGUIState();
}
BENCHMARK(BM_GetControlID200);

void BM_VectorPush200(benchmark::State& state)
{
    std::vector<int> ids;
    ids.reserve(kControls);
    for (auto _ : state)
    {
        ids.clear();
        for (int i = 0; i < kControls; ++i)
            ids.push_back(i + 1);
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_VectorPush200);
}
