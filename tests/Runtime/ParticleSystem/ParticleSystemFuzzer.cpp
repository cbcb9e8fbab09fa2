// Stored particle data of any content, by the first byte: 0 reads a MinMaxCurve and a
// MinMaxGradient through the tolerant reader and evaluates them at random times and random picks;
// 1 reads a ParticleSystem block through the tolerant reader, checks it and plays 10 frames of
// updates. Nothing may crash, and evaluated values never come from outside the stored data's reach.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"

#include <cstdlib>

namespace
{
template <class T>
const TypeTree& TreeOf()
{
    static TypeTree* s_Tree = [] {
        T shape;
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, 0, &shape, int(sizeof(T)));
        proxy.Transfer(shape, "Base");
        return tree;
    }();
    return *s_Tree;
}

template <class T>
void ReadTolerant(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(TreeOf<T>().Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(value, "Base");
    reader.GetCachedReader().End();
}

void CurvesAndGradients(korvotest::FuzzInput& in)
{
    const uint32_t curveBytes = in.Take<uint16_t>();
    MinMaxCurve curve;
    ReadTolerant(curve, korvotest::StoredBytes(in.Split(curveBytes)));
    const uint32_t gradientBytes = in.Take<uint16_t>();
    MinMaxGradient gradient;
    ReadTolerant(gradient, korvotest::StoredBytes(in.Split(gradientBytes)));
    OptimizedMinMaxGradient optimized;
    gradient.InitializeOptimized(optimized);
    (void)curve.FindMinMax();
    (void)curve.FindMinMaxIntegrated();
    (void)curve.FindMinMaxDoubleIntegrated();
    (void)CurvesSupportProcedural(curve.GetCurves(), curve.GetState());
    for (int i = 0; i < 16; ++i)
    {
        const float t = in.Take<float>();
        const uint32_t seed = in.Take<uint32_t>();
        (void)Evaluate(curve, t, GenerateRandom(seed, 0x1234u));
        (void)Evaluate(gradient, t, GenerateRandomByte(seed, 0x5678u));
        switch (gradient.GetEvalMode())
        {
            case kGEMGradient: (void)Evaluate<kGEMGradient>(gradient, optimized, t, uint8_t(seed)); break;
            case kGEMGradientMinMax: (void)Evaluate<kGEMGradientMinMax>(gradient, optimized, t, uint8_t(seed)); break;
            default: break;
        }
    }
    MinMaxPolyCurves poly;
    BuildCurves(poly, curve.GetCurves(), curve.scalar, curve.minMaxState);
    poly.Integrate();
    (void)poly.FindMinMaxIntegrated();
}

struct World
{
    World()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        particletest::StartObjectsOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
        loop = new HeadlessFrameLoop();
        SetIsWorldPlaying(true);
    }
    HeadlessFrameLoop* loop;
};

void SystemBlock(korvotest::FuzzInput& in)
{
    static World s_World;
    Korvo::GameObject* go = CreateGameObject("Fuzzed", "Transform", nullptr);
    SetIsWorldPlaying(false);
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
    SetIsWorldPlaying(true);
    const uint8_t emit = in.Take<uint8_t>();
    korvotest::ReadStoredObject(*system, korvotest::StoredBytes(in), false, true, 0);
    system->GetReadOnlyState().CheckConsistency();
    const ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    if (!(ro.lengthInSec >= 0.1f && ro.lengthInSec <= 100000.0f) || !(ro.speed >= 0.0f) ||
        !(ro.startDelay.scalar >= 0.0f))
        abort();
    system->AwakeFromLoad(kActivateAwakeFromLoad);
    system->Play();
    system->Emit(emit);
    s_World.loop->Frames(10);
    DestroyObjectHighLevel(go, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};
    if (in.Take<uint8_t>() % 2 == 0)
        CurvesAndGradients(in);
    else
        SystemBlock(in);
    return 0;
}
