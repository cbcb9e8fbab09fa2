#pragma once
// The bloom effects. Bloom keeps the image's bright parts at a quarter of its size, blurs them over
// widening iterations, optionally adds ghosting or anamorphic lens flares, and composites them back
// by screen blend (added in HDR). BloomAndFlares is the older variant with its own passes;
// BloomOptimized is a small separable-blur bloom. Each copies its source when it cannot run.

#include "game/presentation/effects/PostEffects.h"

#include <cstdint>

namespace Game
{
// The bloom shaders' property names as script strings, made once per component.
struct BloomPropertyIds
{
    bool ready = false;
    ScriptRuntime::String colorBuffer, intensity, threshold, maskValue, offsets, tint, saturation, stretchWidth, flareColors[4],
        parameter, bloomTexture;
    const BloomPropertyIds& Get();
};

class Bloom final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(Bloom, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    using ShaderRef = ScriptRuntime::Ref<ReravUveruv::Shader>;

    enum class BloomQuality : int32_t
    {
        Cheap = 0,
        High = 1,
    };
    // HDR modes: automatic (a half-float source on an HDR camera), on, anything else off.
    static constexpr int32_t kHdrAuto = 0, kHdrOn = 1, kHdrOff = 2;
    // Screen blend modes, which are also the composite's passes.
    static constexpr int32_t kScreenBlend = 0, kAddBlend = 1;
    static constexpr int32_t kFlareGhosting = 0, kFlareAnamorphic = 1, kFlareBoth = 2;
    static constexpr int32_t kMinIterations = 1, kMaxIterations = 10;

    int32_t screenBlendMode = kAddBlend;
    int32_t hdr = kHdrAuto;
    bool doHdr = false;
    float blurSpread = 2.5f;
    BloomQuality quality = BloomQuality::High;
    float intensity = 0.5f;
    float threshold = 0.5f;
    ReravUveruv::Color thresholdColor = ReravUveruv::Color(1, 1, 1, 1);
    int32_t blurIterations = 2;
    int32_t flareBlurIterations = 2;
    float flareRotation = 0.0f;
    int32_t flareMode = kFlareAnamorphic;
    float stretchWidth = 2.5f;
    float flareIntensity = 0.0f;
    float flareThreshold = 0.3f;
    float flareSaturation = 0.75f;
    ReravUveruv::Color flareColorA = ReravUveruv::Color(0.4f, 0.4f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorB = ReravUveruv::Color(0.4f, 0.8f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorC = ReravUveruv::Color(0.8f, 0.4f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorD = ReravUveruv::Color(0.8f, 0.4f, 0.0f, 0.75f);
    ScriptRuntime::Ref<ReravUveruv::Texture> flareVignetteMask;

    // Looked up by name when not set.
    ShaderRef lensFlareShader, screenBlendShader, blurAndFlaresShader, brightPassShader;
    MaterialRef lensFlareMaterial, screenBlendMaterial, blurAndFlaresMaterial, brightPassMaterial;

    // The blur step of iteration i, in units of 1/512 of the texture.
    static float SpreadOf(float spread, int32_t i) { return spread * (1.0f + float(i) * 0.25f); }

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
    void BrightFilter(ReravUveruv::Color thresholdValue, Texture from, Texture to);
    void BrightFilter(float thresholdValue, Texture from, Texture to);
    void Vignette(Texture from, Texture to);
    void BlendFlares(Texture from, Texture to);
    void AddTo(float amount, Texture from, Texture to);

private:
    void Flares(Texture s, Texture q, float aspect, ReravUveruv::RenderTextureFormat format);
    BloomPropertyIds m_Ids;
};

// Deprecated: kept for the scenes that still carry it.
class BloomAndFlares final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(BloomAndFlares, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    using ShaderRef = ScriptRuntime::Ref<ReravUveruv::Shader>;

    int32_t screenBlendMode = Bloom::kAddBlend;
    int32_t hdr = Bloom::kHdrAuto;
    bool doHdr = false;
    float blurSpread = 1.5f;
    float maskValue = 0.5f;
    float intensity = 1.0f;
    float threshold = 0.5f;
    int32_t blurIterations = 2;
    bool flares = false;
    int32_t flareBlurIterations = 2;
    int32_t flareMode = Bloom::kFlareAnamorphic;
    float stretchWidth = 3.5f;
    float flareIntensity = 1.0f;
    float flareThreshold = 0.3f;
    ReravUveruv::Color flareColorA = ReravUveruv::Color(0.4f, 0.4f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorB = ReravUveruv::Color(0.4f, 0.8f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorC = ReravUveruv::Color(0.8f, 0.4f, 0.8f, 0.75f);
    ReravUveruv::Color flareColorD = ReravUveruv::Color(0.8f, 0.4f, 0.0f, 0.75f);
    ScriptRuntime::Ref<ReravUveruv::Texture> flareVignetteMask;

    ShaderRef lensFlareShader, vignetteShader, separableBlurShader, additiveShader, screenBlendShader,
        anamorphicFlaresShader, brightPassShader;
    MaterialRef lensFlareMaterial, vignetteMaterial, separableBlurMaterial, additiveMaterial, screenBlendMaterial,
        anamorphicFlaresMaterial, brightPassMaterial;

    // The blur step of iteration i, in units of 1/512 of the texture.
    static float SpreadOf(float spread, int32_t i) { return spread * (1.0f + float(i) * 0.5f); }

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
    void BrightFilter(float thresholdValue, float mask, Texture from, Texture to);
    void Vignette(float amount, Texture from, Texture to);
    void BlendFlares(Texture from, Texture to);
    void AddTo(float amount, Texture from, Texture to);

private:
    BloomPropertyIds m_Ids;
};

class BloomOptimized final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(BloomOptimized, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    static constexpr int32_t kLowResolution = 0, kHighResolution = 1;
    static constexpr int32_t kStandardBlur = 0, kAlternativeBlur = 1;
    // The shader's passes.
    static constexpr int32_t kCompositePass = 0, kPrefilterPass = 1, kVerticalPass = 2, kHorizontalPass = 3,
                             kAlternativeVerticalPass = 4, kAlternativeHorizontalPass = 5;

    float threshold = 0.25f;
    float intensity = 0.75f;
    float blurSize = 1.0f;
    int32_t resolution = kLowResolution;
    int32_t blurIterations = 1;
    int32_t blurType = kStandardBlur;
    ScriptRuntime::Ref<ReravUveruv::Shader> fastBloomShader;
    MaterialRef fastBloomMaterial;

    bool CheckResources() override;
    void OnDisable();
    void OnRenderImage(Texture source, Texture destination);

private:
    BloomPropertyIds m_Ids;
};

void RegisterBloomClasses(ScriptRuntime::ImageBuilder& image);
}
