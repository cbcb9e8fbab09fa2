#include "Runtime/Camera/ReflectionProbe.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/ProbeRendererHooks.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>

KORVO_IMPLEMENT_CLASS(ReflectionProbe, false)
KORVO_IMPLEMENT_SERIALIZE(ReflectionProbe)

namespace
{
int CurrentFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

const Transform* TransformOfProbe(const ReflectionProbe& probe)
{
    const Korvo::GameObject* go = probe.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

bool HDRRenderTexturesSupported()
{
    if (!IsGfxDevice())
        return false;
    const RenderTextureFormat format = GetGfxDevice().GetDefaultHDRRTFormat();
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}
} // namespace

ReflectionProbe::ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    Reset();
}

ReflectionProbe::~ReflectionProbe() { DestroyRealtimeTexture(); }

void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = kTypeCube;
    m_Mode = kModeBaked;
    m_RefreshMode = kRefreshOnAwake;
    m_TimeSlicingMode = kTimeSlicingAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_CustomBakedTexture = PPtr<Texture>();
    m_BakedTexture = PPtr<Texture>();
    m_RenderID = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    m_Resolution = std::max(m_Resolution, 2);
    m_UpdateFrequency = std::max(m_UpdateFrequency, 0);
    if (!(m_NearClip > 0.01f))
        m_NearClip = 0.01f;
    if (!(m_ShadowDistance > 0.0f))
        m_ShadowDistance = 0.0f;
    if (!(m_FarClip > m_NearClip + 0.00001f))
        m_FarClip = m_NearClip + 0.00001f;
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
    if (m_BlendDistance < 0.0f)
        m_BlendDistance = 0.0f;
}

void ReflectionProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_RefreshMode != kRefreshViaScripting)
        SetProbeDirty();
    if (m_Mode == kModeRealtime && m_HDR && !HDRRenderTexturesSupported())
    {
        WarningStringObjectID("HDR Render Texture not supported, disabling HDR on reflection probe.", GetInstanceID());
        m_HDR = false;
    }
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->AddProbe(this);
    SetProbeDirty();
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->RemoveProbe(PPtr<ReflectionProbe>(this));
    m_LookupIndex = -1;
    ClearRenderTextures();
}

void ReflectionProbe::SetMode(int mode)
{
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    SetProbeDirty();
}

void ReflectionProbe::SetRefreshMode(int mode)
{
    if (mode == m_RefreshMode)
        return;
    m_RefreshMode = mode;
    SetProbeDirty();
}

void ReflectionProbe::SetProbeDirty()
{
    m_Dirty = true;
    if (m_Mode != kModeRealtime)
        return;
    if (ReflectionProbes* manager = GetReflectionProbesPtr(); manager != nullptr && manager->IsRegistered(this))
        manager->Schedule(ReflectionProbeJob::kFullUpdate, this, 63);
}

int ReflectionProbe::ScheduleRender(int timeSlicingMode, PPtr<RenderTexture> targetTexture, bool force)
{
    if (m_RenderInProgress && !force)
        return m_RenderID;
    m_RenderInProgress = false;
    // A forced restart gives the renderer of the abandoned update back to the pool.
    if (m_AssignedRenderer != nullptr)
        m_AssignedRenderer->m_Free = true;
    m_AssignedRenderer = nullptr;
    m_TargetTexture = targetTexture;
    if (timeSlicingMode == kTimeSlicingNone)
        SetProbeDirty();
    else
    {
        if (ReflectionProbes* manager = GetReflectionProbesPtr())
        {
            if (timeSlicingMode == kTimeSlicingIndividualFaces)
                for (int face = 0; face < 6; ++face)
                    manager->Schedule(ReflectionProbeJob::kRenderFaces, this, 1 << face);
            else
                manager->Schedule(ReflectionProbeJob::kRenderFaces, this, 63);
            manager->Schedule(ReflectionProbeJob::kBlurFaces, this, 63);
            manager->Schedule(ReflectionProbeJob::kFinish, this, 63);
        }
        m_RenderInProgress = true;
    }
    m_RenderID = CurrentFrameCount();
    return m_RenderID;
}

void ReflectionProbe::UseRendererResult(ProbeRenderer* renderer)
{
    Texture* result = renderer != nullptr ? static_cast<Texture*>(renderer->m_RenderTarget) : nullptr;
    const auto blend = GetProbeRendererHooks().cubemapBlend;
    // Either branch ends the update, so the next request starts a new one.
    m_RenderInProgress = false;
    m_LastPresentedFrame = CurrentFrameCount();
    if (RenderTexture* target = m_TargetTexture.Resolve())
    {
        if (blend != nullptr && result != nullptr)
            blend(result, result, 1.0f, target);
        DestroyRealtimeTexture();
        m_RealtimeResultValid = false;
        return;
    }
    if (m_RealtimeTexture == nullptr)
        m_RealtimeTexture = ReflectionProbes::AllocateRenderTexture(*this, ReflectionProbes::IsSmoothnessSupported());
    if (blend != nullptr && result != nullptr)
        blend(result, result, 1.0f, m_RealtimeTexture);
    m_RealtimeResultValid = true;
}

void ReflectionProbe::DestroyRealtimeTexture()
{
    if (m_RealtimeTexture == nullptr)
        return;
    DestroySingleObject(m_RealtimeTexture);
    m_RealtimeTexture = nullptr;
}

void ReflectionProbe::ClearRenderTextures()
{
    DestroyRealtimeTexture();
    m_AssignedRenderer = nullptr;
    m_RealtimeResultValid = false;
    if (m_LookupIndex >= 0)
        if (ReflectionProbes* manager = GetReflectionProbesPtr())
            manager->ForceProbeToUseTexture(*this, GetTexture());
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kModeCustom:
        return m_CustomBakedTexture.Resolve();
    case kModeRealtime:
        if (m_RealtimeTexture != nullptr && m_RealtimeResultValid)
            return m_RealtimeTexture;
        return builtintex::GetBlackCube();
    case kModeBaked:
        return m_BakedTexture.Resolve();
    default:
        ErrorStringObjectID(Format("Unknown probe mode: %d", m_Mode), GetInstanceID());
        return nullptr;
    }
}

bool ReflectionProbe::CheckCubemapMissing()
{
    if (GetTexture() != nullptr)
    {
        m_MissingCubemapWarned = false;
        return false;
    }
    if (!m_MissingCubemapWarned)
        WarningStringObjectID("Reflection probe has no cubemap: the renderers around it do not sample it.",
                              GetInstanceID());
    m_MissingCubemapWarned = true;
    return true;
}

Vector4f ReflectionProbe::CalculateHDRDecodeValues() const
{
    return GetTextureDecodeValues(GetTexture(), m_IntensityMultiplier);
}

Vector3f ReflectionProbe::GetGlobalCenter() const
{
    const Transform* transform = TransformOfProbe(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetGlobalExtents() const
{
    return Vector3f(std::fabs(m_BoxSize.x * 0.5f), std::fabs(m_BoxSize.y * 0.5f), std::fabs(m_BoxSize.z * 0.5f));
}

Vector4f GetTextureDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return ::GetTextureDecodeValues(TextureUsageMode(0), TextureColorSpace(0));
    const TextureColorSpace space =
        GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : TextureColorSpace(0);
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), space, intensity);
}

float ReflectionProbeIntensityToGamma(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    if (v <= 0.0031308f)
        return v * 12.92f;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 1.0f / 2.2f);
}
