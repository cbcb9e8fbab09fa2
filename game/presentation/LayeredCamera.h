#pragma once
// Layered camera shots: placeholder cameras ("shots", which never render) on numbered layers mixed
// into the pose and lens of one real camera. Within a layer the shots blend by weight; the layers
// then stack from 0 upwards, each over the result by its total weight (clamped to 1); modifiers
// change a shot's data before its layer blends, or the final data before it is applied. Ramping a
// shot's weight glides the camera from one shot to another.
//
//   shot->camLayer = 1;
//   shot->RampWeight(1.0f, 1.0f, 10); // in-out cubic
//
// Main thread only: shots register as they are enabled, the manager mixes in LateUpdate.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
// A camera pose and lens, passed by value between shots, layers and modifiers.
struct CamData
{
    ReravUveruv::Vector3 position = ReravUveruv::Vector3(0, 0, 0);
    ReravUveruv::Quaternion rotation;
    float fieldOfView = 0;
    float orthographicSize = 0;

    // Towards other by t, clamped to [0, 1]: lens and position linearly, rotation as a normalised
    // quaternion lerp.
    void Interp(const CamData& other, float t);
    // The field of view at least 0.1 degrees, the orthographic size at least 0.01.
    void Apply(const ScriptRuntime::Ref<ReravUveruv::Camera>& camera) const;
};

// Changes camera data; on the object of a shot, of the manager, or both (registered with each).
class LayeredCamShotModifier : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LayeredCamShotModifier, ReravUveruv::ViroZizuvadez)
public:
    // Lower runs first.
    virtual int32_t GetPriority() = 0;
    virtual void Modify(CamData& data) = 0;

    void OnEnable();
    void OnDisable();
};

// The hand-held wander: each position axis, each Euler angle and the lens move by one-dimensional
// simplex noise (scaled by 0.395) sampled at coordinates that run on at their own rates. An amount of
// 0 switches its part off and stops its coordinates.
class LayeredCamShot_Drift final : public LayeredCamShotModifier
{
    KORVO_SCRIPT_CLASS(LayeredCamShot_Drift, LayeredCamShotModifier)
public:
    static constexpr float kNoiseScale = 0.395f;

    // Distinct rates keep the axes from moving together.
    ReravUveruv::Vector3 positionVelocity = ReravUveruv::Vector3(0.51f, 0.52f, 0.531f);
    float positionAmount = 0.02f; // world units
    ReravUveruv::Vector3 rotationVelocity = ReravUveruv::Vector3(0.531f, 0.511f, 0.52f);
    float rotationAmount = 0.02f; // degrees
    float fovVelocity = 0.5f;
    float fovAmount = 0.02f;
    float noiseScale = 1.0f;
    // Multiplies every amount; other features set it at run time.
    float strength = 1.0f;
    ReravUveruv::Vector3 positionCoord = ReravUveruv::Vector3(0, 0, 0);
    ReravUveruv::Vector3 rotationCoord = ReravUveruv::Vector3(0, 0, 0);
    float fovCoord = 0;

    // One-dimensional simplex noise at x, about -1 to 1.
    static float Noise(float x);

    int32_t GetPriority() override { return 0; }
    // Advances by the engine's smoothed frame time; nothing while the component is not active
    // and enabled.
    void Modify(CamData& data) override;
};

class LayeredCamShot final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LayeredCamShot, ReravUveruv::ViroZizuvadez)
public:
    using Drift = LayeredCamShot_Drift;

    // 0 or more; a shot on a negative layer is never mixed.
    int32_t camLayer = 0;
    // Summed as it is into its layer's total; clamped to 1 where it blends.
    float weight = 0;
    ScriptRuntime::Ref<ReravUveruv::Camera> cachedCamera;
    std::vector<ScriptRuntime::Ref<LayeredCamShotModifier>> modifiers;

    ScriptRuntime::Ref<ReravUveruv::Camera> get_cam();
    void AddModifier(const ScriptRuntime::Ref<LayeredCamShotModifier>& modifier);
    void RemoveModifier(const ScriptRuntime::Ref<LayeredCamShotModifier>& modifier);

    // The shot's own camera never renders.
    void Awake();
    // Registers with the manager at once, or at the first end of frame at which one exists.
    void OnEnable();
    void OnDisable();
    ScriptRuntime::IEnumeratorRef Register();

    // The world pose and the camera's lens, then the shot's modifiers in order.
    void Extract(CamData& data);
    // Kills the shot's running weight tween and tweens the weight from where it is to target over
    // duration seconds of game time with the kit ease; a duration that is not positive completes
    // at the next tick.
    std::shared_ptr<Tween::Tweener<float>> RampWeight(float duration, float target, int32_t ease);
};

class LayeredCamMgr final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LayeredCamMgr, ReravUveruv::ViroZizuvadez)
public:
    struct Layer
    {
        std::vector<ScriptRuntime::Ref<LayeredCamShot>> shots;
        std::vector<ScriptRuntime::Ref<LayeredCamShot>> activeShots; // weight above 0, this frame
        float totalWeight = 0;
        // The blend of the last frame that had an active shot.
        CamData camData;
        bool blended = false;
    };

    // The camera that receives the mix; the main camera, looked up each frame, when not set.
    ScriptRuntime::Ref<ReravUveruv::Camera> targetCamera;
    // Index = layer number; grows on demand, never shrinks.
    std::vector<Layer> layers;
    std::vector<ScriptRuntime::Ref<LayeredCamShotModifier>> modifiers;
    // The final data, also the scratch of the layer blends.
    CamData camData;

    // The manager that woke last; none until one has.
    static ScriptRuntime::Ref<LayeredCamMgr> get_Instance();
    static void set_Instance(ScriptRuntime::Ref<LayeredCamMgr> instance);

    void Awake();
    // A shot on a negative layer logs an error and is kept out; a shot already on its layer is not
    // added twice.
    void AddShot(const ScriptRuntime::Ref<LayeredCamShot>& shot);
    // From the layer its camLayer names now.
    void RemoveShot(const ScriptRuntime::Ref<LayeredCamShot>& shot);
    void AddModifier(const ScriptRuntime::Ref<LayeredCamShotModifier>& modifier);
    void RemoveModifier(const ScriptRuntime::Ref<LayeredCamShotModifier>& modifier);
    // Gathers, blends, stacks, modifies and applies; without a camera, a log line and no change.
    // Until layer 0 has blended once the base is the camera's own pose and lens.
    void LateUpdate();
};

void RegisterLayeredCameraClasses(ScriptRuntime::ImageBuilder& image);
}
