// The controller poll with four extended controllers against an empty input step of the device
// input (no touches, no hooks), per frame.

#include "Classes/KorvoSensors.h"
#include "Platform/GameController/GCController.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <benchmark/benchmark.h>

static void BM_EmptyInputStep(benchmark::State& state)
{
    ResetInputStateForTests();
    for (auto _ : state)
        InputProcess();
}
BENCHMARK(BM_EmptyInputStep);

static void BM_UpdateJoystickDataFourExtended(benchmark::State& state)
{
    ResetSensorsForTests();
    GCHeadless::ResetForTests();
    for (int i = 0; i < 4; ++i)
    {
        GCHeadless::Connect(GCHeadless::kExtended, false);
        GCHeadless::SetButton(i, "a", 1);
        GCHeadless::MovePad(i, "left-stick", 0.5f, -0.5f);
    }
    for (auto _ : state)
        KorvoUpdateJoystickData();
    GCHeadless::ResetForTests();
    ResetSensorsForTests();
}
BENCHMARK(BM_UpdateJoystickDataFourExtended);
