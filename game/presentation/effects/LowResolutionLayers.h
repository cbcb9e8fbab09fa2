#pragma once
// Layers of the scene drawn a second time at a fraction of the screen's size by a hidden camera and
// composited over the camera's image. OffScreenParticleCamera draws the particle layers small and
// upsamples them against the depth; DistortionImageEffect renders distortion sources into a small
// map that displaces the image; MultiResolutionRender draws a second camera small over the image.
// DistanceCollider enables a collider only near a point. An effect that cannot run copies its
// source; the hidden cameras stay disabled and never render on their own.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <cstdint>

namespace Game
{
class OffScreenParticleCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(OffScreenParticleCamera, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    struct DebugOptions
    {
        bool debugDrawBuffers = false;
    };

    int32_t downsampleLayers = 0;
    // The divisor of the low-resolution buffers; 0 (or less) draws the layers at full size.
    int32_t factor = 2;
    bool hiQualityUpsample = true;
    float depthThreshold = 0.005f;
    ReravUveruv::Color clearColor = ReravUveruv::Color(0, 0, 0, 0);
    ScriptRuntime::Ref<ReravUveruv::Shader> downsampleDepthFastShader;
    ScriptRuntime::Ref<ReravUveruv::Shader> compositeShader;
    ScriptRuntime::Ref<ReravUveruv::Material> compositeMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> downsampleMaterial;
    ScriptRuntime::Ref<ReravUveruv::Camera> particleCamera;
    ScriptRuntime::Ref<ReravUveruv::Camera> mainCamera;
    DebugOptions debugOptions;

    void Awake();
private:
    // The composite material whose quality keyword was last set, and how: the keyword is switched
    // only when either changes.
    ScriptRuntime::Ref<ReravUveruv::Material> m_KeyedMaterial;
    bool m_KeyedHighQuality = false;
public:
    // The depth of `source` at (width / factor) x (height / factor) in a pooled texture the caller
    // releases; the texel vector is (1 / width, 1 / width).
    static Texture DownsampleDepth(int32_t width, int32_t height, Texture source,
                                   ScriptRuntime::Ref<ReravUveruv::Material> material, int32_t factor);
    void OnRenderImage(Texture source, Texture destination);
    void OnDisable();

private:
    void RenderLowResolution(Texture source, Texture destination);
};

class DistortionImageEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DistortionImageEffect, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    struct DebugOptions
    {
        bool debugDrawBuffers = false;
    };
    // The map's value where no distortion source drew.
    static constexpr float kNeutral[4] = {0.5f, 0.5f, 1.0f, 0.0f};

    int32_t distortionLayers = 0;
    int32_t factor = 2;
    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Camera> distortionCamera;
    ScriptRuntime::Ref<ReravUveruv::Camera> mainCamera;
    float distortionScale = 0.01f;
    DebugOptions debugOptions;

    void Start();
    void EnforceCamera();
    void OnRenderImage(Texture source, Texture destination);
    void OnDisable();
};

class MultiResolutionRender final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MultiResolutionRender, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;

    int32_t factor = 4;
    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Camera> secondCamera;
    ScriptRuntime::Ref<ReravUveruv::Material> material;

    void OnRenderImage(Texture source, Texture destination);
    void OnDisable();
};

class DistanceCollider final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DistanceCollider, ReravUveruv::ViroZizuvadez)
public:
    float enableDistance = 0;
    ScriptRuntime::Ref<ReravUveruv::Collider> collider;
    ReravUveruv::Vector3 referencePoint;

    void Start();
    void Update();
};

void RegisterLowResolutionLayerClasses(ScriptRuntime::ImageBuilder& image);
}
