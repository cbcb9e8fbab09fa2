#pragma once
// TemporalAA: the camera image antialiased over frames. Before each render the projection moves by
// a sub-pixel step of an 8-step Halton sequence; after it, the new image is blended with the last
// result reprojected from the previous frame, and the blend becomes the next history. The two
// history textures are the screen's size, written alternately, and live while the effect is on.
// Without a shader the image is copied, the jitter still applied and removed.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <cstdint>

namespace Game
{
class TemporalAA final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TemporalAA, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    static constexpr int32_t kJitterSteps = 8;

    ScriptRuntime::Ref<ReravUveruv::Shader> shader;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    bool historyValid = false;
    // True: history A is written this frame.
    bool pingPong = true;
    Texture historyA;
    Texture historyB;
    ReravUveruv::Matrix4x4 previousViewProjection;
    int32_t frameIndex = 0;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    // x the history's weight; z and w go to the shader as their reciprocals; y is unused.
    ReravUveruv::Vector4 blendParameters = ReravUveruv::Vector4(0.8f, 0, 24, 32);

    void OnEnable();
    void OnDisable();
    void OnPreRender();
    void OnRenderImage(Texture source, Texture destination);
    // The unjittered GPU projection (for the screen) times the world-to-camera matrix.
    ReravUveruv::Matrix4x4 getViewProjMatrix();
    // The radical inverse of index in base; 0 for index 0.
    static float Halton(int32_t index, int32_t base);
    // The jitter of a sequence position (1 to 8) in pixels: Halton bases 2 and 3, less one half.
    static ReravUveruv::Vector2 JitterPixels(int32_t position);
};

void RegisterTemporalAAClasses(ScriptRuntime::ImageBuilder& image);
}
