// A ScriptingInvocation with two arguments against a direct virtual call; resuming 10k coroutine
// enumerators once each against hand-written state machines doing the same steps; invoking a
// delegate of five entries against a loop over five std::functions.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

class Counter : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Counter, ScriptingObject)
    int32_t total;
    virtual void Add(int32_t a, float b) { total += a + int32_t(b); }
    void Hear(int32_t value) { total += value; }

    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Count()
    {
        for (;;)
        {
            ++total;
            co_yield nullptr;
        }
    }
};

void Register()
{
    if (!ScriptRuntime::FindImage("BridgeBench.dll"))
        ScriptRuntime::RegisterImage("BridgeBench.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<Counter>("Bench", "Counter").Method<&Counter::Add>("Add").Method<&Counter::Hear>("Hear");
        });
}

void BM_DirectVirtualCallTwoArguments(benchmark::State& state)
{
    Register();
    Ref<Counter> counter = ScriptRuntime::New<Counter>();
    Counter* volatile target = counter.Get();
    for (auto _ : state)
    {
        target->Add(1, 2.0f);
        benchmark::ClobberMemory();
    }
    counter = nullptr;
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_DirectVirtualCallTwoArguments);

void BM_ScriptingInvocationTwoArguments(benchmark::State& state)
{
    Register();
    Ref<Counter> counter = ScriptRuntime::New<Counter>();
    const ScriptingMethod add = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Counter>(), "Add", 2);
    for (auto _ : state)
    {
        // Built on the stack for every call, as the engine does.
        ScriptingInvocation invocation(add);
        invocation.targetObject = counter.Get();
        invocation.arguments.AddInt(1);
        invocation.arguments.AddFloat(2.0f);
        ScriptingException* exception = nullptr;
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    }
    counter = nullptr;
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_ScriptingInvocationTwoArguments);

constexpr int kEnumerators = 10000;

void BM_HandWrittenStateMachines10k(benchmark::State& state)
{
    struct Machine
    {
        int32_t* total;
        int step = 0;
        bool MoveNext()
        {
            ++*total;
            ++step;
            return true;
        }
    };
    int32_t total = 0;
    std::vector<std::unique_ptr<Machine>> machines;
    for (int i = 0; i < kEnumerators; ++i)
        machines.push_back(std::make_unique<Machine>(Machine{&total}));
    for (auto _ : state)
    {
        for (auto& machine : machines)
            benchmark::DoNotOptimize(machine->MoveNext());
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kEnumerators);
}
BENCHMARK(BM_HandWrittenStateMachines10k);

void BM_CoroutineEnumerators10k(benchmark::State& state)
{
    Register();
    Ref<Counter> counter = ScriptRuntime::New<Counter>();
    std::vector<ScriptRuntime::IEnumeratorRef> enumerators;
    for (int i = 0; i < kEnumerators; ++i)
        enumerators.push_back(counter->Count());
    for (auto _ : state)
    {
        for (auto& enumerator : enumerators)
            benchmark::DoNotOptimize(enumerator->MoveNext());
    }
    state.SetItemsProcessed(state.iterations() * kEnumerators);
    enumerators.clear();
    counter = nullptr;
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_CoroutineEnumerators10k);

void BM_FiveStdFunctions(benchmark::State& state)
{
    int32_t total = 0;
    std::vector<std::function<void(int32_t)>> listeners;
    for (int i = 0; i < 5; ++i)
        listeners.push_back([&total](int32_t value) { total += value; });
    for (auto _ : state)
    {
        for (auto& listener : listeners)
            listener(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_FiveStdFunctions);

void BM_DelegateOfFiveEntries(benchmark::State& state)
{
    Register();
    using Event = ScriptRuntime::Action<int32_t>;
    std::vector<Ref<Counter>> counters;
    Event event;
    for (int i = 0; i < 5; ++i)
    {
        counters.push_back(ScriptRuntime::New<Counter>());
        event += Event::Bind<&Counter::Hear>(counters.back());
    }
    for (auto _ : state)
    {
        event(1);
        benchmark::ClobberMemory();
    }
    event = nullptr;
    counters.clear();
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_DelegateOfFiveEntries);
}
