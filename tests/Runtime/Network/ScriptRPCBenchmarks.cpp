// An arriving script RPC with (int, float, Vector3, string) read by its declared types and invoked
// on the script, against calling the same method directly with the values.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

#include "Platform/PeerNet/BitStream.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewRPC.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
using ScriptRuntime::String;

class Mover : public ScriptComponentTests::VZ
{
    KORVO_SCRIPT_CLASS(Mover, ScriptComponentTests::VZ)
public:
    static inline float s_Sum = 0;
    void Move(int32_t step, float speed, ReravUveruv::Vector3 to, String label)
    {
        s_Sum += float(step) + speed + to.x + to.y + to.z + float(label.IsNull() ? 0 : label.Units().size());
    }
};

void RegisterMoverClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Mover>("NetBench", "Mover").Method<&Mover::Move>("Move").MethodAttribute<ReravUveruv::RPC>();
}

const bool s_NetworkClasses = (ScriptComponentTests::ScriptComponentExtraClasses() = +[] {
    RegisterClass_InputManager();
    RegisterClass_NetworkManager();
    RegisterClass_NetworkView();
}, true);

class MoverWorld final : public ScriptComponentTests::ScriptComponentTest
{
public:
    void TestBody() override {}

    MoverWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        ScriptRuntime::RegisterImage("NetBench.dll", &RegisterMoverClasses);
        SetUp();
        go = MakeGameObject("Mover");
        script = static_cast<Mover*>(AddScript<Mover>(*go)->GetInstance());
        payload.Write(int32_t(3));
        payload.Write(0.5f);
        for (float value : {1.0f, 2.0f, 3.0f})
            payload.Write(value);
        payload.WriteString("walk");
    }

    Korvo::GameObject* go = nullptr;
    Mover* script = nullptr;
    PeerNet::BitStream payload;
};

MoverWorld& Shared()
{
    static MoverWorld* s_World = new MoverWorld(); // kept to the end of the process
    return *s_World;
}

void BM_ArrivingScriptRPC(benchmark::State& state)
{
    MoverWorld& world = Shared();
    const NetworkViewID viewID = NetworkViewID::Scene(7, 0);
    bool invoked = true;
    for (auto _ : state)
    {
        world.payload.ResetReadPointer();
        invoked &= UnpackAndInvokeRPCMethod(*world.go, "Move", world.payload, PeerNet::SystemAddress{0, 0}, viewID, 2500,
                                            world.go->GetInstanceID());
    }
    if (!invoked)
        state.SkipWithError("the call was refused");
    benchmark::DoNotOptimize(Mover::s_Sum);
}
BENCHMARK(BM_ArrivingScriptRPC);

void BM_DirectScriptCall(benchmark::State& state)
{
    MoverWorld& world = Shared();
    const String label("walk");
    for (auto _ : state)
    {
        Mover* script = world.script;
        benchmark::DoNotOptimize(script);
        script->Move(3, 0.5f, ReravUveruv::Vector3{1.0f, 2.0f, 3.0f}, label);
    }
    benchmark::DoNotOptimize(Mover::s_Sum);
}
BENCHMARK(BM_DirectScriptCall);
} // namespace
