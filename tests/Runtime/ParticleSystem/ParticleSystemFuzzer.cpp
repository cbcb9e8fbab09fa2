// Stored particle data of any content, by the first byte modulo 3: 0 reads a MinMaxCurve and a
// MinMaxGradient through the tolerant reader and evaluates them at random times and random picks;
// 1 reads a ParticleSystem block through the tolerant reader, checks it and plays 10 frames of
// updates through its modules; 2 reads a ParticleSystemRenderer block (streamed in either byte
// order or tolerant), checks its clamps, gives its system up to 300 particles of any values and
// draws them once for a camera against the recording device, whose dynamic buffer grants at most
// 64 KB a chunk. Nothing may crash, and evaluated values never come from outside the stored data's
// reach.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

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

class SmallChunkVBO : public GenericDynamicVBO
{
public:
    explicit SmallChunkVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return bytes > 65536 ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

class FuzzDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new SmallChunkVBO(*this); }
};

void RegisterParticleClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

// The renderer world (real meshes and renderers, so stored mesh references resolve to real ones or
// to none) with the particle classes.
struct World
{
    World()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterParticleClasses);
        FuzzDevice* device = new FuzzDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
        loop = new HeadlessFrameLoop();
        SetIsWorldPlaying(true);
    }
    HeadlessFrameLoop* loop;
};

World& TheWorld()
{
    static World s_World;
    return s_World;
}

void SystemBlock(korvotest::FuzzInput& in)
{
    World& s_World = TheWorld();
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
    // The look modules' clamps hold after the read.
    const UVModule& uv = system->GetUVModule();
    const int tilesX = uv.GetTilesX(), tilesY = uv.GetTilesY();
    if (tilesX < 1 || tilesY < 1 || !(uv.GetCycles() >= 1.0f) || uv.GetRowIndex() < 0 || uv.GetRowIndex() >= tilesY ||
        !(system->GetRotationBySpeedModule().GetRange().y > system->GetRotationBySpeedModule().GetRange().x) ||
        system->GetColorBySpeedModule().GetRange().x > system->GetColorBySpeedModule().GetRange().y - 0.001f)
        abort();
    system->AwakeFromLoad(kActivateAwakeFromLoad);
    system->Play();
    system->Emit(emit);
    s_World.loop->Frames(10);
    // The render-time colour, size and sheet passes over what the frames left.
    {
        ParticleSystem::SyncJobs(true);
        const ParticleSystemParticles& p = system->GetParticles();
        ParticleSystemParticlesTempData temp(uint32_t(p.array_size()), true);
        ParticleSystem::UpdateModulesNonIncremental(system->GetNonIncrementalModules(), p, temp, 0, p.array_size());
    }
    DestroyObjectHighLevel(go, true);
}
void RendererBlock(korvotest::FuzzInput& in)
{
    TheWorld();
    Korvo::GameObject* go = CreateGameObject("Drawn", "Transform", nullptr);
    SetIsWorldPlaying(false);
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
    SetIsWorldPlaying(true);
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        go->QueryComponentExactTypeImplementation(ParticleSystemRenderer::GetClassIDStatic()));
    if (renderer == nullptr)
        abort();

    const uint8_t flags = in.Take<uint8_t>();
    const size_t count = in.Take<uint16_t>() % 301;
    ParticleSystemParticles& p = system->GetParticles();
    if (flags & 4)
        system->SetUses3DRotation();
    p.array_resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        p.position[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.velocity[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        for (int axis = 0; axis < 3; ++axis)
            if (p.rotation[axis].size() > i)
                p.rotation[axis][i] = in.Take<float>();
        p.size[i] = in.Take<float>();
        p.color[i] = ColorRGBA32(in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>());
        p.randomSeed[i] = uint32_t(i);
        p.agePercent[i] = in.Take<float>();
        p.invStartLifetime[i] = 1.0f;
    }
    const uint32_t blockBytes = in.Take<uint16_t>();
    const dynamic_array<uint8_t> block = korvotest::StoredBytes(in.Split(blockBytes));
    rendererfuzz::Read(*renderer, block, flags & 3);
    renderer->CheckConsistency();
    const ParticleSystemRendererData& d = renderer->GetData();
    if (!(d.m_MinParticleSize >= 0.0f) || !(d.m_MaxParticleSize >= d.m_MinParticleSize) ||
        !(d.m_NormalDirection >= 0.0f && d.m_NormalDirection <= 1.0f))
        abort();
    renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    ParticleSystem::UpdateBounds(*system, p, system->GetState());

    Camera* camera = ProduceObject<Camera>();
    camera->SetOrthographic((flags & 8) != 0);
    Matrix4x4f projection;
    if (flags & 8)
        projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
    else
        projection.SetPerspective(60, 1, 0.3f, 1000);
    camera->SetProjectionMatrix(projection);
    DynamicVBO::NextFrame();
    BaseRenderer* list[1] = {renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, *camera);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    RenderMultipleMeshEntry entry;
    entry.renderer = renderer;
    renderer->RenderMultiple(&entry, 1, channels);
    DestroySingleObject(camera);
    DestroyObjectHighLevel(go, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput in{data, size};
    switch (in.Take<uint8_t>() % 3)
    {
        case 0: CurvesAndGradients(in); break;
        case 1: SystemBlock(in); break;
        default: RendererBlock(in); break;
    }
    return 0;
}
