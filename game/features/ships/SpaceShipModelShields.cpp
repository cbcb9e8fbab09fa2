// The ship model's shield bubble (hit spots and power sequences), its repair effects, its death
// with burning debris flung apart, and its return.
#include "game/features/ships/SpaceShipModel.h"

#include "game/features/ships/ShipObjects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/SimplexNoise/SimplexNoise.h"
#include "Kits/Tween/Tween.h"

#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The prefab from the model's pool group at the model, parented to it keeping its world placement.
Ref<ReravUveruv::GameObject> SpawnOnModel(SpaceShipModel& model, const Ref<ReravUveruv::GameObject>& prefab,
                                          const ReravUveruv::Quaternion& rotation)
{
    if (!Alive(prefab))
        return nullptr;
    const Ref<ReravUveruv::Transform> t = model.get_transform();
    const Ref<ReravUveruv::GameObject> instance =
        ObjectPool::Spawn(prefab, t->get_position(), rotation, String(SpaceShipModel::kPoolGroup));
    if (instance)
        instance->get_transform()->SetParent(t, true);
    return instance;
}

void SetFlicker(const Ref<ReravUveruv::Material>& material, float value)
{
    if (Alive(material))
        material->SetFloat(String(SpaceShipModel::kShieldFlickerProperty), value);
}

void ShowRenderer(const Ref<ReravUveruv::Renderer>& renderer, bool on)
{
    if (Alive(renderer))
        renderer->set_enabled(on);
}
}

void SpaceShipModel::StartShieldSetup()
{
    if (!Alive(shield))
        return;
    shieldFilter = shield->GetComponent<ReravUveruv::MeshFilter>();
    shieldCollider = shield->GetComponent<ReravUveruv::MeshCollider>();
    shieldRenderer = shield->GetComponent<ReravUveruv::Renderer>();
    shieldMaterial = Alive(shieldRenderer) ? shieldRenderer->get_material() : nullptr;
    const int32_t slots = hitSlots > 0 ? hitSlots : 0;
    hitPropertyIds.clear();
    for (int32_t i = 0; i < slots; ++i)
        hitPropertyIds.push_back(ReravUveruv::Shader::PropertyToID(String((kHitSpotPrefix + std::to_string(i)).c_str())));
    hitPoints.assign(static_cast<size_t>(slots), Vector4());
    nextHit = 0;
}

void SpaceShipModel::OnHit(Vector3 worldPoint)
{
    if (hitPoints.empty() || !Alive(shieldFilter))
        return;
    if (nextHit < 0 || static_cast<size_t>(nextHit) >= hitPoints.size())
        nextHit = 0;
    const Vector3 p = shieldFilter->get_transform()->InverseTransformPoint(worldPoint);
    const size_t slot = static_cast<size_t>(nextHit);
    hitPoints[slot] = Vector4(p.x, p.y, p.z, 1.0f);
    if (Alive(shieldMaterial))
        shieldMaterial->SetVector(hitPropertyIds[slot], hitPoints[slot]);
    nextHit = (nextHit + 1) % static_cast<int32_t>(hitPoints.size());
}

void SpaceShipModel::FadeMask()
{
    if (!inCombat)
    {
        ShowRenderer(shieldRenderer, false);
        return;
    }
    ShowRenderer(shieldRenderer, true);
    for (size_t i = 0; i < hitPoints.size(); ++i)
    {
        hitPoints[i].w = ReravUveruv::Mathf::Clamp01(hitPoints[i].w - DecaySpeed);
        if (Alive(shieldMaterial))
            shieldMaterial->SetVector(hitPropertyIds[i], hitPoints[i]);
    }
}

