#include "game/presentation/SceneBehaviours.h"

#include "game/presentation/FieldTexts.h"
#include "game/presentation/PresentationMath.h"
#include "game/presentation/SpaceCamera.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;


Ref<ReravUveruv::Transform> SpaceCameraTransform()
{
    return SpaceCamera::get_exists() ? SpaceCamera::get_instance()->get_transform() : nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BurstEmitting(ScriptRuntime::WeakRef<ParticleBurst> weak)
{
    for (;;)
    {
        const Ref<ParticleBurst> burst = weak.Lock();
        if (!IsLive(burst))
            co_return;
        const float elapsed = ReravUveruv::Time::get_time() - burst->startTime;
        if (!(elapsed <= burst->duration))
            co_return;
        if (IsLive(burst->system))
            burst->system->Emit(burst->DueAt(elapsed));
        co_yield nullptr;
    }
}

ScriptingObject* RequireLight() { return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::Light>()).Get(); }
ScriptingObject* RequireParticles()
{
    return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::ParticleSystem>()).Get();
}
}

// [SECTION] Facing the camera

void Billboard::Start() { camera = ReravUveruv::Camera::get_main(); }

void Billboard::LateUpdate()
{
    if (!IsLive(camera))
        return;
    const Ref<ReravUveruv::Transform> view = camera->get_transform();
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->LookAt(transform->get_position() + view->get_up(), -view->get_forward());
}

void LookAtCamera::Update()
{
    if (const Ref<ReravUveruv::Camera> main = ReravUveruv::Camera::get_main(); IsLive(main))
        get_transform()->LookAt(main->get_transform()->get_position());
}

// [SECTION] Lights

void CirclingLight::Start() { centre = get_transform()->get_position(); }

void CirclingLight::Update()
{
    angle += speed * ReravUveruv::Time::get_deltaTime();
    get_transform()->set_position(Vector3(centre.x + std::sin(angle) * radiusX, centre.y, centre.z - std::cos(angle) * radiusZ));
}

void LightFader::Update()
{
    if (!IsLive(m_Light))
        m_Light = GetComponent<ReravUveruv::Light>();
    if (IsLive(m_Light))
        m_Light->set_intensity(m_Light->get_intensity() - fadeRate * ReravUveruv::Time::get_deltaTime());
}

// [SECTION] Particles

void ParticleBurst::Awake()
{
    system = GetComponent<ReravUveruv::ParticleSystem>();
    if (IsLive(system))
        system->get_emission().set_enabled(false);
}

void ParticleBurst::Fire()
{
    startTime = ReravUveruv::Time::get_time();
    if (!(duration > 0))
        duration = 0.01f;
    // One burst at a time: a second Fire restarts the count rather than adding a second stream.
    if (m_Running)
        StopCoroutine(m_Running);
    m_Running = StartCoroutine_Auto(BurstEmitting(ScriptRuntime::WeakRef<ParticleBurst>(Ref<ParticleBurst>(this))));
}

int32_t ParticleBurst::DueAt(float elapsed) const
{
    if (!curve || !(elapsed <= duration))
        return 0;
    const float due = curve->Evaluate(elapsed / duration);
    // Truncated; a curve below zero or beyond an int emits nothing or the most.
    if (!(due > 0))
        return 0;
    return due >= 2147483520.0f ? INT32_MAX : int32_t(due);
}

Ref<ReravUveruv::ParticleSystem> ParticlePlayer::At(int32_t i) const
{
    if (!systems || i < 0 || size_t(i) >= size_t(systems->GetLength()) || !IsLive((*systems)[size_t(i)]))
        return nullptr;
    return (*systems)[size_t(i)];
}

void ParticlePlayer::PlayParticle(int32_t i)
{
    if (const Ref<ReravUveruv::ParticleSystem> system = At(i))
        system->Play(true);
}

void ParticlePlayer::StopParticle(int32_t i)
{
    if (const Ref<ReravUveruv::ParticleSystem> system = At(i))
        system->Stop();
}

void ParticlePlayer::InstantiateParticle(int32_t i)
{
    if (const Ref<ReravUveruv::ParticleSystem> system = At(i))
        ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(system.Get()), get_transform()->get_position(), Quaternion::identity());
}

