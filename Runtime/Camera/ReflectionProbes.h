#pragma once
// ReflectionProbes: the one manager of enabled reflection probes. It keeps their registry and the
// compact lookup tables of their boxes, textures and decode values (refilled every frame), the
// default sample from the sky, and answers per renderer which one or two probes reflect onto it and
// how they blend. Realtime updates run as queued jobs: full updates at once, time-sliced steps one
// per frame, with pooled probe renderers and a hidden probe camera. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <deque>

class Camera;
class KorvoScene;
class ProbeRenderer;
class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

// How a renderer samples probes (its m_ReflectionProbeUsage).
enum ReflectionProbeUsage
{
    kReflectionProbesOff = 0,
    kReflectionProbesBlendProbes = 1,
    kReflectionProbesBlendProbesAndSkybox = 2,
    kReflectionProbesSimple = 3,
};

struct ReflectionProbeCubeInfo
{
    TextureID textureID = 0;
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    float boxProjection = 0.0f;
    int32_t importance = 1;
};

struct PlaneWithOrigin
{
    Vector3f origin;
    Vector3f normal;
};

struct TexturedQuad
{
    Vector3f right;
    Vector3f up;
    TextureID textureID = 0;
    Vector4f hdrDecode;
};

struct RuntimeReflectionProbeBlendInfo
{
    uint32_t probeIndex;
    float weight;
    int32_t importance;
};

struct ReflectionProbeJob
{
    enum JobType
    {
        kRenderFaces = 0,
        kBlurFaces = 1,
        kFinish = 2,
        kFullUpdate = 3,
    };
    ReflectionProbe* probe = nullptr;
    int32_t faceMask = 63;
    JobType type = kRenderFaces;

    void Run() const;
};

class ReflectionProbes
{
public:
    struct RuntimeLookupData
    {
        dynamic_array<AABB> cubeBoxes;
        dynamic_array<ReflectionProbeCubeInfo> cubeInfos;
        dynamic_array<PlaneWithOrigin> quadPlanes;
        dynamic_array<TexturedQuad> quads;
    };

    ReflectionProbes();
    ~ReflectionProbes();

    static void InitializeClass();
    static void CleanupClass();

    // [SECTION] Registry
    void AddProbe(ReflectionProbe* probe);
    void RemoveProbe(PPtr<ReflectionProbe> probe);
    bool IsRegistered(const ReflectionProbe* probe) const;
    const dynamic_array<ReflectionProbe*>& GetRegisteredProbes() const { return m_Probes; }

    // [SECTION] Per frame
    // Every-frame refreshes, the lookup data, then the realtime jobs.
    void Update();
    void ScheduleAutomaticRefresh();
    void UpdateSampleData();
    // True when the time-sliced step run was a finish.
    bool UpdateRealtimeReflectionProbesTimesliced();
    void Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask);
    const dynamic_array<ReflectionProbeJob>& GetImmediateJobs() const { return m_ImmediateJobs; }
    const std::deque<ReflectionProbeJob>& GetTimeSlicedJobs() const { return m_TimeSlicedJobs; }

    // [SECTION] Sampling
    void GetSample(const AABB& worldBounds, PPtr<Transform> anchor, ReflectionProbeUsage usage,
                   ReflectionSample& out) const;
    // The cube probe on the anchor's game object, or null with the bounds moved to the anchor.
    ReflectionProbe* FindProbeFromAnchor(Transform* anchor, AABB& bounds) const;
    const ReflectionSample& GetDefaultSample() const { return m_DefaultSample; }
    Texture* GetDefaultTexture() const;
    void SetDefaultTexture(PPtr<Texture> texture, float intensity);
    Vector4f CalculateHDRDecodeValuesForDefaultTexture() const;
    const RuntimeLookupData& GetLookupData() const { return m_Lookup; }
    // Writes a texture (none: the black cube or black texture) and its decode values into the
    // probe's lookup entry; the probe must have one.
    void ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture);
    void UpdateProbe(ReflectionProbe& probe, int index);

    // [SECTION] Realtime rendering
    Camera* GetCamera();
    ProbeRenderer* AcquireRenderer(const ReflectionProbe* probe);
    void CleanupRendererPool(bool destroyTextures);
    const dynamic_array<ProbeRenderer*>& GetRendererPool() const { return m_RendererPool; }
    static RenderTexture* AllocateRenderTexture(const ReflectionProbe& probe, bool mipmapped);
    static bool IsSmoothnessSupported();
    int GetRealtimeFlag() const { return m_RealtimeFlag; }

    void RenderProbeFaces(ReflectionProbe* probe, int faceMask);
    void BlurProbeFaces(ReflectionProbe* probe, int faceMask);
    void BlurMipmapLevelsFrom(ReflectionProbe* probe, int mip);
    void PresentProbe(ReflectionProbe* probe);

private:
    static void DidChangeActiveScene(KorvoScene* previous, KorvoScene* next);
    void GenerateDefaultSample();
    ProbeRenderer* RendererFor(ReflectionProbe* probe);
    void FillSampleEntry(int candidate, ReflectionProbeSampleEntry& entry) const;

    PPtr<Texture> m_DefaultTexture;
    float m_DefaultIntensity = 1.0f;
    PPtr<Camera> m_Camera;
    dynamic_array<ReflectionProbe*> m_Probes;
    int32_t m_RealtimeFlag = -1;
    dynamic_array<ProbeRenderer*> m_RendererPool;
    dynamic_array<ReflectionProbeJob> m_ImmediateJobs;
    std::deque<ReflectionProbeJob> m_TimeSlicedJobs;
    RuntimeLookupData m_Lookup;
    ReflectionSample m_DefaultSample;
};

// The manager, or null outside InitializeClass .. CleanupClass.
ReflectionProbes* GetReflectionProbesPtr();
ReflectionProbes& GetReflectionProbes();

// The influence of a probe box on renderer bounds: the intersection volume (at least 0.00001)
// when they meet, else -1. Boxes with NaN components never meet.
float CalculateProbeInfluence(const AABB& bounds, const AABB& probeBox);
// The weight of the first probe against the second (w1 0 for none).
float CalculateReflectionProbeLerpValue(float w0, int i0, const AABB& box0, float w1, int i1, const AABB& box1,
                                        const AABB& bounds, ReflectionProbeUsage usage);
