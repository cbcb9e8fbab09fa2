#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/ProbeRendererHooks.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
ReflectionProbes* s_Manager = nullptr;
const int kProbeHideFlags = 61;
const float kMinInfluence = 0.00001f;

void UpdateReflectionProbesHook()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

TextureID IDOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : TextureID(0); }

float Volume(const AABB& box)
{
    const Vector3f e = box.GetExtent();
    return (e.x * 2.0f) * (e.y * 2.0f) * (e.z * 2.0f);
}

bool Contains(const AABB& outer, const AABB& inner)
{
    const Vector3f omin = outer.GetMin(), omax = outer.GetMax(), imin = inner.GetMin(), imax = inner.GetMax();
    return imin.x >= omin.x && imin.y >= omin.y && imin.z >= omin.z && imax.x <= omax.x && imax.y <= omax.y &&
           imax.z <= omax.z;
}

AABB Union(const AABB& a, const AABB& b)
{
    const Vector3f amin = a.GetMin(), amax = a.GetMax(), bmin = b.GetMin(), bmax = b.GetMax();
    const Vector3f mn(std::min(amin.x, bmin.x), std::min(amin.y, bmin.y), std::min(amin.z, bmin.z));
    const Vector3f mx(std::max(amax.x, bmax.x), std::max(amax.y, bmax.y), std::max(amax.z, bmax.z));
    return AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
}

float SqrDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Hash128 applied to one value, with the two words as seed and result.
template <class T>
void HashValue(const T& value, uint64_t& first, uint64_t& second)
{
    SpookyHash::Hash128(&value, sizeof(T), &first, &second);
}
} // namespace

// [SECTION] Probe renderer

ProbeRendererHooks& GetProbeRendererHooks()
{
    static ProbeRendererHooks s_Hooks;
    return s_Hooks;
}

void ProbeRenderer::Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling)
{
    if (const auto render = GetProbeRendererHooks().render)
        render(*this, probe, faceMask, useOcclusionCulling);
}

void ProbeRenderer::Convolve(bool firstFlag, int faceMask, unsigned firstMip, unsigned lastMip, bool lastFlag)
{
    if (m_RenderTarget == nullptr || !m_RenderTarget->HasMipMap())
        return;
    if (const auto convolve = GetProbeRendererHooks().convolve)
        convolve(*this, firstFlag, faceMask, firstMip, lastMip, lastFlag);
}

// [SECTION] Jobs

void ReflectionProbeJob::Run() const
{
    ReflectionProbes& manager = GetReflectionProbes();
    switch (type)
    {
    case kRenderFaces:
        manager.RenderProbeFaces(probe, faceMask);
        break;
    case kBlurFaces:
        manager.BlurProbeFaces(probe, 63);
        break;
    case kFinish:
        manager.BlurMipmapLevelsFrom(probe, 2);
        manager.PresentProbe(probe);
        break;
    case kFullUpdate:
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const int bounces = settings != nullptr ? settings->m_ReflectionBounces : 1;
        for (int bounce = 0; bounce < bounces; ++bounce)
        {
            manager.RenderProbeFaces(probe, 63);
            manager.BlurProbeFaces(probe, 63);
            manager.BlurMipmapLevelsFrom(probe, 2);
            manager.PresentProbe(probe);
        }
        break;
    }
    }
}

// [SECTION] Manager life

ReflectionProbes* GetReflectionProbesPtr() { return s_Manager; }
ReflectionProbes& GetReflectionProbes() { return *s_Manager; }

ReflectionProbes::ReflectionProbes() = default;

ReflectionProbes::~ReflectionProbes()
{
    for (ReflectionProbe* probe : m_Probes)
        probe->SetLookupIndex(-1);
    CleanupRendererPool(false);
}

void ReflectionProbes::InitializeClass()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new ReflectionProbes();
    GlobalCallbacks::Get().activeSceneChanged.Register(&ReflectionProbes::DidChangeActiveScene);
    GetCameraRenderHooks().reflectionProbesUpdate = &UpdateReflectionProbesHook;
}

void ReflectionProbes::CleanupClass()
{
    if (s_Manager == nullptr)
        return;
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&ReflectionProbes::DidChangeActiveScene);
    if (GetCameraRenderHooks().reflectionProbesUpdate == &UpdateReflectionProbesHook)
        GetCameraRenderHooks().reflectionProbesUpdate = nullptr;
    delete s_Manager;
    s_Manager = nullptr;
}

