// Input.GetKey through the script facade, its cell and the thunk, against the direct test of the
// input manager's held and pressed bits.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/Input/InputTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
InputManagerFixture& KeyWorld()
{
    static InputManagerFixture* s_KeyWorld = [] {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        auto* world = new InputManagerFixture();
        world->input->SetKeyState(32, true);
        return world;
    }();
    return *s_KeyWorld;
}

void BM_GetKeyThroughFacadeAndThunk(benchmark::State& state)
{
    KeyWorld();
    int key = 32;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(ReravUveruv::Input::GetKey(key));
    }
}
BENCHMARK(BM_GetKeyThroughFacadeAndThunk);

void BM_GetKeyDirectBitTest(benchmark::State& state)
{
    InputManager* input = KeyWorld().input;
    int key = 32;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(input->GetKey(key) || input->GetKeyDown(key));
    }
}
BENCHMARK(BM_GetKeyDirectBitTest);
}
