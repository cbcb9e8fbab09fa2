#pragma once
// The antialiasing and lens effects of the image-effect family. Antialiasing runs one of seven
// shader modes; Fisheye bends the image like a wide lens; ScreenOverlay blends a texture over it
// by a blend mode; VignetteAndChromaticAberration darkens and optionally blurs the edges and
// shifts the colours towards them. Each copies its source when it cannot run.

#include "game/presentation/effects/PostEffects.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Texture.h"

#include <array>
#include <cstdint>

namespace Game
{
class Antialiasing final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(Antialiasing, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    using ShaderRef = ScriptRuntime::Ref<ReravUveruv::Shader>;
    static constexpr int32_t kModeCount = 7;
    // The order in which the modes are tried.
    static constexpr std::array<int32_t, kModeCount> kTryOrder = {1, 3, 2, 0, 5, 6, 4};

    int32_t mode = 1;
    bool showGeneratedNormals = false; // mode 4 draws with pass 1 when set
    float offsetScale = 0.2f;          // mode 4's two values
    float blurRadius = 18.0f;
    float edgeThresholdMin = 0.05f;    // mode 1's three values
    float edgeThreshold = 0.2f;
    float edgeSharpness = 4.0f;
    bool dlaaSharp = false;            // mode 6's second pass is 2 when set, else 1
    ShaderRef mode5Shader;
    MaterialRef mode5Material;
    ShaderRef mode6Shader;
    MaterialRef mode6Material;
    ShaderRef mode4Shader;
    MaterialRef mode4Material;
    ShaderRef mode2Shader;
    MaterialRef mode2Material;
    ShaderRef mode3Shader;
    MaterialRef mode3Material;
    ShaderRef mode0Shader;
    MaterialRef mode0Material;
    ShaderRef mode1Shader;
    MaterialRef mode1Material;

    // Only an unsupported mode-5 shader switches the effect off.
    bool CheckResources() override;
    // None for a mode outside 0..6.
    MaterialRef CurrentAAMaterial();
    void OnRenderImage(Texture source, Texture destination);

private:
    MaterialRef& MaterialOf(int32_t mode);
};

class Fisheye final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(Fisheye, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The bend per unit of strength (80 / 512).
    static constexpr float kBend = 0.15625f;

    float strengthX = 0.05f;
    float strengthY = 0.05f;
    ScriptRuntime::Ref<ReravUveruv::Shader> fishEyeShader;
    MaterialRef fisheyeMaterial;

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
};

class ScreenOverlay final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(ScreenOverlay, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The blend modes, each the pass that draws it.
    static constexpr int32_t kAdditive = 0, kScreenBlend = 1, kMultiply = 2, kOverlay = 3, kAlphaBlend = 4;

    int32_t blendMode = kOverlay;
    float intensity = 1.0f;
    ScriptRuntime::Ref<ReravUveruv::Texture> texture;
    ScriptRuntime::Ref<ReravUveruv::Shader> overlayShader;
    MaterialRef overlayMaterial;

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
};

class VignetteAndChromaticAberration final : public PostEffectsBase
{
    KORVO_SCRIPT_CLASS(VignetteAndChromaticAberration, PostEffectsBase)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The aberration's modes: 1 the advanced one, any other the simple one.
    static constexpr int32_t kSimple = 0, kAdvanced = 1;
    static constexpr int32_t kSimplePass = 1, kAdvancedPass = 2;
    // The blur spread is in 512ths of the image.
    static constexpr float kSpreadUnit = 512.0f;

    int32_t mode = kSimple;
    float intensity = 0.375f;
    float chromaticAberration = 0.2f;
    float axialAberration = 0.5f;
    float blur = 0.0f;
    float blurSpread = 0.75f;
    float luminanceDependency = 0.25f;
    float blurDistance = 2.5f;
    ScriptRuntime::Ref<ReravUveruv::Shader> vignetteShader;
    MaterialRef vignetteMaterial;
    ScriptRuntime::Ref<ReravUveruv::Shader> separableBlurShader;
    MaterialRef separableBlurMaterial;
    ScriptRuntime::Ref<ReravUveruv::Shader> chromAberrationShader;
    MaterialRef chromAberrationMaterial;

    bool CheckResources() override;
    void OnRenderImage(Texture source, Texture destination);
};

void RegisterLensEffectClasses(ScriptRuntime::ImageBuilder& image);
}