void ReflectionProbes::DidChangeActiveScene(KorvoScene*, KorvoScene*)
{
    if (s_Manager != nullptr)
        s_Manager->CleanupRendererPool(true);
}

// [SECTION] Registry

void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    if (probe != nullptr && !IsRegistered(probe))
        m_Probes.push_back(probe);
}

bool ReflectionProbes::IsRegistered(const ReflectionProbe* probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), probe) != m_Probes.end();
}

void ReflectionProbes::RemoveProbe(PPtr<ReflectionProbe> reference)
{
    ReflectionProbe* probe = nullptr;
    for (ReflectionProbe* p : m_Probes)
        if (p->GetInstanceID() == reference.GetInstanceID())
            probe = p;
    if (probe == nullptr)
        return;
    probe->SetLookupIndex(-1);
    auto it = std::find(m_Probes.begin(), m_Probes.end(), probe);
    *it = m_Probes.back();
    m_Probes.pop_back();

    dynamic_array<ReflectionProbeJob> immediate;
    for (const ReflectionProbeJob& job : m_ImmediateJobs)
        if (job.probe != probe)
            immediate.push_back(job);
    m_ImmediateJobs = immediate;
    std::deque<ReflectionProbeJob> sliced;
    for (const ReflectionProbeJob& job : m_TimeSlicedJobs)
        if (job.probe != probe)
            sliced.push_back(job);
    m_TimeSlicedJobs.swap(sliced);

    if (ProbeRenderer* renderer = probe->GetAssignedRenderer())
    {
        if (!renderer->m_Free)
            renderer->m_Free = true;
        probe->SetAssignedRenderer(nullptr);
    }
}

// [SECTION] Per frame

void ReflectionProbes::Update()
{
    ScheduleAutomaticRefresh();
    UpdateSampleData();
    UpdateRealtimeReflectionProbesTimesliced();
}

void ReflectionProbes::ScheduleAutomaticRefresh()
{
    // Scheduling may not change the registry, but a copy keeps the walk safe anyway.
    dynamic_array<ReflectionProbe*> probes = m_Probes;
    for (ReflectionProbe* probe : probes)
        if (probe->m_RefreshMode == ReflectionProbe::kRefreshEveryFrame && probe->m_Mode == ReflectionProbe::kModeRealtime)
            probe->ScheduleRender(probe->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
}

void ReflectionProbes::UpdateSampleData()
{
    const size_t count = m_Probes.size();
    m_Lookup.cubeBoxes.reserve(count);
    m_Lookup.cubeInfos.reserve(count);
    m_Lookup.quadPlanes.reserve(count);
    m_Lookup.quads.reserve(count);
    m_Lookup.cubeBoxes.resize_uninitialized(0);
    m_Lookup.cubeInfos.resize_uninitialized(0);
    m_Lookup.quadPlanes.resize_uninitialized(0);
    m_Lookup.quads.resize_uninitialized(0);
    GenerateDefaultSample();
    for (ReflectionProbe* probe : m_Probes)
    {
        int index = 0;
        if (probe->m_Type == ReflectionProbe::kTypeCube)
        {
            index = int(m_Lookup.cubeBoxes.size());
            m_Lookup.cubeBoxes.push_back(AABB());
            m_Lookup.cubeInfos.push_back(ReflectionProbeCubeInfo());
        }
        else if (probe->m_Type == ReflectionProbe::kTypeQuad)
        {
            index = int(m_Lookup.quadPlanes.size());
            m_Lookup.quadPlanes.push_back(PlaneWithOrigin());
            m_Lookup.quads.push_back(TexturedQuad());
        }
        UpdateProbe(*probe, index);
    }
}

void ReflectionProbes::UpdateProbe(ReflectionProbe& probe, int index)
{
    probe.SetLookupIndex(index);
    const Korvo::GameObject* go = probe.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    if (probe.m_Type == ReflectionProbe::kTypeCube && size_t(index) < m_Lookup.cubeBoxes.size())
    {
        m_Lookup.cubeBoxes[index] = probe.GetGlobalAABB();
        ReflectionProbeCubeInfo& info = m_Lookup.cubeInfos[index];
        info.position = position;
        info.boxProjection = probe.m_BoxProjection ? 1.0f : 0.0f;
        info.importance = probe.m_Importance;
        // Without a cubemap the renderers sample the black cube; the probe says so once.
        probe.CheckCubemapMissing();
        ForceProbeToUseTexture(probe, probe.GetTexture());
    }
    else if (probe.m_Type == ReflectionProbe::kTypeQuad && size_t(index) < m_Lookup.quadPlanes.size())
    {
        Vector3f right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1), scale(1, 1, 1);
        if (transform != nullptr)
        {
            const Matrix4x4f m = transform->GetLocalToWorldMatrixNoScale();
            right = m.GetAxisX();
            up = m.GetAxisY();
            forward = m.GetAxisZ();
            scale = transform->GetWorldScaleLossy();
        }
        m_Lookup.quadPlanes[index].origin = position;
        m_Lookup.quadPlanes[index].normal = forward;
        m_Lookup.quads[index].right = right / std::max(0.01f, scale.x);
        m_Lookup.quads[index].up = up / std::max(0.01f, scale.y);
        ForceProbeToUseTexture(probe, probe.GetTexture());
    }
}

