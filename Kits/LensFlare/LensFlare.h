#pragma once
// The lens-flare kit. A ProFlare marks a bright point of the scene; a ProFlareBatch, on an object
// under a flare camera, draws the flares it gathered as one mesh of textured additive quads, one
// quad where each flare shows through the batch's game camera, with the kit's own material.
// ForceRefresh gathers the batch's flares again (after the flare camera or the scene changed);
// each frame's LateUpdate only moves the quads. The batch keeps a recording of its rebuilds and of
// its last frame's quads for tests. Written against the script API only; main thread only.
//
//   batch->gameCamera = worldCamera;
//   flare->brightness = 40; // of 100
//   batch->ForceRefresh();

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Mesh.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <vector>

namespace LensFlare
{
inline constexpr char kShader[] = "Hidden/LensFlare/Additive";
inline constexpr char kMeshName[] = "ProFlareBatch mesh";

class ProFlare final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ProFlare, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kFullBrightness = 100.0f;

    // 0 to 100: the share of the tint the quad adds; other values are clamped when drawn.
    float brightness = kFullBrightness;
    // Half the quad's side, in the flare camera's units at one unit before its near plane.
    float size = 0.1f;
    ReravUveruv::Color tint = ReravUveruv::Color(1, 1, 1, 1);

    void OnEnable();
    void OnDisable();
    // The enabled flares, in the order they were enabled.
    static std::vector<ScriptRuntime::Ref<ProFlare>> Enabled();
};

class ProFlareBatch final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ProFlareBatch, ReravUveruv::ViroZizuvadez)
public:
    // The camera whose view places the flares; the main camera when not set.
    ScriptRuntime::Ref<ReravUveruv::Camera> gameCamera;
    // The flare camera: the first camera on this object or above it, found at wake-up.
    ScriptRuntime::Ref<ReravUveruv::Camera> flareCamera;
    ScriptRuntime::Ref<ReravUveruv::Texture> flareTexture;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Mesh> mesh;
    std::vector<ScriptRuntime::Ref<ProFlare>> flares;

    // What the recording keeps of one drawn quad.
    struct Quad
    {
        int32_t flareId = 0;
        float brightness = 0;
        ReravUveruv::Vector3 viewport; // where the flare shows through the game camera
    };
    int32_t refreshCount = 0;
    std::vector<int32_t> lastRefreshFlares; // instance ids, in batch order
    std::vector<Quad> lastQuads;

    void Awake();
    void OnDestroy();
    // Gathers every enabled flare again and rebuilds the mesh's quads for them.
    void ForceRefresh();
    // Moves the quads to where the flares show now; a flare behind the game camera, destroyed or
    // disabled since the rebuild draws nothing.
    void LateUpdate();
};

void RegisterLensFlareClasses(ScriptRuntime::ImageBuilder& image);
}
