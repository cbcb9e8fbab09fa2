// The ship model's shield bubble (hit spots and power sequences), its repair effects and its death.
#include "game/features/ships/SpaceShipModel.h"

#include "game/features/ships/ShipObjects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/SimplexNoise/SimplexNoise.h"
#include "Platform/Tween/Tween.h"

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

// Debris pieces are not built yet: a death hides the ship and plays its effects.
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::Boom(float)
{
    isDead = true;
    SetRenderers(false);
    DeathParticles();
    co_yield ReravUveruv::WaitForSeconds::Create(kDeathSeconds);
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
}
