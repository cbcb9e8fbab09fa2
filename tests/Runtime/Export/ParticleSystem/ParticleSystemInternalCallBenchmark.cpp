// get_isPlaying of a script ParticleSystem through the internal-call registry after first use (the
// cached thunk: wrapper check, the wait for particle jobs, the look-up again), against
// ParticleSystem::IsPlaying called directly on the same engine object ("ratio", 1,000 calls each).

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
ScriptingClass* ParticleFrontClass(int classID)
{
    return classID == 198 ? ScriptRuntime::ClassOf<ReravUveruv::ParticleSystem>() : nullptr;
}

struct Scene
{
    ParticleSystem* system = nullptr;
    ScriptingObject* wrapper = nullptr;
    HeadlessFrameLoop* loop = nullptr;
    Scene()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        particletest::StartObjectsOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
        loop = new HeadlessFrameLoop();
        SetIsWorldPlaying(true);
        Korvo::GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
        system->Play();
        ReravUveruv::RegisterScriptApiClasses();
        Scripting::SetClassIDToScriptingClassLookup(&ParticleFrontClass);
#define KORVO_REGISTER_PARTICLE_ROW(Id, className, methodName, parameters, thunk) Register_##Id();
        KORVO_ICALLS_PARTICLE_SYSTEM(KORVO_REGISTER_PARTICLE_ROW)
#undef KORVO_REGISTER_PARTICLE_ROW
        wrapper = Scripting::ScriptingWrapperFor(system);
    }
};

ReravUveruv::InternalCall<uint8_t (*)(ScriptingObject*)> s_IsPlaying(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ParticleSystem_get_isPlaying));

void BM_IsPlayingThroughFacade(benchmark::State& state)
{
    static Scene* s_Scene = new Scene();
    Scene& scene = *s_Scene;
    benchmark::DoNotOptimize(s_IsPlaying(scene.wrapper)); // first use resolves the cell
    double facade = 0.0, direct = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        int n = 0;
        for (int i = 0; i < 1000; ++i)
            n += s_IsPlaying(scene.wrapper);
        benchmark::DoNotOptimize(n);
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i)
        {
            benchmark::DoNotOptimize(scene.system);
            n += scene.system->IsPlaying() ? 1 : 0;
        }
        benchmark::DoNotOptimize(n);
        const auto t2 = std::chrono::steady_clock::now();
        facade += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = facade / direct;
    state.counters["ns_per_call"] = facade * 1e9 / (1000.0 * double(state.iterations()));
}
BENCHMARK(BM_IsPlayingThroughFacade)->Unit(benchmark::kMicrosecond);
} // namespace
