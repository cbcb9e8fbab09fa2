#pragma once
// The projectile effects a ship model fires: the pooled base with its source, target, timings,
// effect prefabs and the begin-hit, end-hit and finished handlers, and the ray that extends to the
// target, holds and retracts while it drives material parameters over its whole life.

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Projectile : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Projectile, ReravUveruv::ViroZizuvadez)
public:
    // A chain of callbacks without arguments, called in the order they were added.
    using EventHandler = ScriptRuntime::Delegate<void()>;

    ScriptRuntime::Ref<ReravUveruv::Transform> source;
    ScriptRuntime::Ref<ReravUveruv::Transform> target; // the model's destination
    float travelTime = 0;
    float holdTime = 0;
    // Units per second, for projectiles that fly by speed.
    float speed = 0;
    // Seconds between the muzzle flash and the launch.
    float launchDelay = 0;
    // The four pooled effect prefabs, each optional.
    ScriptRuntime::Ref<ReravUveruv::GameObject> muzzleFlash;
    ScriptRuntime::Ref<ReravUveruv::GameObject> impactFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> offlineFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> critHit;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> fireSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> impactSound;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> critSound;
    EventHandler OnBeginHit;
    EventHandler OnEndHit;
    EventHandler OnFinished;

    virtual void OnFireStart() {}
    virtual void OnCameraCut() {}
    // count more ready pooled instances of this projectile's object and of each effect prefab set.
    void ReserveEffects(int32_t count, const ScriptRuntime::String& group);
};

// One material float of the ray driven by a curve over the ray's life (0 to 1).
struct MatAnim
{
    ScriptRuntime::String property;
    ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve = ReravUveruv::AnimationCurve::Linear(0, 0, 1, 1);
};

class Zapter final : public Projectile
{
    KORVO_SCRIPT_CLASS(Zapter, Projectile)
public:
    static constexpr int32_t kExtending = 0;
    static constexpr int32_t kHolding = 1;
    static constexpr int32_t kRetracting = 2;

    ScriptRuntime::Ref<ReravUveruv::LineRenderer> line;
    float phaseTime = 0;
    float totalTime = 0;
    int32_t phase = kExtending;
    std::vector<MatAnim> materialAnimations;

    void Awake();
    void LateUpdate();

private:
    // Whether the ray, its source and its target are still there after a handler ran.
    bool StillFlying();
    void SetLine(const ReravUveruv::Vector3& from, const ReravUveruv::Vector3& to);
};

void RegisterWeaponEffectClasses(ScriptRuntime::ImageBuilder& image);
}