void ReflectionProbes::ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture)
{
    const int index = probe.GetLookupIndex();
    if (index < 0)
        return;
    const Vector4f decode = GetTextureDecodeValues(texture, probe.m_IntensityMultiplier);
    if (probe.m_Type == ReflectionProbe::kTypeCube && size_t(index) < m_Lookup.cubeInfos.size())
    {
        m_Lookup.cubeInfos[index].textureID = texture != nullptr ? IDOf(texture) : builtintex::GetBlackCubeTextureID();
        m_Lookup.cubeInfos[index].hdrDecode = decode;
    }
    else if (probe.m_Type == ReflectionProbe::kTypeQuad && size_t(index) < m_Lookup.quads.size())
    {
        m_Lookup.quads[index].textureID = texture != nullptr ? IDOf(texture) : builtintex::GetBlackTextureID();
        m_Lookup.quads[index].hdrDecode = decode;
    }
}

bool ReflectionProbes::UpdateRealtimeReflectionProbesTimesliced()
{
    m_RealtimeFlag = GetCurrentQualityLevel().realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeFlag == 0)
        return false;
    // A job may queue more immediate work (a probe marked dirty); that runs next frame.
    dynamic_array<ReflectionProbeJob> immediate;
    immediate.swap(m_ImmediateJobs);
    for (const ReflectionProbeJob& job : immediate)
        job.Run();
    if (m_TimeSlicedJobs.empty())
        return false;
    const ReflectionProbeJob job = m_TimeSlicedJobs.front();
    m_TimeSlicedJobs.pop_front();
    job.Run();
    return job.type == ReflectionProbeJob::kFinish;
}

void ReflectionProbes::Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask)
{
    if (probe == nullptr || !IsRegistered(probe))
        return;
    ReflectionProbeJob job;
    job.probe = probe;
    job.faceMask = faceMask;
    job.type = type;
    if (type == ReflectionProbeJob::kFullUpdate)
    {
        const bool queued = std::any_of(m_ImmediateJobs.begin(), m_ImmediateJobs.end(), [probe](const ReflectionProbeJob& j) {
            return j.probe == probe && j.type == ReflectionProbeJob::kFullUpdate;
        });
        if (!queued)
            m_ImmediateJobs.push_back(job);
        probe->SetRenderInProgress(true);
        return;
    }
    m_TimeSlicedJobs.push_back(job);
}

// [SECTION] Job steps

ProbeRenderer* ReflectionProbes::RendererFor(ReflectionProbe* probe)
{
    if (probe->GetAssignedRenderer() == nullptr)
        probe->SetAssignedRenderer(AcquireRenderer(probe));
    return probe->GetAssignedRenderer();
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe* probe, int faceMask)
{
    if (probe == nullptr)
        return;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool oneBounce = settings == nullptr || settings->m_ReflectionBounces == 1;
    if (oneBounce)
        for (ReflectionProbe* p : m_Probes)
            if (p->GetLookupIndex() >= 0)
                ForceProbeToUseTexture(*p, nullptr);
    RendererFor(probe)->Render(probe, faceMask, probe->m_UseOcclusionCulling);
    if (oneBounce)
        UpdateSampleData();
}

