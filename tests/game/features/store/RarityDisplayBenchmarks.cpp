// 10,000 SetRarity calls on one five-pip row (pips made once, then switched between rows of one to
// five) against writing the same pip states (sprite, colour, active) into a bare array. The row's
// heap allocations per call after the warm-up are reported as counters: for the changing rows, and
// for one row set again and again.
#include "tests/Shared/CountedAllocations.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kCalls = 10000;
constexpr int kPips = 5;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

void BM_SetRarity10000(benchmark::State& state)
{
    World();
    const Ref<ReravUveruv::GameObject> row = ReravUveruv::GameObject::New(String("row"));
    const Ref<RarityDisplay> display = row->AddComponent<RarityDisplay>();
    const Ref<ReravUveruv::GameObject> pip = ReravUveruv::GameObject::New(String("pip"));
    pip->get_transform()->SetParent(row->get_transform(), false);
    display->templatePip = pip->AddComponent<ReravUveruv::UI::Image>();
    display->filledColor = ReravUveruv::Color(1.0f, 0.8f, 0.0f, 1.0f);
    display->SetRarity(kPips, kPips); // the warm-up: every pip made
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = korvotest::g_Allocations.load();
        for (int i = 0; i < kCalls; ++i)
            display->SetRarity(i % (kPips + 1), 1 + i % kPips);
        allocations += korvotest::g_Allocations.load() - before;
        benchmark::DoNotOptimize(display->filled);
    }
    state.counters["allocations_per_call"] = double(allocations) / double(state.iterations() * kCalls);
    // The same row again and again: nothing changes, so nothing is written.
    display->SetRarity(2, kPips);
    const long before = korvotest::g_Allocations.load();
    for (int i = 0; i < kCalls; ++i)
        display->SetRarity(2, kPips);
    state.counters["allocations_per_unchanged_call"] = double(korvotest::g_Allocations.load() - before) / double(kCalls);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(row.Get()));
}
BENCHMARK(BM_SetRarity10000);

struct Pip
{
    const void* sprite = nullptr;
    ReravUveruv::Color color;
    bool active = false;
};

void BM_BarePipArray10000(benchmark::State& state)
{
    std::array<Pip, kPips> pips{};
    const int filledSprite = 1, emptySprite = 0;
    const ReravUveruv::Color filled(1.0f, 0.8f, 0.0f, 1.0f), empty(1.0f, 1.0f, 1.0f, 1.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
        {
            const int shownFilled = i % (kPips + 1), total = 1 + i % kPips;
            for (int p = 0; p < kPips; ++p)
            {
                const bool isFilled = p < shownFilled;
                pips[size_t(p)].sprite = isFilled ? &filledSprite : &emptySprite;
                pips[size_t(p)].color = isFilled ? filled : empty;
                pips[size_t(p)].active = p < total;
            }
            benchmark::DoNotOptimize(pips);
        }
    }
}
BENCHMARK(BM_BarePipArray10000);
}
