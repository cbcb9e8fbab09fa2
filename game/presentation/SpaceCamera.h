#pragma once
// The space scene's main camera controller: the one place that switches the camera between its
// normal and its warp look, stops it rendering while the user interface covers the world (the
// frozen frame of PauseCamera shows instead), and where other features find the camera and its
// screen overlay. It must be placed in the scene on the camera's object (never made on request)
// and belongs to that scene.
//
// flareCamera, the fog, the off-screen particles and the camera are required: a switch that meets
// one missing stops there with the script runtime's null-reference error, the steps before it kept.
// Only the flare batch may be absent.

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/presentation/effects/LowResolutionLayers.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
class PauseCamera;

class SpaceCamera final : public SingletonViroZizuvadez<SpaceCamera, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SpaceCamera, ReravUveruv::ViroZizuvadez)
public:
    // The name its letterbox coroutine runs under.
    static constexpr const char* kLetterboxCoroutine = Protocol::Presentation::MainCamera::kLetterboxCoroutine;

    // The second camera whose children hold the lens-flare batch; switched with the main camera.
    ScriptRuntime::Ref<ReravUveruv::Behaviour> flareCamera;
    ScriptRuntime::Ref<LensFlare::ProFlareBatch> flareBatch;
    ReravUveruv::LayerMask warpCullingMask;
    ReravUveruv::LayerMask normalCullingMask;
    ScriptRuntime::Ref<PauseCamera> pauseCamera;
    ScriptRuntime::Ref<AlphaSortedGlobalFog> fogEffect;
    ScriptRuntime::Ref<OffScreenParticleCamera> offScreenParticles;
    ScriptRuntime::Ref<ReravUveruv::Camera> cachedCamera;

    bool IsDontDestroyOnLoad() override { return false; }
    void Awake() override;
    // Subscribes to the covered state, leaves warp, sets the depth mode by the asset variant,
    // rebuilds the pause child, uncovers and refreshes the flares.
    void Start();
    void OnDestroy() override;

    // The camera on this object, looked up again once the cached one is destroyed.
    ScriptRuntime::Ref<ReravUveruv::Camera> get_cam();
    // The camera and the flare camera render only while the world is not covered.
    void UICoversWorld(bool covered);
    // Warp switches off the flares, the fog and the off-screen particles and takes the warp mask;
    // leaving it takes the fog and the particles from the quality level in force. The clear flags
    // change only at asset variant 0.
    void SetWarp(bool warp);
    void SetOverlayIntensity(float value);
    ScriptRuntime::Ref<ScreenOverlay> get_screenOverlay() const { return m_ScreenOverlay; }
    void set_screenOverlay(ScriptRuntime::Ref<ScreenOverlay> value) { m_ScreenOverlay = value; }

    // No effect; the cinematic bars call it with 0 as they leave.
    void LetterboxCamera(float size);
    // Waits the delay, then calls LetterboxCamera(size) on the instance. The caller starts it on its
    // own object.
    static ScriptRuntime::IEnumeratorRef LetterboxCameraWithDelay(float size, float delay);

private:
    ScriptRuntime::Ref<ScreenOverlay> m_ScreenOverlay;
};

void RegisterSpaceCameraClasses(ScriptRuntime::ImageBuilder& image);
}
