#pragma once
// Particle geometry: after a camera culls, ScheduleJobs gives every visible particle renderer that
// needs new geometry one job; the jobs write four vertices per particle straight into one chunk of
// the device's dynamic buffer; mesh-mode renderers' jobs write their meshes' vertices and 16-bit
// indices into a second chunk (ParticleMeshGeometry.h). When the device cannot draw quads, one more
// job writes the shared quad index list (up to 16384 quads).
//
// A job holds a reference to the particle store; whoever drops the last one frees the store and
// the render-time modules, so a system destroyed while its job runs is freed by the job.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <cstdint>

class BaseRenderer;
class Camera;
class ColorModule;
class ColorBySpeedModule;
class InitialModule;
class RotationModule;
class RotationBySpeedModule;
class SizeModule;
class SizeBySpeedModule;
class UVModule;

// The modules the render-time pass reads, in the stored order.
struct ParticleSystemNonIncrementalModules
{
    ColorModule* color = nullptr;
    ColorBySpeedModule* colorBySpeed = nullptr;
    InitialModule* initial = nullptr;
    RotationModule* rotation = nullptr;
    RotationBySpeedModule* rotationBySpeed = nullptr;
    SizeModule* size = nullptr;
    SizeBySpeedModule* sizeBySpeed = nullptr;
    UVModule* uv = nullptr;
};

// Render-time values of every particle: one allocation of colour, size and (optionally) sheet position.
struct ParticleSystemParticlesTempData
{
    ParticleSystemParticlesTempData() = default;
    ParticleSystemParticlesTempData(uint32_t count, bool needsSheetIndex);
    ~ParticleSystemParticlesTempData();
    ParticleSystemParticlesTempData(const ParticleSystemParticlesTempData&) = delete;
    ParticleSystemParticlesTempData& operator=(const ParticleSystemParticlesTempData&) = delete;

    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* sheetIndex = nullptr;
    uint32_t count = 0;
};

// The billboard vertex: 52 bytes, four per particle.
struct ParticleSystemVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    float tangent[4]; // (u, v) in the next sheet frame, the blend between the frames, 0
};
static_assert(sizeof(ParticleSystemVertex) == 52, "particle vertices are 52 bytes");

class ParticleSystemGeometryJob
{
public:
    // After a camera's culling: schedules the geometry of the renderers whose cached camera state
    // differs (all of them particle renderers).
    static void ScheduleJobs(BaseRenderer** renderers, int count, const Camera& camera);
    static void RenderJob(GeometryJobData* job);
    // Writes four vertices per particle in storage order; render mode 4 writes nothing.
    static void DrawParticles(const ParticleSystemTempData& tempData, const ParticleSystemRendererData& rendererData,
                              const ParticleSystemParticles& particles,
                              const ParticleSystemParticlesTempData& particleTempData, ParticleSystemVertex* vertices);
    // Quad q as 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3; count / 6 quads.
    static void WriteQuadIndices(uint16_t* indices, uint32_t count);

    GeometryJobData geometry = {};
    ParticleSystemTempData tempData;
    ParticleSystemTempMeshData meshData; // mesh count 0 for billboards
    // Mesh mode: the renderer's copy of the batches, given the ones the job wrote (after a sort
    // they may differ from the counted ones when the renderer has several meshes).
    ParticleMeshBatches* writtenBatches = nullptr;
    ParticleSystemParticlesTempData particleTempData;
    ParticleSystemRendererData rendererData;
    ParticleSystemParticles* particles = nullptr; // null for the index job
    ParticleSystemNonIncrementalModules modules;

private:
    ParticleSystemGeometryJob(uint32_t count, bool needsSheetIndex) : particleTempData(count, needsSheetIndex) {}
    ParticleSystemGeometryJob() = default;
};
