// Arbitrary bytes as a ship battle: loaded through the load stream, fought for 600 frames in the
// harness on the target's own clock. No step hangs, reads out of bounds or divides by zero.
#include "tests/game/features/ships/BattleFuzzBody.h"
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include <random>

namespace
{
double s_Now = 0;
double s_Delta = 0;
std::mt19937 s_Engine;

float Now() { return float(s_Now); }
float Delta() { return float(s_Delta); }
void SetSeed(int seed) { s_Engine.seed(uint32_t(seed)); }
float Range(float min, float max) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(s_Engine) * (max - min) + min; }

void Register(const char* signature, const void* function)
{
    const std::string name(signature);
    scripting_add_internal_call(name.substr(0, name.find('(')).c_str(), function);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    Register(KORVO_ICALL_SIGNATURE(ReravUveruv_Time_get_time), reinterpret_cast<const void*>(&Now));
    Register(KORVO_ICALL_SIGNATURE(ReravUveruv_Time_get_deltaTime), reinterpret_cast<const void*>(&Delta));
    Register(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_set_seed), reinterpret_cast<const void*>(&SetSeed));
    Register(KORVO_ICALL_SIGNATURE(ReravUveruv_Random_Range), reinterpret_cast<const void*>(&Range));
    s_Now = 0;
    GameTests::FightFromBytes(data, size, [](double seconds) {
        s_Now += seconds;
        s_Delta = seconds;
    });
    GameTests::FuzzWorld::Leave();
    return 0;
}
