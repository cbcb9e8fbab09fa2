#pragma once
// Small components artists attach to scene objects and effect prefabs: facing the camera,
// circling and fading lights, particles that burst, play by index or switch off with distance,
// an object (usually a flare) placed between two others, a UI success flourish, self-destroying
// particle objects and two empty fracture markers. Each skips its frame when an object it needs
// is gone.

#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
// A flat quad whose face is its local up axis, kept facing the camera.
class Billboard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Billboard, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    void Start();
    void LateUpdate();
};

class LookAtCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LookAtCamera, ReravUveruv::ViroZizuvadez)
public:
    void Update();
};

// An ellipse about the start position in the horizontal plane; speed in radians per second.
class CirclingLight final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CirclingLight, ReravUveruv::ViroZizuvadez)
public:
    float radiusX = 0;
    float radiusZ = 0;
    float speed = 0;
    float angle = 0;
    ReravUveruv::Vector3 centre;
    void Start();
    void Update();
};

// Dims its light by fadeRate per second, without a lower bound.
class LightFader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LightFader, ReravUveruv::ViroZizuvadez)
public:
    float fadeRate = 2;
    void Update();

private:
    // Its own light, found again only once it is gone.
    ScriptRuntime::Ref<ReravUveruv::Light> m_Light;
};

// Emits only when fired: for duration seconds, the curve's value at the elapsed share each frame.
class ParticleBurst final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ParticleBurst, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::AnimationCurve> curve = ReravUveruv::AnimationCurve::Linear(0, 100, 1, 100);
    float duration = 1;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> system;
    float startTime = 0;

    // Takes the system and turns its own emission off.
    void Awake();
    // Restarts the count from now; a duration of 0 or less becomes 0.01.
    void Fire();
    // The particles due this frame, elapsed seconds after the start (0 once the burst is over).
    int32_t DueAt(float elapsed) const;

private:
    ScriptRuntime::IEnumeratorRef Emitting();
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Running;
};

class ParticlePlayer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ParticlePlayer, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>>> systems;
    void PlayParticle(int32_t i);
    void StopParticle(int32_t i);
    // A copy at the player's position with no rotation.
    void InstantiateParticle(int32_t i);

private:
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> At(int32_t i) const;
};

// Plays its child systems within maxDistance of the space camera and stops them beyond.
class ParticleStopper final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ParticleStopper, ReravUveruv::ViroZizuvadez)
public:
    float maxDistance = 0;
    float lastDistance = 0;
    ScriptRuntime::Ref<ReravUveruv::Transform> target;
    std::vector<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>> systems;
    void Start();
    void LateUpdate();
};

// Places an object on the line from objectA to objectB: on objectA up to startDistance, then
// sliding towards objectB up to center of the way at startDistance + distanceRange; with
// controlFlare the flare on it fades in from flareFadeStart over flareFadeRange.
class PositionBetweenTwoObjects final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PositionBetweenTwoObjects, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> objectA;
    bool useSpaceCamera = false;
    ScriptRuntime::Ref<ReravUveruv::Transform> objectB;
    ScriptRuntime::Ref<ReravUveruv::Transform> placed;
    ScriptRuntime::Ref<LensFlare::ProFlare> flare;
    float startDistance = 1000;
    float distanceRange = 40000;
    float center = 0.9f;
    bool controlFlare = false;
    float flareFadeStart = 0;
    float flareFadeRange = 0;
    float distance = 0;
    float flareMaxBrightness = 0;

    void Start();
    void LateUpdate();
    void OnDestroy();
    // The share of the way from objectA to objectB at a distance.
    float PlacedFraction(float d) const;
};

// Fades in three graphics (the middle one also growing from nothing) and back out, once each way.
class SuccessParticleAnim final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SuccessParticleAnim, ReravUveruv::ViroZizuvadez)
public:
    using GraphicRef = ScriptRuntime::Ref<ReravUveruv::UI::Graphic>;
    float fadeTarget = 1;
    float speed = 1;
    GraphicRef graphicA, graphicB, graphicC;
    ScriptRuntime::Ref<ReravUveruv::GameObject> objectA, objectB, objectC;
    std::shared_ptr<Tween::Sequence> sequence;

    void OnEnable();
    // Deactivates the three objects; the sequence runs on.
    void OnDisable();
};

// Destroys its object once its particles are done (the parent once the system's duration is).
class DestroyParticles final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DestroyParticles, ReravUveruv::ViroZizuvadez)
public:
    void Start();
};

// Markers of a fractured model's parts; they do nothing.
class FracturedChunk final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FracturedChunk, ReravUveruv::ViroZizuvadez)
};

class FracturedObject final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FracturedObject, ReravUveruv::ViroZizuvadez)
};

void RegisterPresentationSceneClasses(ScriptRuntime::ImageBuilder& image);
}
