#include "game/features/ships/SpaceShipModel.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/ui/widgets/ObjectPool.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/RandomGenerators.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/SimplexNoise/SimplexNoise.h"
#include "Kits/Tween/Tween.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The renderer's own material, when the renderer exists and has one.
Ref<ReravUveruv::Material> MaterialOf(const Ref<ReravUveruv::Renderer>& renderer)
{
    return Alive(renderer) ? renderer->get_material() : nullptr;
}

Ref<ReravUveruv::AudioSource> AddSource(const Ref<ReravUveruv::GameObject>& host)
{
    const Ref<ReravUveruv::AudioSource> source = host->AddComponent<ReravUveruv::AudioSource>();
    source->set_playOnAwake(false);
    MasterMixer::RouteToGroup(source, SpaceShipModel::kEffectsGroup);
    return source;
}

// The parts the content left out, as one line the set-up logs: the model shows what it has and
// every call skips the rest quietly.
void ReportMissingParts(const SpaceShipModel& model)
{
    std::string missing;
    const auto note = [&missing](bool absent, const char* part) {
        if (absent)
            missing += (missing.empty() ? "" : ", ") + std::string(part);
    };
    note(model.lods.empty(), "LOD groups");
    note(model.weapons.empty(), "weapons");
    bool muzzlesMissing = false;
    for (const Weapon& weapon : model.weapons)
        muzzlesMissing |= !SpaceShipModel::HasMuzzle(weapon);
    note(muzzlesMissing, "muzzles");
    note(!Alive(model.shieldCollider), "shield collider");
    note(model.engines.empty(), "engines");
    note(model.bodyPrefabs.empty(), "bodies");
    const Sounds& clips = model.sounds;
    note(!Alive(clips.warpIn) || !Alive(clips.warpOut) || !Alive(clips.engineLoop) || !Alive(clips.impulseLoop), "audio clips");
    if (missing.empty())
        return;
    const Ref<ReravUveruv::GameObject> host = const_cast<SpaceShipModel&>(model).get_gameObject();
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
        String(("Ship model " + host->get_name().ToUTF8() + " has no " + missing + "; it shows the rest").c_str()).Get()));
}

void StartLoop(const Ref<ReravUveruv::AudioSource>& source, const Ref<ReravUveruv::AudioClip>& clip)
{
    if (!Alive(source) || !Alive(clip))
        return;
    source->set_clip(clip);
    source->set_loop(true);
    source->set_spatialBlend(1.0f);
    source->set_maxDistance(8.0f);
    MasterMixer::RouteToGroup(source, SpaceShipModel::kLoopsGroup);
    source->Play();
}
}

bool SpaceShipModel::UsesHullShader(const shipHull& hull)
{
    if (!Alive(hull.material))
        return false;
    const Ref<ReravUveruv::Shader> shader = hull.material->get_shader();
    return Alive(shader) && shader->get_name().ToUTF8() == kHullShader;
}

void SpaceShipModel::SetShip(Ref<Ship> value) { ship = std::move(value); }

void SpaceShipModel::Start()
{
    const Ref<ReravUveruv::GameObject> host = get_gameObject();
    mainAudio = TransformExtensions::FindOrCreate<ReravUveruv::AudioSource>(host);
    mainAudio->set_playOnAwake(false);
    MasterMixer::RouteToGroup(mainAudio, kEffectsGroup);
    engineAudio = AddSource(host);
    impulseAudio = AddSource(host);
    m_WeaponAudio = AddSource(host);

    if (!animAD)
        animAD = host->GetComponentInChildren<AnimationAssistantDirector>();
    CalibrateWeaponMuzzles();
    GetRooms();
    started = true;
    StartRooms();
    FindRigidbodys();
    StartShieldSetup();
    ReportMissingParts(*this);

    if (MasterMixer::get_exists())
    {
        StartLoop(engineAudio, sounds.engineLoop);
        StartLoop(impulseAudio, sounds.impulseLoop);
    }
}

void SpaceShipModel::Update()
{
    if (inCombat)
        UpdateEngines();
    if (shield)
        FadeMask();
    if (Alive(labelAnchor) && SpaceCamera::get_exists())
    {
        const ReravUveruv::Vector3 toCamera =
            SpaceCamera::get_instance()->get_transform()->get_position() - get_transform()->get_position();
        if (toCamera.sqrMagnitude() > 0)
            labelAnchor->set_rotation(ReravUveruv::Quaternion::LookRotation(toCamera.normalized()));
    }
}

void SpaceShipModel::UpdateEngines()
{
    ImpulseFX(1.0f);
    if (!m_CriticalEngineState)
        return;
    const float time = ReravUveruv::Time::get_time();
    const float fast = Noise::Generate(time * 95.0f);
    const float slow = Noise::Generate(time * 50.0f + 1.4f);
    for (const lodRenderer& lod : lods)
    {
        if (!lod.engineRenderers.empty())
            ImpulseFX(fast);
        if (!lod.hulls.empty())
            WarpFX(slow);
    }
}

