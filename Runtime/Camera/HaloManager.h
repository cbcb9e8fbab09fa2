#pragma once
// HaloManager: the soft discs drawn at lights whose halo is on. One record per halo, kept current
// by the lights through the light hooks; every halo a camera sees is drawn in one batched draw at
// queue 3000, its vertices written in view space by geometry jobs straight into the dynamic buffer.
// Main thread only, except RenderGeometryJob.

#include "Runtime/Camera/Renderable.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Object;
class Light;
namespace Korvo
{
class Material;
}

class HaloManager : public Renderable
{
public:
    enum
    {
        kRenderQueue = 3000,
        kHalosPerJob = 64,
        kVerticesPerHalo = 21,
        kVertexChannels = 0x0D, // position, colour, texture coordinate 0
        kVertexStride = 24,
    };

    struct Halo
    {
        Vector3f position;
        Vector3f viewPosition; // in the current camera's view space, written every draw
        ColorRGBA32 color;
        float size;
        int32_t handle;
        uint32_t layerMask;
    };

    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv;
    };
    static_assert(sizeof(Vertex) == kVertexStride, "halo vertices are 24 bytes");

    // What one geometry job reads: the device fills the geometry record before the job runs.
    struct GeometryJob
    {
        GeometryJobData geometry;
        Halo halos[kHalosPerJob];
        int32_t count;
        bool linear;
    };

    HaloManager() = default;
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;
    virtual ~HaloManager() = default;

    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask,
                    Object* object);
    void DeleteHalo(int handle, Object* object);

    void RenderRenderable(const CullResults& cullResults, ShaderPassContext& passContext) override;
    static void RenderGeometryJob(GeometryJobData* job);

    // The 21-vertex strip of one halo at its view position, with the colour faded near the camera.
    static void WriteVertices(const Halo& halo, bool linear, Vertex* out);
    // The colour of a halo at view depth z, faded within twice its size of the camera.
    static ColorRGBA32 FadedColor(ColorRGBA32 color, float z, float size, bool linear);

    const std::vector<Halo>& GetHalos() const { return m_Halos; }
    // The halo material, made on first use from "Hidden/Internal-Halo"; null while the shader is missing.
    static Korvo::Material* LoadHaloMaterial();

private:
    std::vector<Halo> m_Halos;
};

// Creates the one manager and registers it as a camera renderable; CleanupHaloManager undoes it.
void InitializeHaloManager();
void CleanupHaloManager();
HaloManager* GetHaloManager();
// Starts the manager and points the lights' halo hooks at it (graphics start-up).
void InstallHaloManager();
void UninstallHaloManager();