void ParticleStopper::Start()
{
    target = SpaceCameraTransform();
    systems.clear();
    if (const auto found = get_gameObject()->GetComponentsInChildren<ReravUveruv::ParticleSystem>())
        for (size_t i = 0; i < size_t(found->GetLength()); ++i)
            systems.push_back((*found)[i]);
}

void ParticleStopper::LateUpdate()
{
    if (!IsLive(target))
    {
        target = SpaceCameraTransform();
        if (!IsLive(target))
            return;
    }
    lastDistance = Vector3::Distance(get_transform()->get_position(), target->get_position());
    const bool play = lastDistance <= maxDistance;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        const Ref<ReravUveruv::ParticleSystem> system = systems[i];
        if (!IsLive(system))
            continue;
        if (play)
            system->Play();
        else
            system->Stop();
    }
}

void DestroyParticles::Start()
{
    const Ref<ReravUveruv::ParticleSystem> system = GetComponent<ReravUveruv::ParticleSystem>();
    if (!IsLive(system))
        return;
    const float duration = system->get_duration();
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()), duration + system->get_startLifetime());
    if (const Ref<ReravUveruv::Transform> parent = get_transform()->get_parent(); IsLive(parent))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(parent->get_gameObject().Get()), duration);
}

// [SECTION] PositionBetweenTwoObjects

void PositionBetweenTwoObjects::Start()
{
    if (IsLive(placed))
    {
        placed->set_parent(nullptr);
        if (controlFlare)
        {
            flare = placed->GetComponent<LensFlare::ProFlare>();
            if (IsLive(flare))
                flareMaxBrightness = flare->brightness;
        }
    }
    if (useSpaceCamera)
        if (const Ref<ReravUveruv::Transform> camera = SpaceCameraTransform())
            objectA = camera;
}

float PositionBetweenTwoObjects::PlacedFraction(float d) const
{
    return Clamp01OrZero(std::max(0.0f, d - startDistance) / distanceRange) * center;
}

void PositionBetweenTwoObjects::LateUpdate()
{
    if (useSpaceCamera && !IsLive(objectA))
        if (const Ref<ReravUveruv::Transform> camera = SpaceCameraTransform())
            objectA = camera;
    if (!IsLive(objectA) || !IsLive(objectB))
        return;
    const Vector3 a = objectA->get_position(), b = objectB->get_position();
    distance = Vector3::Distance(a, b);
    if (IsLive(placed))
        placed->set_position(Vector3::Lerp(a, b, PlacedFraction(distance)));
    if (controlFlare && IsLive(flare))
        flare->brightness = flareMaxBrightness * Clamp01OrZero((distance - flareFadeStart) / flareFadeRange);
}

void PositionBetweenTwoObjects::OnDestroy()
{
    if (IsLive(placed))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(placed->get_gameObject().Get()));
}

// [SECTION] SuccessParticleAnim

void SuccessParticleAnim::OnEnable()
{
    if (IsLive(graphicB))
        graphicB->get_transform()->set_localScale(Vector3(0, 0, 0));
    for (const GraphicRef& graphic : {graphicA, graphicB, graphicC})
        if (IsLive(graphic))
        {
            ReravUveruv::Color colour = graphic->get_color();
            colour.a = 0;
            graphic->set_color(colour);
        }
    // Activating one may run its OnEnable, which may disable or destroy this component.
    for (const Ref<ReravUveruv::GameObject>& object : {objectA, objectB, objectC})
        if (IsLive(object) && ReravUveruv::Object::IsNativeObjectAlive(this))
            object->SetActive(true);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    sequence = Tween::Sequence::Create();
    if (IsLive(graphicA))
        sequence->Join(Tween::Tweens::Fade(graphicA, fadeTarget, speed));
    if (IsLive(graphicB))
    {
        sequence->Join(Tween::Tweens::Fade(graphicB, fadeTarget, speed));
        sequence->Join(Tween::Tweens::Scale(graphicB->get_transform(), Vector3(1, 1, 1), speed));
    }
    if (IsLive(graphicC))
        sequence->Join(Tween::Tweens::Fade(graphicC, fadeTarget, speed));
    sequence->SetLoops(2, Tween::LoopType::Yoyo);
    sequence->SetSpeedBased();
}

