#pragma once
// The renderer world (recording device, meshes, renderers) with the particle system, its renderer
// and the particle module: a device whose dynamic buffer records every draw and can refuse memory,
// a counter of the geometry batches scheduled (or a hold on them, to run the jobs later), cameras,
// and particles written straight into a system's store.

#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <cstring>
#include <vector>

namespace particletest
{
inline void RegisterParticleRendererClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}
struct RendererClassesStart
{
    RendererClassesStart() { renderertest::StartWorld(&RegisterParticleRendererClasses); }
};

// Records the draw records of every DrawChunk; grants at most `limit` vertex bytes per chunk.
class RecordingParticleVBO : public GenericDynamicVBO
{
public:
    explicit RecordingParticleVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}
    struct Draw
    {
        uint32_t chunkId;
        std::vector<DynamicVBO::DrawParams> ranges;
        const ShaderPropertySheet* properties;
        unsigned availableChannels;
        VertexDeclaration* declaration;
    };
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, unsigned availableChannels,
                   VertexDeclaration* declaration, const DrawParams* params, int paramCount) override
    {
        draws.push_back({handle.id, std::vector<DrawParams>(params, params + paramCount), currentProperties,
                         availableChannels, declaration});
        GenericDynamicVBO::DrawChunk(handle, channels, availableChannels, declaration, params, paramCount);
    }
    std::vector<Draw> draws;
    const ShaderPropertySheet* currentProperties = nullptr;
    uint32_t limit = 0xFFFFFFFFu;

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return bytes > limit ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

class ParticleTestDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return vbo = new RecordingParticleVBO(*this); }
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        if (vbo != nullptr)
            vbo->currentProperties = &properties;
        RecordingGfxDevice::SetShaderPropertiesShared(properties);
    }
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        ++batches;
        lastPrimitive = primitive;
        lastInstructions.assign(instructions, instructions + count);
        if (holdJobs)
        {
            heldJob = job;
            for (unsigned i = 0; i < count; ++i)
                held.push_back(instructions[i].data);
            return;
        }
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
    }
    RecordingParticleVBO* vbo = nullptr;
    int batches = 0;
    GfxPrimitiveType lastPrimitive = kPrimitiveTriangles;
    std::vector<GeometryJobInstruction> lastInstructions;
    bool holdJobs = false;
    void (*heldJob)(GeometryJobData*) = nullptr;
    std::vector<GeometryJobData*> held;
};

// Particle i of the store: every maintained array set.
inline void SetParticle(ParticleSystemParticles& p, size_t i, const Vector3f& position, float size,
                        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), float age = 0.0f,
                        const Vector3f& velocity = Vector3f(0, 0, 0))
{
    p.position[i] = position;
    p.velocity[i] = velocity;
    p.animatedVelocity[i] = Vector3f(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (p.rotation[axis].size() > i)
            p.rotation[axis][i] = 0.0f;
        if (p.rotationalSpeed[axis].size() > i)
            p.rotationalSpeed[axis][i] = 0.0f;
    }
    if (p.axisOfRotation.size() > i)
        p.axisOfRotation[i] = Vector3f(0, 0, 1);
    if (p.initialVelocity.size() > i)
        p.initialVelocity[i] = Vector3f(0, 0, 0);
    p.size[i] = size;
    p.color[i] = color;
    p.randomSeed[i] = uint32_t(i);
    p.agePercent[i] = age;
    p.invStartLifetime[i] = 1.0f;
}
} // namespace particletest

class ParticleRendererWorld : private particletest::RendererClassesStart, public RendererWorldFixture
{
protected:
    explicit ParticleRendererWorld(int workers = 0)
    {
        delete device;
        particles = new particletest::ParticleTestDevice();
        device = particles;
        SetGfxDevice(device);
        CreateJobQueue("Korvo Job System", "Worker Thread", workers);
        InitializeParticleSystemModule();
        m_NativeQuads = GetGraphicsCaps().hasNativeQuads;
        GetGraphicsCaps().hasNativeQuads = false;
        // A square screen: the cameras' far planes are as wide as their views.
        m_Screen.SetResolutionImmediate(256, 256, true, 60);
        SetScreenManager(&m_Screen);
    }
    ~ParticleRendererWorld() override
    {
        GetGraphicsCaps().hasNativeQuads = m_NativeQuads;
        SetScreenManager(nullptr);
        ParticleSystem::SyncJobs(true);
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        objects.clear();
        for (Camera* camera : cameras)
            DestroySingleObject(camera);
        CleanupParticleSystemModule();
        DestroyJobQueue();
    }

