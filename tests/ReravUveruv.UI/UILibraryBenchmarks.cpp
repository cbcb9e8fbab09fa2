// The UI library's per-frame costs against their plain forms:
// - an update pass over 1,000 elements queued for layout and graphic rebuild whose Rebuild does
//   nothing, against a bare loop of the same virtual calls;
// - a ListPool get and release against making and freeing a list.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using ReravUveruv::UI::CanvasUpdate;
using ReravUveruv::UI::CanvasUpdateRegistry;
using ReravUveruv::UI::ICanvasElement;
using ScriptRuntime::Ref;

class IdleElement final : public ScriptingObject, public ICanvasElement
{
    KORVO_SCRIPT_CLASS(IdleElement, ScriptingObject)
public:
    int64_t calls;
    void Rebuild(CanvasUpdate) override { ++calls; }
    Ref<ReravUveruv::Transform> get_transform() override { return nullptr; }
    void LayoutComplete() override { ++calls; }
    void GraphicUpdateComplete() override { ++calls; }
    bool IsDestroyed() override { return false; }
};

constexpr int kQueuedElements = 1000;

std::vector<Ref<IdleElement>> MakeIdleElements()
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        ReravUveruv::UI::RegisterUILibraryClasses();
        ScriptRuntime::RegisterImage("UIBench.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<IdleElement>("UIBench", "IdleElement").Implements<ICanvasElement>();
        });
        return true;
    }();
    (void)s_Registered;
    std::vector<Ref<IdleElement>> elements;
    for (int i = 0; i < kQueuedElements; ++i)
        elements.push_back(ScriptRuntime::New<IdleElement>());
    return elements;
}

void QueueIdleElements(const std::vector<Ref<IdleElement>>& elements)
{
    for (const Ref<IdleElement>& element : elements)
    {
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element.Get());
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(element.Get());
    }
}

// The pass alone: the elements are queued outside the timing.
void BM_UpdatePassOverIdleElements(benchmark::State& state)
{
    std::vector<Ref<IdleElement>> elements = MakeIdleElements();
    Ref<CanvasUpdateRegistry> registry = CanvasUpdateRegistry::get_instance();
    for (auto _ : state)
    {
        state.PauseTiming();
        QueueIdleElements(elements);
        state.ResumeTiming();
        registry->PerformUpdate();
    }
    benchmark::DoNotOptimize(elements[0]->calls);
    state.SetItemsProcessed(state.iterations() * kQueuedElements);
}
BENCHMARK(BM_UpdatePassOverIdleElements);

// Queueing each element for both rebuilds, then the pass.
void BM_QueueAndUpdatePass(benchmark::State& state)
{
    std::vector<Ref<IdleElement>> elements = MakeIdleElements();
    Ref<CanvasUpdateRegistry> registry = CanvasUpdateRegistry::get_instance();
    for (auto _ : state)
    {
        QueueIdleElements(elements);
        registry->PerformUpdate();
    }
    benchmark::DoNotOptimize(elements[0]->calls);
    state.SetItemsProcessed(state.iterations() * kQueuedElements);
}
BENCHMARK(BM_QueueAndUpdatePass);

// The calls the pass makes on each element: the clean-up's two IsDestroyed, five stages, two completions.
void BM_BareLoopOfTheSameCalls(benchmark::State& state)
{
    std::vector<Ref<IdleElement>> elements = MakeIdleElements();
    std::vector<ICanvasElement*> queue;
    for (const Ref<IdleElement>& element : elements)
        queue.push_back(element.Get());
    for (auto _ : state)
    {
        for (ICanvasElement* element : queue)
            benchmark::DoNotOptimize(element->IsDestroyed() || element->IsDestroyed());
        for (int stage = 0; stage < 3; ++stage)
            for (ICanvasElement* element : queue)
                element->Rebuild(CanvasUpdate(stage));
        for (ICanvasElement* element : queue)
            element->LayoutComplete();
        for (int stage = 3; stage < 5; ++stage)
            for (ICanvasElement* element : queue)
                element->Rebuild(CanvasUpdate(stage));
        for (ICanvasElement* element : queue)
            element->GraphicUpdateComplete();
    }
    benchmark::DoNotOptimize(elements[0]->calls);
    state.SetItemsProcessed(state.iterations() * kQueuedElements);
}
BENCHMARK(BM_BareLoopOfTheSameCalls);

void BM_ListPoolGetAndRelease(benchmark::State& state)
{
    MakeIdleElements();
    using Pool = ReravUveruv::UI::ListPool<int32_t>;
    for (auto _ : state)
    {
        Ref<ScriptRuntime::List<int32_t>> list = Pool::Get();
        for (int32_t i = 0; i < 8; ++i)
            list->Add(i);
        benchmark::DoNotOptimize(list->Count());
        Pool::Release(std::move(list));
        ScriptRuntime::SafePoint();
    }
}
BENCHMARK(BM_ListPoolGetAndRelease);

void BM_MakeAndFreeList(benchmark::State& state)
{
    MakeIdleElements();
    for (auto _ : state)
    {
        Ref<ScriptRuntime::List<int32_t>> list = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
        for (int32_t i = 0; i < 8; ++i)
            list->Add(i);
        benchmark::DoNotOptimize(list->Count());
        list = nullptr;
        ScriptRuntime::SafePoint(); // frees the list and its arrays
    }
}
BENCHMARK(BM_MakeAndFreeList);
} // namespace