void SuccessParticleAnim::OnDisable()
{
    for (const Ref<ReravUveruv::GameObject>& object : {objectA, objectB, objectC})
        if (IsLive(object))
            object->SetActive(false);
}

void RegisterPresentationSceneClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Billboard>("", "Billboard").Messages().Field("camera", &Billboard::camera);
    image.Class<LookAtCamera>("", "LookAtCamera").Messages();
    image.Class<CirclingLight>("", "CirclingLight")
        .Messages()
        .Field("radiusX", &CirclingLight::radiusX)
        .Field("radiusZ", &CirclingLight::radiusZ)
        .Field("speed", &CirclingLight::speed)
        .Field("angle", &CirclingLight::angle)
        .Field("centre", &CirclingLight::centre);
    image.Class<LightFader>("", "LightFader")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireLight)
        .Field("fadeRate", &LightFader::fadeRate);
    image.Class<ParticleBurst>("", "ParticleBurst")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireParticles)
        .Method<&ParticleBurst::Fire>("Fire")
        .Field("curve", &ParticleBurst::curve)
        .Field("duration", &ParticleBurst::duration)
        .Field("system", &ParticleBurst::system)
        .Field("startTime", &ParticleBurst::startTime);
    image.Class<ParticlePlayer>("", "ParticlePlayer")
        .Field("systems", &ParticlePlayer::systems)
        .Method<&ParticlePlayer::PlayParticle>("PlayParticle")
        .Method<&ParticlePlayer::StopParticle>("StopParticle")
        .Method<&ParticlePlayer::InstantiateParticle>("InstantiateParticle");
    image.Class<ParticleStopper>("", "ParticleStopper")
        .Messages()
        .Field("maxDistance", &ParticleStopper::maxDistance)
        .Field("lastDistance", &ParticleStopper::lastDistance)
        .Field("target", &ParticleStopper::target);
    image.Class<PositionBetweenTwoObjects>("", "PositionBetweenTwoObjects")
        .Messages()
        .Field("objectA", &PositionBetweenTwoObjects::objectA)
        .Field("useSpaceCamera", &PositionBetweenTwoObjects::useSpaceCamera)
        .Field("objectB", &PositionBetweenTwoObjects::objectB)
        .Field("placed", &PositionBetweenTwoObjects::placed)
        .Field("flare", &PositionBetweenTwoObjects::flare)
        .Field("startDistance", &PositionBetweenTwoObjects::startDistance)
        .Field("distanceRange", &PositionBetweenTwoObjects::distanceRange)
        .Field("center", &PositionBetweenTwoObjects::center)
        .FieldAttribute<ReravUveruv::RangeAttribute>(&Inspector::UnitRange)
        .Field("controlFlare", &PositionBetweenTwoObjects::controlFlare)
        .Field("flareFadeStart", &PositionBetweenTwoObjects::flareFadeStart)
        .Field("flareFadeRange", &PositionBetweenTwoObjects::flareFadeRange)
        .Field("distance", &PositionBetweenTwoObjects::distance)
        .Field("flareMaxBrightness", &PositionBetweenTwoObjects::flareMaxBrightness);
    image.Class<SuccessParticleAnim>("", "SuccessParticleAnim")
        .Messages()
        .Field("fadeTarget", &SuccessParticleAnim::fadeTarget)
        .Field("speed", &SuccessParticleAnim::speed)
        .Field("graphicA", &SuccessParticleAnim::graphicA)
        .Field("graphicB", &SuccessParticleAnim::graphicB)
        .Field("graphicC", &SuccessParticleAnim::graphicC)
        .Field("objectA", &SuccessParticleAnim::objectA)
        .Field("objectB", &SuccessParticleAnim::objectB)
        .Field("objectC", &SuccessParticleAnim::objectC);
    image.Class<DestroyParticles>("", "DestroyParticles").Messages();
    image.Class<FracturedChunk>("", "FracturedChunk").Attribute<ReravUveruv::ExecuteInEditMode>();
    image.Class<FracturedObject>("", "FracturedObject").Attribute<ReravUveruv::ExecuteInEditMode>();
}
}
