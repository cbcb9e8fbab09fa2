// Events against their plain forms:
// - an invoke of an event with 5 run-time listeners against calling 5 std::functions;
// - the first invoke after load of an event with 10 persistent calls (binding by name) against a
//   later invoke of the same event.

#include "tests/Runtime/ScriptApi/KorvoEventTestClasses.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace EventGame;
using namespace ReravUveruv::Events;

namespace
{
// A listener that does as little as a call can.
class Counter final : public ReravUveruv::Object
{
    KORVO_SCRIPT_CLASS(Counter, ReravUveruv::Object)
public:
    int64_t count;
    void Tick() { ++count; }
    void Tick0() { ++count; }
    void Tick1() { ++count; }
    void Tick2() { ++count; }
    void Tick3() { ++count; }
    void Tick4() { ++count; }
    void Tick5() { ++count; }
    void Tick6() { ++count; }
    void Tick7() { ++count; }
    void Tick8() { ++count; }
    void Tick9() { ++count; }
    static void Register(ScriptRuntime::ImageBuilder& image)
    {
        image.Class<Counter>("EventBench", "Counter")
            .Method<&Counter::Tick>("Tick")
            .Method<&Counter::Tick0>("Tick0")
            .Method<&Counter::Tick1>("Tick1")
            .Method<&Counter::Tick2>("Tick2")
            .Method<&Counter::Tick3>("Tick3")
            .Method<&Counter::Tick4>("Tick4")
            .Method<&Counter::Tick5>("Tick5")
            .Method<&Counter::Tick6>("Tick6")
            .Method<&Counter::Tick7>("Tick7")
            .Method<&Counter::Tick8>("Tick8")
            .Method<&Counter::Tick9>("Tick9");
    }
};

Ref<Counter> Start()
{
    static const bool s_Started = [] {
        RegisterEventGameClasses();
        ScriptRuntime::RegisterImage("EventBench.dll", &Counter::Register);
        return true;
    }();
    (void)s_Started;
    static int s_EngineObject = 0;
    Ref<Counter> counter = New<Counter>();
    counter->m_CachedPtr = &s_EngineObject;
    return counter;
}

void BM_EventInvokeFiveListeners(benchmark::State& state)
{
    Ref<Counter> counter = Start();
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    for (int i = 0; i < 5; ++i)
        event->AddListener(ReravUveruv::KorvoAction<>::Bind<&Counter::Tick>(counter));
    for (auto _ : state)
        event->Invoke();
    benchmark::DoNotOptimize(counter->count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventInvokeFiveListeners);

void BM_FiveStdFunctions(benchmark::State& state)
{
    int64_t count = 0;
    std::vector<std::function<void()>> listeners(5, [&count] { ++count; });
    for (auto _ : state)
        for (const std::function<void()>& listener : listeners)
            listener();
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiveStdFunctions);

Ref<KorvoEvent<>> EventWithTenPersistentCalls(const Ref<Counter>& counter)
{
    Ref<KorvoEvent<>> event = New<KorvoEvent<>>();
    for (int i = 0; i < 10; ++i)
    {
        Ref<PersistentCall> call = New<PersistentCall>();
        call->m_Target = counter;
        call->m_MethodName = String(("Tick" + std::to_string(i)).c_str());
        call->m_Mode = PersistentListenerMode::PassNothing;
        event->m_PersistentCalls->m_Calls->Add(call);
    }
    return event;
}

// As after a load: the calls are marked for binding, then invoked.
void BM_EventFirstInvokeBindsTenPersistentCalls(benchmark::State& state)
{
    Ref<Counter> counter = Start();
    Ref<KorvoEvent<>> event = EventWithTenPersistentCalls(counter);
    int64_t n = 0;
    for (auto _ : state)
    {
        event->OnAfterDeserialize();
        event->Invoke();
        if ((++n & 1023) == 0)
            ScriptRuntime::SafePoint(); // frees the calls of earlier bindings
    }
    if (counter->count != 10 * n)
        state.SkipWithError("not every persistent call ran");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventFirstInvokeBindsTenPersistentCalls);

void BM_EventLaterInvokeOfTenPersistentCalls(benchmark::State& state)
{
    Ref<Counter> counter = Start();
    Ref<KorvoEvent<>> event = EventWithTenPersistentCalls(counter);
    event->Invoke();
    for (auto _ : state)
        event->Invoke();
    benchmark::DoNotOptimize(counter->count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventLaterInvokeOfTenPersistentCalls);
} // namespace