void ReflectionProbes::BlurProbeFaces(ReflectionProbe* probe, int faceMask)
{
    if (probe != nullptr)
        RendererFor(probe)->Convolve(true, faceMask, 1, 1, false);
}

void ReflectionProbes::BlurMipmapLevelsFrom(ReflectionProbe* probe, int mip)
{
    if (probe != nullptr)
        RendererFor(probe)->Convolve(true, 63, unsigned(mip), std::numeric_limits<unsigned>::max(), true);
}

void ReflectionProbes::PresentProbe(ReflectionProbe* probe)
{
    if (probe == nullptr)
        return;
    ProbeRenderer* renderer = RendererFor(probe);
    probe->UseRendererResult(renderer);
    UpdateProbe(*probe, probe->GetLookupIndex());
    probe->ClearDirty();
    renderer->m_Free = true;
    probe->SetAssignedRenderer(nullptr);
}

// [SECTION] Renderer pool

ProbeRenderer* ReflectionProbes::AcquireRenderer(const ReflectionProbe* probe)
{
    uint64_t first = 0, second = 0;
    const int32_t gpu = IsGfxDevice() ? int32_t(GetGfxDevice().GetCurrentGPU()) : 0;
    const int32_t type = probe->m_Type;
    const int32_t resolution = probe->m_Resolution;
    const uint8_t hdr = probe->m_HDR ? 1 : 0;
    const int32_t colorSpace = int32_t(GetActiveColorSpace());
    const uint8_t srgb = (GetActiveColorSpace() == kLinearColorSpace && !probe->m_HDR) ? 1 : 0;
    HashValue(gpu, first, second);
    HashValue(type, first, second);
    HashValue(resolution, first, second);
    HashValue(hdr, first, second);
    HashValue(colorSpace, first, second);
    HashValue(srgb, first, second);
    const Hash128 key(first, second);

    for (ProbeRenderer* renderer : m_RendererPool)
        if (renderer->m_Free && renderer->m_Key == key)
        {
            renderer->m_Free = false;
            return renderer;
        }
    ProbeRenderer* renderer = new ProbeRenderer();
    renderer->m_Key = key;
    renderer->m_Free = false;
    const bool mipmapped = IsSmoothnessSupported();
    renderer->m_RenderTarget = AllocateRenderTexture(*probe, mipmapped);
    renderer->m_ConvolutionTarget = AllocateRenderTexture(*probe, mipmapped);
    renderer->m_OwnsTextures = true;
    m_RendererPool.push_back(renderer);
    return renderer;
}

void ReflectionProbes::CleanupRendererPool(bool destroyTextures)
{
    // Probes whose update is still queued acquire anew at their next step.
    for (ReflectionProbe* probe : m_Probes)
        probe->SetAssignedRenderer(nullptr);
    for (ProbeRenderer* renderer : m_RendererPool)
    {
        if (destroyTextures && renderer->m_OwnsTextures)
        {
            if (renderer->m_RenderTarget != nullptr)
                DestroySingleObject(renderer->m_RenderTarget);
            if (renderer->m_ConvolutionTarget != nullptr)
                DestroySingleObject(renderer->m_ConvolutionTarget);
        }
        delete renderer;
    }
    m_RendererPool.clear();
}

RenderTexture* ReflectionProbes::AllocateRenderTexture(const ReflectionProbe& probe, bool mipmapped)
{
    RenderTexture* texture = ProduceObject<RenderTexture>();
    texture->Reset();
    texture->SetHideFlags(kProbeHideFlags);
    texture->SetName(probe.GetName());
    texture->SetWidth(std::max(probe.m_Resolution, 1));
    texture->SetHeight(std::max(probe.m_Resolution, 1));
    RenderTextureFormat format = probe.m_HDR ? RenderTextureFormat(2) : RenderTextureFormat(0);
    if (IsGfxDevice())
        format = probe.m_HDR ? GetGfxDevice().GetDefaultHDRRTFormat() : GetGfxDevice().GetDefaultRTFormat();
    texture->SetColorFormat(format);
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(probe.m_Type == ReflectionProbe::kTypeCube ? kTexDimCUBE : kTexDim2D);
    texture->SetSRGBReadWrite(GetActiveColorSpace() == kLinearColorSpace && !probe.m_HDR);
    texture->SetMipMap(mipmapped);
    texture->SetGenerateMips(false);
    if (mipmapped)
        texture->SetFilterMode(TextureFilterMode(2));
    texture->SetAnisoLevel(0);
    if (IsGfxDevice())
        texture->Create();
    texture->AwakeFromLoad(AwakeFromLoadMode(4));
    return texture;
}

