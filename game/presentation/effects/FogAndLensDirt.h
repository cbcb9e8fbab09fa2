#pragma once
// The space scene's fog and lens dirt. AlphaSortedGlobalFog renders chosen layers into a mask at an
// eighth of the screen and draws distance fog over the image from view rays through the frustum's
// corners. LensDirtiness blurs the image's bright parts at reduced size and adds them back through
// a dirt texture. StencilCapture keeps the first source either received in a frame, so the lens
// dirt's bright pass tests against the camera's own depth and stencil. An effect that cannot run
// (no shader or material) copies its source.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <cstdint>

namespace Game
{
class AlphaSortedGlobalFog final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AlphaSortedGlobalFog, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The mask's size is the screen's over this.
    static constexpr int32_t kMaskDivisor = 8;

    ReravUveruv::Color maskColor = ReravUveruv::Color(0, 0, 0, 0);
    int32_t maskLayers = 0;
    ScriptRuntime::Ref<ReravUveruv::Camera> fogCamera;
    ScriptRuntime::Ref<ReravUveruv::Camera> mainCamera;
    float nearClip = 0.5f;
    float farClip = 50.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.333333f;
    float fogDistance = 200.0f;
    float fogStrength = 1.0f;
    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Material> material;

    // The nebula's fog settings, written through to the scene's fog, which they switch on.
    float startDistance = 0;
    float density = 0;
    ReravUveruv::Color fogColor = ReravUveruv::Color(0, 0, 0, 1);
    void set_startDistance(float value);
    void set_density(float value);
    void set_fogColor(ReravUveruv::Color value);

    void Awake();
    void OnRenderImage(Texture source, Texture destination);
    void DrawFog(Texture source, Texture destination, Texture mask);
};

class LensDirtiness final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LensDirtiness, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    // The shader's passes.
    static constexpr int32_t kBrightPass = 0, kDownsamplePass = 1, kCompositePass = 2, kBlurPass = 3;

    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    int32_t width = 1280;
    int32_t height = 720;
    bool keyword = true;
    ScriptRuntime::Ref<ReravUveruv::Texture> dirtTexture;
    int32_t iterations = 4;
    int32_t downsample = 4;
    float gain = 1.0f;
    float threshold = 1.0f;
    float spread = 5.0f;
    // The composite's strength and the second bright-pass value; the battle shake punches these
    // two and the threshold by name, sharing the first two names with the vignette's.
    float intensity = 1.0f;
    float chromaticAberration = 1.0f;
    ReravUveruv::Color tint = ReravUveruv::Color(1, 1, 1, 1);

    // The blur step in texels of iteration i (1 to iterations): one wider on the last.
    static float BlurTexels(int32_t i, int32_t iterations, float spread)
    {
        return spread + float(iterations > 0 ? i / iterations : 0);
    }

    void OnEnable();
    void SetKeyword();
    void OnRenderImage(Texture source, Texture destination);
};

class StencilCapture final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StencilCapture, ReravUveruv::ViroZizuvadez)
public:
    static ScriptRuntime::Ref<ReravUveruv::RenderTexture> get_originalSource();
    // Kept only while none (or a destroyed one) is kept: the first writer of a frame wins.
    static void set_originalSource(ScriptRuntime::Ref<ReravUveruv::RenderTexture> source);
    void OnPostRender();
};

void RegisterFogAndLensDirtClasses(ScriptRuntime::ImageBuilder& image);
}