    // An idle system (play-on-awake does not start it) with its renderer.
    ParticleSystem* MakeSystem(const char* name = "Effect")
    {
        Korvo::GameObject* go = MakeObject(name);
        SetIsWorldPlaying(false);
        ParticleSystem* system = Add<ParticleSystem>(*go);
        return system;
    }
    static ParticleSystemRenderer* RendererOf(ParticleSystem& system)
    {
        return static_cast<ParticleSystemRenderer*>(
            system.GetGameObject().QueryComponentExactTypeImplementation(ParticleSystemRenderer::GetClassIDStatic()));
    }
    static void Fill(ParticleSystem& system, size_t n, float size = 1.0f)
    {
        ParticleSystemParticles& p = system.GetParticles();
        p.array_resize(n);
        for (size_t i = 0; i < n; ++i)
            particletest::SetParticle(p, i, Vector3f(float(i % 100) * 0.01f, 0, 0), size);
    }
    // A camera at (0, 0, -10) looking along +z; orthographic 20 units wide and high unless perspective.
    Camera* NewCamera(bool orthographic = true)
    {
        Camera* camera = ProduceObject<Camera>();
        cameras.push_back(camera);
        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1));
        view.Translate(Vector3f(0, 0, 10));
        camera->SetWorldToCameraMatrix(view);
        camera->SetOrthographic(orthographic);
        camera->SetFar(100.0f);
        Matrix4x4f projection;
        if (orthographic)
            projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
        else
            projection.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
        camera->SetProjectionMatrix(projection);
        return camera;
    }
    static void Schedule(std::vector<ParticleSystemRenderer*> renderers, Camera& camera)
    {
        std::vector<BaseRenderer*> list(renderers.begin(), renderers.end());
        ParticleSystemGeometryJob::ScheduleJobs(list.data(), int(list.size()), camera);
    }
    static void Draw(std::vector<ParticleSystemRenderer*> renderers)
    {
        std::vector<RenderMultipleMeshEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
            entries[i].renderer = renderers[i];
        ChannelAssigns channels = renderertest::PositionChannels(true);
        renderers[0]->RenderMultiple(entries.data(), int(entries.size()), channels);
    }
    // The vertices the jobs wrote for the renderer, read back from the chunk's device buffer.
    std::vector<ParticleSystemVertex> VerticesOf(const ParticleSystemRenderer& renderer)
    {
        GenericDynamicVBOChunk* chunk = particles->GetDynamicVBO().HandleToChunk(renderer.GetChunkHandle());
        if (chunk == nullptr || chunk->vertexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = particles->BufferBytes(chunk->vertexBuffer);
        std::vector<ParticleSystemVertex> out(size_t(renderer.GetRenderParticleCount()) * 4);
        const size_t at = chunk->vertexByteOffset + renderer.GetVertexByteOffset();
        if (at + out.size() * sizeof(ParticleSystemVertex) > bytes.size())
            return {};
        std::memcpy(out.data(), bytes.data() + at, out.size() * sizeof(ParticleSystemVertex));
        return out;
    }
    std::vector<uint16_t> IndicesOf(const ParticleSystemRenderer& renderer, size_t count)
    {
        GenericDynamicVBOChunk* chunk = particles->GetDynamicVBO().HandleToChunk(renderer.GetChunkHandle());
        if (chunk == nullptr || chunk->indexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = particles->BufferBytes(chunk->indexBuffer);
        std::vector<uint16_t> out(count);
        if (chunk->indexByteOffset + count * 2 > bytes.size())
            return {};
        std::memcpy(out.data(), bytes.data() + chunk->indexByteOffset, count * 2);
        return out;
    }

    particletest::ParticleTestDevice* particles;
    std::vector<Camera*> cameras;

private:
    bool m_NativeQuads = false;
    TestScreenManager m_Screen;
};