bool ReflectionProbes::IsSmoothnessSupported()
{
    if (IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererGLES2)
        return GetGraphicsCaps().gles.hasShaderTextureLod;
    return GetGraphicsCaps().shaderLevel > 20;
}

Camera* ReflectionProbes::GetCamera()
{
    // Kept by reference: a camera destroyed with its game object is made anew.
    if (Camera* camera = m_Camera.Resolve())
        return camera;
    Korvo::GameObject* go = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeHideFlags, "Camera", nullptr);
    Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr;
    if (camera != nullptr)
        camera->SetEnabled(false);
    m_Camera = PPtr<Camera>(camera);
    return camera;
}

// [SECTION] Sampling

Texture* ReflectionProbes::GetDefaultTexture() const
{
    if (Texture* texture = m_DefaultTexture.Resolve())
        return texture;
    return builtintex::GetBlackCube();
}

void ReflectionProbes::SetDefaultTexture(PPtr<Texture> texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    UpdateSampleData();
}

Vector4f ReflectionProbes::CalculateHDRDecodeValuesForDefaultTexture() const
{
    return GetTextureDecodeValues(m_DefaultTexture.Resolve(), m_DefaultIntensity);
}

void ReflectionProbes::GenerateDefaultSample()
{
    const float inf = std::numeric_limits<float>::infinity();
    const Texture* texture = GetDefaultTexture();
    const TextureID id = texture != nullptr ? IDOf(texture) : builtintex::GetBlackCubeTextureID();
    const Vector4f decode = CalculateHDRDecodeValuesForDefaultTexture();
    ReflectionSample sample;
    for (ReflectionProbeSampleEntry& entry : sample.probes)
    {
        entry.boxCenter = Vector3f(0, 0, 0);
        entry.boxExtent = Vector3f(inf, inf, inf);
        entry.textureID = id;
        entry.hdrDecode = decode;
        entry.probePosition = Vector4f(0, 0, 0, 0);
    }
    sample.blend = 0.0f;
    m_DefaultSample = sample;
}

ReflectionProbe* ReflectionProbes::FindProbeFromAnchor(Transform* anchor, AABB& bounds) const
{
    if (anchor == nullptr)
        return nullptr;
    const Korvo::GameObject* go = anchor->GetGameObjectPtr();
    ReflectionProbe* probe = go != nullptr ? go->QueryComponent<ReflectionProbe>() : nullptr;
    if (probe != nullptr && probe->m_Type == ReflectionProbe::kTypeCube && probe->GetLookupIndex() >= 0 &&
        size_t(probe->GetLookupIndex()) < m_Lookup.cubeBoxes.size())
        return probe;
    bounds = AABB(anchor->GetPosition(), bounds.GetExtent());
    return nullptr;
}

void ReflectionProbes::FillSampleEntry(int candidate, ReflectionProbeSampleEntry& entry) const
{
    const AABB& box = m_Lookup.cubeBoxes[candidate];
    const ReflectionProbeCubeInfo& info = m_Lookup.cubeInfos[candidate];
    entry.boxCenter = box.GetCenter();
    entry.boxExtent = box.GetExtent();
    entry.textureID = info.textureID;
    entry.hdrDecode = info.hdrDecode;
    entry.probePosition = Vector4f(info.position.x, info.position.y, info.position.z, info.boxProjection);
}

