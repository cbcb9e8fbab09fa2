// The real drawing of the probe renderer: a realtime reflection probe's faces through the hidden
// probe camera, its convolution and blend on the GPU; and the per-renderer probe look-ups of the
// render loops.

#include "Runtime/Camera/ProbeRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapGPUUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
ColorRGBAf QuantizedOpaque(const ColorRGBAf& color)
{
    const auto q = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return ColorRGBAf(q(color.r), q(color.g), q(color.b), 1.0f);
}

// The sun stays unpublished while a probe renders.
struct DisableSunScope
{
    DisableSunScope() { ++Skybox::m_DisableSun; }
    ~DisableSunScope() { --Skybox::m_DisableSun; }
};

// The probe's shadow distance for the render; the quality level's own comes back at the end.
struct ShadowDistanceScope
{
    QualitySettings* quality = GetQualitySettingsPtr();
    float saved = 0.0f;
    explicit ShadowDistanceScope(float distance)
    {
        if (quality == nullptr)
            return;
        saved = quality->GetShadowDistanceForRendering();
        quality->SetShadowDistanceTemporarily(distance);
    }
    ~ShadowDistanceScope()
    {
        if (quality != nullptr)
            quality->SetShadowDistanceTemporarily(saved);
    }
};

void ApplyProbeCameraSettings(Camera& camera, const ReflectionProbe& probe, bool useOcclusionCulling)
{
    camera.SetNear(probe.m_NearClip);
    camera.SetFar(probe.m_FarClip);
    camera.SetClearFlags(probe.m_ClearFlags);
    camera.SetBackgroundColor(QuantizedOpaque(probe.m_BackGroundColor));
    camera.SetCullingMask(probe.m_CullingMask.m_Bits);
    camera.SetOcclusionCulling(useOcclusionCulling);
}

Transform* TransformOf(Camera& camera) { return camera.GetGameObject().QueryComponent<Transform>(); }

void HookRender(ProbeRenderer& renderer, ReflectionProbe* probe, int faceMask, bool useOcclusionCulling)
{
    if (probe == nullptr || probe->GetType() == 0)
        ProbeRendererRenderCube(probe, renderer.m_RenderTarget, faceMask, useOcclusionCulling);
    else if (probe->GetType() == 1)
        ProbeRendererRenderQuad(probe, renderer.m_RenderTarget, useOcclusionCulling);
}

void HookConvolve(ProbeRenderer& renderer, bool firstFlag, int faceMask, unsigned firstMip, unsigned lastMip,
                  bool lastFlag)
{
    if (renderer.m_RenderTarget != nullptr && renderer.m_RenderTarget->HasMipMap())
        CubemapGPUConvolution(renderer.m_RenderTarget, renderer.m_ConvolutionTarget, firstFlag, faceMask, firstMip,
                              lastMip, lastFlag);
}

void HookBlend(Texture* first, Texture* second, float blend, RenderTexture* target)
{
    CubemapGPUBlend(first, second, blend, target);
}
} // namespace

void InstallProbeRendererHooks()
{
    ProbeRendererHooks& hooks = GetProbeRendererHooks();
    hooks.render = &HookRender;
    hooks.convolve = &HookConvolve;
    hooks.cubemapBlend = &HookBlend;
}

void PostProcessCullResultsForSkyboxProbes(const SceneNode*, const AABB*, IndexList& list, void*) { list.size = 0; }

void ProbeRendererRenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling)
{
    ReflectionProbes* manager = GetReflectionProbesPtr();
    Camera* camera = manager != nullptr ? manager->GetCamera() : nullptr;
    if (camera == nullptr || target == nullptr)
        return;
    target->DiscardContents(faceMask == 63, true);
    Transform* cameraTransform = TransformOf(*camera);
    cameraTransform->SetRotation(Quaternionf::identity());
    camera->SetOrthographic(false);

    DisableSunScope sun;
    if (probe != nullptr)
    {
        cameraTransform->SetPosition(probe->GetGameObject().QueryComponent<Transform>()->GetPosition());
        camera->TransformChanged();
        ShadowDistanceScope shadows(probe->m_ShadowDistance);
        ApplyProbeCameraSettings(*camera, *probe, useOcclusionCulling);
        camera->SetAspect(1.0f);
        camera->StandaloneRenderToCubemap(target, faceMask);
    }
    else
    {
        cameraTransform->SetPosition(Vector3f(0, 0, 0));
        camera->TransformChanged();
        camera->SetClearFlags(Camera::kSkybox);
        camera->SetAspect(1.0f);
        camera->StandaloneRenderToCubemap(target, faceMask, &PostProcessCullResultsForSkyboxProbes);
    }
}

void ProbeRendererRenderQuad(ReflectionProbe* probe, RenderTexture* target, bool useOcclusionCulling)
{
    ReflectionProbes* manager = GetReflectionProbesPtr();
    Camera* camera = manager != nullptr ? manager->GetCamera() : nullptr;
    if (camera == nullptr || probe == nullptr)
        return;
    const Transform& probeTransform = *probe->GetGameObject().QueryComponent<Transform>();
    const Quaternionf rotation = probeTransform.GetRotation();
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0, 1, 0));
    const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
    const Vector3f position = probeTransform.GetPosition();
    const Vector3f scale = probeTransform.GetWorldScaleLossy();

    Transform* cameraTransform = TransformOf(*camera);
    cameraTransform->SetPosition(position + forward * probe->m_NearClip);
    Quaternionf look = Quaternionf::identity();
    LookRotationToQuaternion(-forward, -up, &look);
    cameraTransform->SetRotation(look);
    camera->TransformChanged();

    ShadowDistanceScope shadows(probe->m_ShadowDistance);
    ApplyProbeCameraSettings(*camera, *probe, useOcclusionCulling);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetOrthographic(true);
    const float size = std::max(0.01f, scale.y);
    camera->SetOrthographicSize(size);
    camera->SetAspect(std::max(0.01f, scale.x / size));
    camera->SetTargetTexture(target);
    camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
}

// [SECTION] Renderer probe utilities

void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient, bool useProbes,
                                        SphericalHarmonicsL2& out)
{
    if (useProbes && GetLightProbeCoefficients(node.renderer, node.transformInfo.worldAABB, out))
        return;
    out = ambient;
}

const ReflectionSample& GetDefaultReflectionSample()
{
    static const ReflectionSample s_None;
    const ReflectionProbes* probes = GetReflectionProbesPtr();
    return probes != nullptr ? probes->GetDefaultSample() : s_None;
}

void GetReflectionSample(const BaseRenderer* renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample* out)
{
    const int usage = renderer != nullptr ? renderer->GetReflectionProbeUsage() : 0;
    const ReflectionProbes* manager = GetReflectionProbesPtr();
    if (usage >= 1 && manager != nullptr)
        manager->GetSample(worldBounds, renderer->GetProbeAnchor(), ReflectionProbeUsage(usage), *out);
    else
        *out = defaultSample;
}
