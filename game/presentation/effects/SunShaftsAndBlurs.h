#pragma once
// SunShafts draws light shafts radiating from the sun's screen position: the sky's bright parts
// (found through the depth texture or against a render of the skybox) are blurred radially towards
// the sun at reduced size and blended over the image. Blur is a four-tap cone blur at a quarter
// of the size with one material shared by all its instances; BlurOptimized a separable blur at a
// chosen downsample. An effect that cannot run copies its source.

#include "game/presentation/effects/PostEffects.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstdint>

namespace Game
{
class SunShafts final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(SunShafts, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The shader's passes.
    static constexpr int32_t kScreenPass = 0, kRadialBlurPass = 1, kDepthMaskPass = 2, kSkyboxMaskPass = 3, kAddPass = 4;
    static constexpr int32_t kMinIterations = 1, kMaxIterations = 4;
    // The blur radius is in 768ths of the image.
    static constexpr float kRadiusUnit = 768.0f;

    // 1 works at half size, 2 at full size, any other at a quarter.
    int32_t resolution = 1;
    // Non-zero adds the shafts; zero screen-blends them.
    int32_t screenBlendMode = 0;
    ScriptRuntime::Ref<ReravUveruv::Transform> sunTransform;
    int32_t radialBlurIterations = 2;
    ReravUveruv::Color sunColor = ReravUveruv::Color(1, 1, 1, 1);
    ReravUveruv::Color sunThreshold = ReravUveruv::Color(0.87f, 0.74f, 0.65f, 1.0f);
    float sunShaftBlurRadius = 2.5f;
    float sunShaftIntensity = 1.15f;
    float maxRadius = 0.75f;
    bool useDepthTexture = true;
    ScriptRuntime::Ref<ReravUveruv::Shader> sunShaftsShader;
    MaterialRef sunShaftsMaterial;
    ScriptRuntime::Ref<ReravUveruv::Shader> simpleClearShader;
    MaterialRef simpleClearMaterial;

    static int32_t Divisor(int32_t resolution) { return resolution == 1 ? 2 : resolution == 2 ? 1 : 4; }
    // The radius of radial blur step `step` (1, 2, ...) after the first.
    static float StepRadius(float blurRadius, int32_t step) { return blurRadius * float(step * 6) / kRadiusUnit; }

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
};

class Blur final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Blur, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;

    int32_t iterations = 3;
    float blurSpread = 0.6f;
    ScriptRuntime::Ref<ReravUveruv::Shader> blurShader;

    // The tap offset in texels of cone iteration i.
    float TapOffset(int32_t iteration) const;

    // Shared by every instance; made from the first asking instance's shader.
    ScriptRuntime::Ref<ReravUveruv::Material> get_material();
    void Start();
    void OnDisable();
    void DownSample4x(Texture source, Texture destination);
    void FourTapCone(Texture source, Texture destination, int32_t iteration);
    void OnRenderImage(Texture source, Texture destination);
};

class BlurOptimized final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(BlurOptimized, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // Blur types: the standard passes and the alternative ones.
    static constexpr int32_t kStandardGauss = 0, kSgxGauss = 1;
    static constexpr int32_t kDownsamplePass = 0;
    static constexpr int32_t kMaxDownsample = 2;

    int32_t downsample = 1;
    float blurSize = 3.0f;
    int32_t blurIterations = 2;
    int32_t blurType = kStandardGauss;
    ScriptRuntime::Ref<ReravUveruv::Shader> blurShader;
    MaterialRef blurMaterial;

    bool CheckResources() override;
    void OnDisable();
    void OnRenderImage(Texture source, Texture destination);
};

void RegisterSunShaftsAndBlurClasses(ScriptRuntime::ImageBuilder& image);
}