void SpaceShipModel::set_shieldState(bool value)
{
    if (value == m_ShieldState)
        return;
    m_ShieldState = value;
    if (Alive(shieldMaterial))
        StartCoroutine(value ? ShieldPowerOff() : ShieldPowerOn());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::ShieldPowerOff()
{
    ShowRenderer(shieldRenderer, true);
    Tween::Tweens::MaterialFloat(shieldMaterial, kShieldFlickerProperty, 0.6f, 0.2f);
    co_yield ReravUveruv::WaitForSeconds::Create(0.2f);
    for (float elapsed = 0; elapsed < 1.0f;)
    {
        elapsed += ReravUveruv::Time::get_smoothDeltaTime();
        SetFlicker(shieldMaterial, Noise::Generate(ReravUveruv::Time::get_time() * 35.0f));
        co_yield nullptr;
    }
    SetFlicker(shieldMaterial, 0);
    ShowRenderer(shieldRenderer, false);
    if (const Ref<ReravUveruv::GameObject> down = SpawnOnModel(*this, shieldDownFx, ReravUveruv::Quaternion::identity()))
    {
        co_yield ReravUveruv::WaitForSeconds::Create(0.8f);
        if (Alive(down))
            ObjectPool::RecycleInstance(down);
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::ShieldPowerOn()
{
    ShowRenderer(shieldRenderer, true);
    const Ref<ReravUveruv::GameObject> up = SpawnOnModel(*this, shieldUpFx, ReravUveruv::Quaternion::identity());
    for (float elapsed = 0; elapsed < 0.2f;)
    {
        elapsed += ReravUveruv::Time::get_smoothDeltaTime();
        SetFlicker(shieldMaterial, Noise::Generate(ReravUveruv::Time::get_time() * 20.0f));
        co_yield nullptr;
    }
    co_yield ReravUveruv::WaitForSeconds::Create(0.2f);
    if (Alive(shieldMaterial))
        Tween::Tweens::MaterialFloat(shieldMaterial, kShieldFlickerProperty, 1.0f, 0.2f);
    co_yield ReravUveruv::WaitForSeconds::Create(0.2f);
    if (Alive(shieldMaterial))
        Tween::Tweens::MaterialFloat(shieldMaterial, kShieldFlickerProperty, 0.0f, 0.1f);
    co_yield ReravUveruv::WaitForSeconds::Create(0.1f);
    SetFlicker(shieldMaterial, 0);
    ShowRenderer(shieldRenderer, false);
    if (Alive(up))
        ObjectPool::RecycleInstance(up);
}

void SpaceShipModel::RepairHullFor(float seconds)
{
    set_hullRepairState(true);
    StartCoroutine(EndHullRepairIn(seconds));
}

void SpaceShipModel::RepairShieldsFor(float seconds)
{
    set_shieldRepairState(true);
    StartCoroutine(EndShieldRepairIn(seconds));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::EndHullRepairIn(float seconds)
{
    co_yield ReravUveruv::WaitForSeconds::Create(seconds);
    set_hullRepairState(false);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::EndShieldRepairIn(float seconds)
{
    co_yield ReravUveruv::WaitForSeconds::Create(seconds);
    set_shieldRepairState(false);
}

namespace
{
void SetRepair(SpaceShipModel& model, bool& state, bool value, const Ref<ReravUveruv::GameObject>& prefab,
               Ref<ReravUveruv::GameObject>& instance)
{
    if (value == state)
        return;
    state = value;
    if (value && !Alive(instance))
        instance = SpawnOnModel(model, prefab, model.get_transform()->get_rotation());
    else if (!value && instance)
    {
        if (Alive(instance))
            ObjectPool::RecycleInstance(instance);
        instance = nullptr;
    }
}
}

void SpaceShipModel::set_hullRepairState(bool value) { SetRepair(*this, m_HullRepairState, value, hullRepairFx, hullRepairInstance); }
void SpaceShipModel::set_shieldRepairState(bool value)
{
    SetRepair(*this, m_ShieldRepairState, value, shieldRepairFx, shieldRepairInstance);
}

void SpaceShipModel::Death(float force) { StartCoroutine(Boom(force)); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::Boom(float force)
{
    isDead = true;
    const Ref<ReravUveruv::Transform> t = get_transform();
    if (!bodyPrefabs.empty())
    {
        bodies.assign(bodyPrefabs.size(), nullptr);
        for (size_t i = 0; i < bodyPrefabs.size(); ++i)
        {
            if (!Alive(bodyPrefabs[i]))
                continue;
            bodies[i] = ScriptRuntime::StaticRefCast<ReravUveruv::GameObject>(
                ReravUveruv::Object::Instantiate(bodyPrefabs[i], t->get_position(), t->get_rotation()));
            if (bodies[i])
                bodies[i]->get_transform()->SetParent(t, true);
        }
    }
    FindRigidbodys();
    const bool debris = !bodies.empty();
    if (debris)
    {
        for (const Ref<ReravUveruv::Renderer>& renderer : bodyRenderers)
            ShowRenderer(renderer, true);
        for (const Ref<ReravUveruv::Material>& material : bodyMaterials)
            if (Alive(material))
                Tween::Tweens::MaterialFloat(material, kBurnProperty, 1.0f, kBurnSeconds);
    }
    SetRenderers(false);
    DeathParticles();
    if (debris)
    {
        co_yield ReravUveruv::WaitForSeconds::Create(kExplosionDelay);
        const Vector3 centre = get_transform()->get_position();
        // HideBodies at the end of a battle may have removed the debris meanwhile.
        for (const Ref<ReravUveruv::Rigidbody>& body : bodyRigidbodies)
            if (Alive(body))
            {
                body->AddExplosionForce(force, centre, kExplosionRadius, 0.0f, ReravUveruv::ForceMode::Impulse);
                body->AddTorque(ShipFxRandom::EulerAngles(), ReravUveruv::ForceMode::Force);
            }
    }
    co_yield ReravUveruv::WaitForSeconds::Create(kDeathSeconds);
    for (const Ref<ReravUveruv::Renderer>& renderer : bodyRenderers)
        ShowRenderer(renderer, false);
    for (const Ref<ReravUveruv::Material>& material : bodyMaterials)
        if (Alive(material))
            material->SetFloat(String(kBurnProperty), 0.0f);
}

void SpaceShipModel::OpponentBackgroundDeath(int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel> target)
{
    if (!Alive(target))
        return;
    target->OnHitByWeapon.Remove(target->backgroundDeathHandler);
    target->backgroundDeathHandler = 0;
    target->StartCoroutine(target->Boom(kBackgroundDeathForce));
}

void SpaceShipModel::DeathParticles()
{
    const ReravUveruv::Quaternion rotation = get_transform()->get_rotation();
    for (const Ref<ReravUveruv::GameObject>& entry : deathFx)
    {
        if (const Ref<ReravUveruv::GameObject> fx = SpawnOnModel(*this, entry, rotation))
            ReravUveruv::Object::Destroy(fx, kDeathFxSeconds);
        if (const Ref<ReravUveruv::GameObject> burnout = SpawnOnModel(*this, burnoutFx, rotation))
            ReravUveruv::Object::Destroy(burnout, kDeathFxSeconds);
    }
}

void SpaceShipModel::BurnoutParticle(bool loop)
{
    if (!Alive(burnoutFx))
        return;
    const Ref<ReravUveruv::GameObject> burnout = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(burnoutFx);
    if (!burnout)
        return;
    const Ref<ReravUveruv::Transform> bt = burnout->get_transform();
    bt->SetParent(get_transform(), true);
    bt->set_localPosition(Vector3());
    bt->set_localRotation(ReravUveruv::Quaternion::identity());
    if (const Ref<ReravUveruv::ParticleSystem> particles = burnout->GetComponent<ReravUveruv::ParticleSystem>())
        particles->set_loop(loop);
    if (!loop)
        ReravUveruv::Object::Destroy(burnout, kDeathFxSeconds);
}

void SpaceShipModel::Disable()
{
    if (const Ref<ReravUveruv::GameObject> fx = SpawnOnModel(*this, disableFx, get_transform()->get_rotation()))
        ReravUveruv::Object::Destroy(fx, kDisableFxSeconds);
}

void SpaceShipModel::Respawn()
{
    SetCloak(1.0f);
    SetRenderers(true);
    CloakFade(0.0f);
    const ReravUveruv::Quaternion rotation = get_transform()->get_rotation();
    for (const Ref<ReravUveruv::GameObject>& entry : respawnFx)
        if (const Ref<ReravUveruv::GameObject> fx = SpawnOnModel(*this, entry, rotation))
            ReravUveruv::Object::Destroy(fx, kDeathFxSeconds);
}

void SpaceShipModel::FindRigidbodys()
{
    for (const Ref<ReravUveruv::GameObject>& body : bodies)
    {
        if (!Alive(body))
            continue;
        const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Rigidbody>>> found = body->GetComponentsInChildren<ReravUveruv::Rigidbody>();
        const size_t count = found ? found->GetLength() : 0;
        for (size_t i = 0; i < count; ++i)
        {
            const Ref<ReravUveruv::Rigidbody> rigidbody = (*found)[i];
            bodyRigidbodies.push_back(rigidbody);
            bodyStartPositions.push_back(rigidbody->get_transform()->get_position());
            const Ref<ReravUveruv::Renderer> renderer = rigidbody->get_gameObject()->GetComponent<ReravUveruv::Renderer>();
            if (!renderer)
                continue;
            if (const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Material>>> materials = renderer->get_materials())
                for (size_t m = 0; m < materials->GetLength(); ++m)
                    bodyMaterials.push_back((*materials)[m]);
            bodyRenderers.push_back(renderer);
        }
    }
}

void SpaceShipModel::EnableBodies(bool awake)
{
    for (const Ref<ReravUveruv::Rigidbody>& body : bodyRigidbodies)
        if (Alive(body))
        {
            if (awake)
                body->WakeUp();
            else
                body->Sleep();
        }
}

void SpaceShipModel::HideBodies()
{
    for (size_t i = 0; i < bodyRigidbodies.size(); ++i)
        if (Alive(bodyRigidbodies[i]))
        {
            bodyRigidbodies[i]->set_velocity(Vector3());
            if (i < bodyStartPositions.size())
                bodyRigidbodies[i]->get_transform()->set_position(bodyStartPositions[i]);
        }
    for (const Ref<ReravUveruv::Renderer>& renderer : bodyRenderers)
        ShowRenderer(renderer, false);
    EnableBodies(false);
    UnloadBodies();
}

void SpaceShipModel::UnloadBodies() { ReleaseDebris(false); }

void SpaceShipModel::ReleaseDebris(bool materialsAtOnce)
{
    for (const Ref<ReravUveruv::GameObject>& body : bodies)
        if (Alive(body))
            ReravUveruv::Object::Destroy(body);
    // The renderers' own material copies go with the debris.
    for (const Ref<ReravUveruv::Material>& material : bodyMaterials)
        if (Alive(material))
        {
            if (materialsAtOnce)
                ReravUveruv::Object::DestroyImmediate(material);
            else
                ReravUveruv::Object::Destroy(material);
        }
    bodyRigidbodies.clear();
    bodyStartPositions.clear();
    bodyMaterials.clear();
    bodyRenderers.clear();
    bodies.clear();
}
}