void SpaceShipModel::ImpulseFX(float level)
{
    const Color c = Color::Lerp(impulseInertColor, impulseActiveColor, level);
    for (const lodRenderer& lod : lods)
        for (const Ref<ReravUveruv::Renderer>& renderer : lod.engineRenderers)
            if (const Ref<ReravUveruv::Material> material = MaterialOf(renderer))
                material->SetColor(String(kEngineGlowProperty), c);
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (UsesHullShader(hull))
                hull.material->SetColor(String(kImpulseGlowProperty), c);
    if (Alive(impulseAudio))
        impulseAudio->set_volume(level * 1.5f);
    if (Alive(engineAudio))
        engineAudio->set_pitch(level * 0.5f + 1.0f);
}

void SpaceShipModel::WarpFX(float level)
{
    const Color c = Color::Lerp(warpInertColor, warpActiveColor, level);
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (UsesHullShader(hull))
                hull.material->SetColor(String(kWarpGlowProperty), c);
}

void SpaceShipModel::AnimateImpulse(Ref<ReravUveruv::AnimationEvent> e)
{
    if (!e)
        return;
    const Color target = e->get_intParameter() <= 0 ? impulseInertColor : impulseActiveColor;
    const float seconds = e->get_floatParameter();
    for (const lodRenderer& lod : lods)
    {
        for (const Ref<ReravUveruv::Renderer>& renderer : lod.engineRenderers)
            if (const Ref<ReravUveruv::Material> material = MaterialOf(renderer))
                Tween::Tweens::MaterialColor(material, kMainColorProperty, target, seconds);
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.material))
                Tween::Tweens::MaterialColor(hull.material, kImpulseGlowProperty, target, seconds);
    }
}