void ReflectionProbes::GetSample(const AABB& worldBounds, PPtr<Transform> anchor, ReflectionProbeUsage usage,
                                 ReflectionSample& out) const
{
    AABB bounds = worldBounds;
    const ReflectionProbe* anchorProbe = FindProbeFromAnchor(anchor.Resolve(), bounds);
    if (m_Lookup.cubeBoxes.empty())
    {
        out = m_DefaultSample;
        return;
    }

    dynamic_array<RuntimeReflectionProbeBlendInfo> candidates(kMemTempAlloc);
    if (anchorProbe != nullptr)
    {
        const int index = anchorProbe->GetLookupIndex();
        candidates.push_back({uint32_t(index), 1.0f, m_Lookup.cubeInfos[index].importance});
        usage = kReflectionProbesSimple;
    }
    else
    {
        candidates.reserve(m_Lookup.cubeBoxes.size());
        for (size_t i = 0; i < m_Lookup.cubeBoxes.size(); ++i)
        {
            const float influence = CalculateProbeInfluence(bounds, m_Lookup.cubeBoxes[i]);
            if (influence > 0.0f)
                candidates.push_back({uint32_t(i), influence, m_Lookup.cubeInfos[i].importance});
        }
    }
    if (candidates.empty())
    {
        out = m_DefaultSample;
        return;
    }
    const Vector3f center = bounds.GetCenter();
    const dynamic_array<AABB>& boxes = m_Lookup.cubeBoxes;
    std::sort(candidates.begin(), candidates.end(),
              [&](const RuntimeReflectionProbeBlendInfo& a, const RuntimeReflectionProbeBlendInfo& b) {
                  if (a.importance != b.importance)
                      return a.importance > b.importance;
                  const float dw = a.weight - b.weight;
                  if (dw * dw > kMinInfluence)
                      return a.weight > b.weight;
                  return SqrDistance(boxes[a.probeIndex].GetCenter(), center) <
                         SqrDistance(boxes[b.probeIndex].GetCenter(), center);
              });

    for (int k = 0; k < 2; ++k)
    {
        if (size_t(k) < candidates.size())
            FillSampleEntry(int(candidates[k].probeIndex), out.probes[k]);
        else
            out.probes[k] = m_DefaultSample.probes[k];
    }
    if (usage == kReflectionProbesSimple)
        out.blend = 1.0f;
    else
    {
        const RuntimeReflectionProbeBlendInfo& c0 = candidates[0];
        const bool two = candidates.size() > 1;
        const AABB empty(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        out.blend = CalculateReflectionProbeLerpValue(c0.weight, c0.importance, boxes[c0.probeIndex],
                                                      two ? candidates[1].weight : 0.0f, two ? candidates[1].importance : -1,
                                                      two ? boxes[candidates[1].probeIndex] : empty, bounds, usage);
    }
    for (int k = 0; k < 2 && size_t(k) < candidates.size(); ++k)
        if (out.probes[k].probePosition.w > 0.0f)
        {
            const AABB grown = Union(AABB(out.probes[k].boxCenter, out.probes[k].boxExtent), bounds);
            out.probes[k].boxCenter = grown.GetCenter();
            out.probes[k].boxExtent = grown.GetExtent();
        }
}

float CalculateProbeInfluence(const AABB& bounds, const AABB& probeBox)
{
    const Vector3f amin = bounds.GetMin(), amax = bounds.GetMax(), bmin = probeBox.GetMin(), bmax = probeBox.GetMax();
    // Written so that a NaN anywhere fails the test.
    if (!(amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
          bmin.z <= amax.z))
        return -1.0f;
    const float dx = std::min(amax.x, bmax.x) - std::max(amin.x, bmin.x);
    const float dy = std::min(amax.y, bmax.y) - std::max(amin.y, bmin.y);
    const float dz = std::min(amax.z, bmax.z) - std::max(amin.z, bmin.z);
    const float volume = dx * dy * dz;
    if (!std::isfinite(volume))
        return -1.0f;
    return std::max(volume, kMinInfluence);
}

float CalculateReflectionProbeLerpValue(float w0, int i0, const AABB& box0, float w1, int i1, const AABB& box1,
                                        const AABB& bounds, ReflectionProbeUsage usage)
{
    float volume = Volume(bounds);
    if (!(volume >= kMinInfluence))
        volume = kMinInfluence;
    if (w1 > 0.0f)
    {
        if (i0 > i1)
            return w0 / volume;
        if (i1 > i0)
            return 1.0f - w1 / volume;
        if (Contains(box1, box0))
            return w0 / volume;
        if (Contains(box0, box1))
            return 1.0f - w1 / volume;
        return w0 / (w0 + w1);
    }
    if (usage == kReflectionProbesBlendProbesAndSkybox)
        return std::clamp(w0 / volume, 0.0f, 1.0f);
    return 1.0f;
}
