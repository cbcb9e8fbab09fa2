#pragma once
// The space camera as a scene places it: the camera with its fog, off-screen particles and screen
// overlay (switched off), a flare camera whose child holds the lens-flare batch, and the
// SpaceCamera component last, so that its Awake finds the effects. Its Start runs with the next
// frame.

#include "game/presentation/SpaceCamera.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Kits/LensFlare/LensFlare.h"

namespace GameUITests
{
struct SpaceCameraRig
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> object;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<Game::AlphaSortedGlobalFog> fog;
    ScriptRuntime::Ref<Game::OffScreenParticleCamera> particles;
    ScriptRuntime::Ref<Game::ScreenOverlay> overlay;
    ScriptRuntime::Ref<ReravUveruv::Camera> flareCamera;
    ScriptRuntime::Ref<LensFlare::ProFlareBatch> batch;
    ScriptRuntime::Ref<Game::SpaceCamera> spaceCamera;

    struct Options
    {
        const char* name = "SpaceCamera";
        bool flareBatch = true;
    };
    static SpaceCameraRig Make() { return Make(Options{}); }
    static SpaceCameraRig Make(const Options& options)
    {
        using ReravUveruv::GameObject;
        using ScriptRuntime::String;
        SpaceCameraRig rig;
        rig.object = GameObject::New(String(options.name));
        rig.camera = rig.object->AddComponent<ReravUveruv::Camera>();
        rig.fog = rig.object->AddComponent<Game::AlphaSortedGlobalFog>();
        rig.particles = rig.object->AddComponent<Game::OffScreenParticleCamera>();
        rig.overlay = rig.object->AddComponent<Game::ScreenOverlay>();
        rig.overlay->set_enabled(false);
        const ScriptRuntime::Ref<GameObject> flares = GameObject::New(String("FlareCamera"));
        rig.flareCamera = flares->AddComponent<ReravUveruv::Camera>();
        if (options.flareBatch)
        {
            const ScriptRuntime::Ref<GameObject> batch = GameObject::New(String("FlareBatch"));
            batch->get_transform()->SetParent(flares->get_transform(), false);
            rig.batch = batch->AddComponent<LensFlare::ProFlareBatch>();
        }
        rig.spaceCamera = rig.object->AddComponent<Game::SpaceCamera>();
        rig.spaceCamera->flareCamera = rig.flareCamera;
        return rig;
    }
};
}
