// One frame's input update over the 18 default axes with all 12 joystick rows set, against a loop
// over the same axes that only reads their fields.

#include "tests/Runtime/Input/InputTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
InputManagerFixture& Fixture()
{
    static InputManagerFixture* s_Fixture = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        InputManagerFixture* fixture = new InputManagerFixture();
        for (int j = 1; j < InputManager::kJoystickRows; ++j)
            for (int a = 0; a < InputManager::kJoystickAxes; ++a)
                fixture->input->SetJoystickPosition(j, a, 0.01f * (j + a));
        fixture->input->SetKeyState(StringToKey("right"), true);
        return fixture;
    }();
    return *s_Fixture;
}

void ProcessInputDefaultAxes(benchmark::State& state)
{
    InputManager& input = *Fixture().input;
    for (auto _ : state)
    {
        input.ProcessInput(1.0f / 60.0f);
        benchmark::DoNotOptimize(input.GetAxes().data());
    }
}
BENCHMARK(ProcessInputDefaultAxes);

void ReadAxisFieldsOnly(benchmark::State& state)
{
    InputManager& input = *Fixture().input;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const InputAxis& a : input.GetAxes())
            sum += a.m_Value + a.sensitivity + float(a.type + a.axis + a.joyNum + a.positiveButton);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadAxisFieldsOnly);
}
