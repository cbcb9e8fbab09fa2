// Internal calls through their cell against a direct call; allocation and freeing; a counted
// reference store against a plain store; scripting_method_invoke against a virtual call (with an
// int result, which is boxed, and without a result).

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include <benchmark/benchmark.h>

namespace
{
using ScriptRuntime::Ref;

class Node : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Node, ScriptingObject)
    Ref<Node> next;
    Node* plainNext;
    int32_t value;
    virtual int32_t Value() { return value; }
    void Touch() { ++value; }
};

class Leaf final : public Node
{
    KORVO_SCRIPT_CLASS(Leaf, Node)
    int32_t Value() override { return value + 1; }
};

void Register()
{
    if (!ScriptRuntime::FindImage("Bench.dll"))
        ScriptRuntime::RegisterImage("Bench.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<Node>("Bench", "Node").Field("next", &Node::next).VirtualMethod<&Node::Value>("Value").Method<&Node::Touch>("Touch");
            image.Class<Leaf>("Bench", "Leaf").VirtualMethod<&Leaf::Value>("Value");
        });
}

__attribute__((noinline)) float Twice(float f)
{
    benchmark::ClobberMemory();
    return 2 * f;
}

ReravUveruv::InternalCall<float (*)(float)> s_Twice("Bench.Math::Twice(System.Single)");

void BM_DirectCall(benchmark::State& state)
{
    float x = 1.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(x = Twice(x) * 0.5f);
}
BENCHMARK(BM_DirectCall);

void BM_InternalCallThroughCell(benchmark::State& state)
{
    scripting_add_internal_call("Bench.Math::Twice", reinterpret_cast<const void*>(&Twice));
    float x = 1.0f;
    s_Twice(x); // the first use resolves
    for (auto _ : state)
        benchmark::DoNotOptimize(x = s_Twice(x) * 0.5f);
}
BENCHMARK(BM_InternalCallThroughCell);

void BM_AllocateAndFree(benchmark::State& state)
{
    Register();
    int n = 0;
    for (auto _ : state)
    {
        {
            Ref<Node> node = ScriptRuntime::New<Node>();
            benchmark::DoNotOptimize(node.Get());
        }
        if (++n == 256)
        {
            ScriptRuntime::SafePoint();
            n = 0;
        }
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_AllocateAndFree);

void BM_PlainStore(benchmark::State& state)
{
    Register();
    Ref<Node> holder = ScriptRuntime::New<Node>(), a = ScriptRuntime::New<Node>(), b = ScriptRuntime::New<Node>();
    Node* targets[2] = {a.Get(), b.Get()};
    size_t i = 0;
    for (auto _ : state)
    {
        holder->plainNext = targets[i++ & 1];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainStore);

void BM_ReferenceStore(benchmark::State& state)
{
    Register();
    Ref<Node> holder = ScriptRuntime::New<Node>(), a = ScriptRuntime::New<Node>(), b = ScriptRuntime::New<Node>();
    Node* targets[2] = {a.Get(), b.Get()};
    size_t i = 0;
    for (auto _ : state)
    {
        holder->next = targets[i++ & 1];
        benchmark::ClobberMemory();
    }
    holder->next = nullptr;
}
BENCHMARK(BM_ReferenceStore);

void BM_VirtualCall(benchmark::State& state)
{
    Register();
    Ref<Node> leaf = ScriptRuntime::New<Leaf>();
    Node* node = leaf.Get();
    benchmark::DoNotOptimize(node);
    for (auto _ : state)
        benchmark::DoNotOptimize(node->Value());
}
BENCHMARK(BM_VirtualCall);

void BM_MethodInvoke(benchmark::State& state)
{
    Register();
    Ref<Node> leaf = ScriptRuntime::New<Leaf>();
    ScriptingMethod value = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Node>(), "Value", 0);
    int n = 0;
    for (auto _ : state)
    {
        ScriptingException* exception = nullptr;
        benchmark::DoNotOptimize(scripting_method_invoke(value, leaf.Get(), nullptr, 0, &exception));
        if (++n == 256) // the boxed results go at safe points
        {
            ScriptRuntime::SafePoint();
            n = 0;
        }
    }
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_MethodInvoke);

void BM_MethodInvokeWithoutResult(benchmark::State& state)
{
    Register();
    Ref<Node> leaf = ScriptRuntime::New<Leaf>();
    ScriptingMethod touch = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Node>(), "Touch", 0);
    for (auto _ : state)
    {
        ScriptingException* exception = nullptr;
        benchmark::DoNotOptimize(scripting_method_invoke(touch, leaf.Get(), nullptr, 0, &exception));
    }
}
BENCHMARK(BM_MethodInvokeWithoutResult);
}