void SpaceShipModel::AnimateWarp(Ref<ReravUveruv::AnimationEvent> e)
{
    if (!e)
        return;
    const int32_t state = e->get_intParameter();
    if (state < 0 || state > 2)
        return;
    const Color target = state == 0 ? warpInertColor : state == 1 ? warpActiveColor : warpFlashColor;
    const float seconds = e->get_floatParameter();
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
        {
            if (!UsesHullShader(hull))
                continue;
            Tween::Tweens::MaterialColor(hull.material, kWarpGlowProperty, target, seconds);
            if (state == 2 && warpFlashFx)
                StartCoroutine(WarpFlashFx(seconds));
        }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::WarpFlashFx(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (!Alive(warpFlashFx))
        co_return;
    const Ref<ReravUveruv::Transform> self = get_transform();
    const Ref<ReravUveruv::GameObject> flash = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(warpFlashFx);
    if (!flash)
        co_return;
    const Ref<ReravUveruv::Transform> t = flash->get_transform();
    t->set_position(self->get_position());
    t->SetParent(self, true);
    t->set_rotation(ReravUveruv::Quaternion::identity());
    t->set_localScale(self->get_localScale());
    ReravUveruv::Object::Destroy(flash, kWarpFlashSeconds);
}

void SpaceShipModel::set_inWarp(bool value)
{
    if (value == m_InWarp)
        return;
    m_InWarp = value;
    if (Alive(animAD))
        animAD->PlayClip(String(kWarpDesignation), String(value ? kWarpInClip : kWarpOutClip), 1.0f,
                         static_cast<int32_t>(ReravUveruv::WrapMode::ClampForever));
    for (const Ref<ReravUveruv::ParticleSystem>& particles : warpParticles)
    {
        if (!Alive(particles))
            continue;
        if (value)
            particles->Play();
        else
            particles->Stop();
    }
    const Ref<ReravUveruv::AudioClip>& clip = value ? sounds.warpIn : sounds.warpOut;
    if (Alive(clip) && Alive(mainAudio))
        mainAudio->PlayOneShot(clip);
}

void SpaceShipModel::set_criticalEngineState(bool value)
{
    if (value == m_CriticalEngineState || engines.empty())
        return;
    m_CriticalEngineState = value;
    if (value)
    {
        for (shipEngine& engine : engines)
        {
            if (!Alive(engine.anchor) || !Alive(engine.criticalFx))
                continue;
            engine.myParticleInstance = ObjectPool::Spawn(engine.criticalFx, engine.anchor->get_position(),
                                                          engine.anchor->get_rotation(), String(kPoolGroup));
            if (engine.myParticleInstance)
                engine.myParticleInstance->get_transform()->SetParent(engine.anchor, true);
        }
        return;
    }
    for (shipEngine& engine : engines)
    {
        if (Alive(engine.myParticleInstance))
            ObjectPool::RecycleInstance(engine.myParticleInstance);
        engine.myParticleInstance = nullptr;
    }
    for (const lodRenderer& lod : lods)
        for (const shipHull& hull : lod.hulls)
            if (Alive(hull.material))
                Tween::Tweens::MaterialColor(hull.material, kWarpGlowProperty, warpActiveColor, kCriticalFadeSeconds);
}

void SpaceShipModel::SetRenderers(bool on)
{
    const auto set = [on](const Ref<ReravUveruv::Renderer>& renderer) {
        if (Alive(renderer))
            renderer->set_enabled(on);
    };
    for (const lodRenderer& lod : lods)
    {
        for (const shipHull& hull : lod.hulls)
            set(hull.renderer);
        for (const Ref<ReravUveruv::Renderer>& renderer : lod.engineRenderers)
            set(renderer);
        for (const Ref<ReravUveruv::Renderer>& renderer : lod.extraRenderers)
            set(renderer);
    }
    set(shieldRenderer);
}

String SpaceShipModel::GetModelName(const String& name, bool allowVariant)
{
    if (allowVariant && AssetBundleManager::get_variantLevel() != 0)
        return name;
    std::string alternative = name.ToUTF8();
    const std::string from = kModelNameFrom;
    for (size_t at = alternative.find(from); at != std::string::npos; at = alternative.find(from, at + sizeof(kModelNameTo) - 1))
        alternative.replace(at, from.size(), kModelNameTo);
    const String candidate(alternative.c_str());
    if (AssetBundleManager::get_exists() && AssetBundleManager::get_instance()->AssetBundleExists(candidate))
        return candidate;
    return name;
}

std::shared_ptr<ContentLoad> SpaceShipModel::LoadModel(const String& name, bool allowVariant)
{
    const String model = GetModelName(name, allowVariant);
    return ShipContent::Source().Load(model, model);
}

void SpaceShipModel::UnloadModel(const String& name, bool allowVariant) { ShipContent::Source().Unload(GetModelName(name, allowVariant)); }

void SpaceShipModel::OnDestroy()
{
    StopAllCoroutines();
    if (!labelBundle.IsEmpty() && AssetBundleManager::get_exists())
    {
        AssetBundleManager::get_instance()->UnloadAssetBundle(labelBundle);
        labelBundle = nullptr;
    }
    mainAudio = engineAudio = impulseAudio = m_WeaponAudio = nullptr;
    ship = nullptr;
    sounds = Sounds();
    warpParticles.clear();
    animAD = nullptr;
    lods.clear();
    OnHitByWeapon.Clear();
    OnFireWeapon.Clear();
    for (const std::shared_ptr<FireContext>& shot : activeShots)
        if (Alive(shot->projectile))
        {
            shot->projectile->OnBeginHit = nullptr;
            shot->projectile->OnFinished = nullptr;
        }
    activeShots.clear();
    weapons.clear();
    fizzles.clear();
    hullHitFx.clear();
    for (shipEngine& engine : engines)
        engine.anchor = nullptr;
    engines.clear();
    shield = nullptr;
    shieldRenderer = nullptr;
    shieldCollider = nullptr;
    shieldFilter = nullptr;
    if (Alive(shieldMaterial))
        ReravUveruv::Object::DestroyImmediate(shieldMaterial);
    shieldMaterial = nullptr;
    hullRepairFx = shieldRepairFx = hullRepairInstance = shieldRepairInstance = nullptr;
    deathFx.clear();
    burnoutFx = disableFx = nullptr;
    bodyPrefabs.clear();
    respawnFx.clear();
    ReleaseDebris(true);
    scanFX = boardedFx = boardingFx = boardedInstance = boardingInstance = cloakRoot = nullptr;
    cloakParticles = nullptr;
    if (clickable && RaycastClickableMgr::get_exists())
        RaycastClickableMgr::get_instance()->remove_OnClicked(m_ClickHandler);
    clickable = nullptr;
    m_ClickHandler = nullptr;
}


namespace
{
MersenneTwister& FxGenerator()
{
    static MersenneTwister generator;
    return generator;
}
}

void ShipFxRandom::Seed(int32_t seed) { FxGenerator() = MersenneTwister(seed); }
int32_t ShipFxRandom::Range(int32_t min, int32_t max) { return max <= min ? min : FxGenerator().Range(min, max); }
float ShipFxRandom::Range(float min, float max) { return min + (max - min) * FxGenerator().NextSingle(true); }
float ShipFxRandom::value() { return FxGenerator().NextSingle(true); }
ReravUveruv::Vector3 ShipFxRandom::EulerAngles()
{
    MersenneTwister& g = FxGenerator();
    const float x = g.Range(0.0f, 360.0f), y = g.Range(0.0f, 360.0f), z = g.Range(0.0f, 360.0f);
    return ReravUveruv::Vector3(x, y, z);
}

void RegisterSpaceShipModelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SpaceShipModel>("", "SpaceShipModel")
        .Method<&SpaceShipModel::Start>("Start")
        .Method<&SpaceShipModel::Update>("Update")
        .Method<&SpaceShipModel::OnDestroy>("OnDestroy")
        .Method<&SpaceShipModel::AnimateImpulse>("AnimateImpulse")
        .Method<&SpaceShipModel::AnimateWarp>("AnimateWarp")
        .Method<&SpaceShipModel::BurnoutParticle>("BurnoutParticle")
        .Method<&SpaceShipModel::Disable>("Disable")
        .Field("sizeClass", &SpaceShipModel::sizeClass)
        .Field("inCombat", &SpaceShipModel::inCombat)
        .Field("isDead", &SpaceShipModel::isDead);
}
}
