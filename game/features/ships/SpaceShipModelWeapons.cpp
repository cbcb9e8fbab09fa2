// The ship model's weapons: muzzle calibration and choice, target points on the hull, the shot
// coroutines, arrivals with their impacts, ability bursts, continuous cosmetic fire and the
// weapon-offline effect.
#include "game/features/ships/SpaceShipModel.h"

#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Mesh.h"

#include <algorithm>

namespace Game
{
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogShotError(const char* what)
{
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String((std::string("Ship shot dropped: ") + what).c_str()).Get()));
}

Ref<ReravUveruv::GameObject> SpawnAt(const Ref<ReravUveruv::GameObject>& prefab, const Vector3& position, const Quaternion& rotation,
                                     const Ref<ReravUveruv::Transform>& parent)
{
    if (!Alive(prefab))
        return nullptr;
    const Ref<ReravUveruv::GameObject> instance = ObjectPool::Spawn(prefab, position, rotation, String(SpaceShipModel::kPoolGroup));
    if (instance && Alive(parent))
        instance->get_transform()->SetParent(parent, true);
    return instance;
}

// The muzzle at the indices, when both exist and it has a muzzle point.
const WeaponMuzzle* MuzzleAt(const std::vector<Weapon>& weapons, int32_t weapon, int32_t muzzle)
{
    if (weapon < 0 || static_cast<size_t>(weapon) >= weapons.size())
        return nullptr;
    const std::vector<WeaponMuzzle>& muzzles = weapons[static_cast<size_t>(weapon)].muzzles;
    if (muzzle < 0 || static_cast<size_t>(muzzle) >= muzzles.size())
        return nullptr;
    const WeaponMuzzle& m = muzzles[static_cast<size_t>(muzzle)];
    return Alive(m.muzzlePoint) ? &m : nullptr;
}

bool Targetable(const Ref<SpaceShipModel>& target) { return Alive(target) && !target->isDead; }
}

void SpaceShipModel::CalibrateWeaponMuzzles()
{
    for (size_t i = 0; i < weapons.size(); ++i)
        for (WeaponMuzzle& muzzle : weapons[i].muzzles)
            if (Alive(muzzle.muzzlePoint))
            {
                muzzle.muzzleOrot = muzzle.muzzlePoint->get_localRotation();
                muzzle.weaponIndex = static_cast<int32_t>(i);
            }
}

void SpaceShipModel::CacheVertexData()
{
    hullVertices.clear();
    hullNormals.clear();
    for (const Ref<ReravUveruv::MeshCollider>& collider : hullCollider)
    {
        if (!Alive(collider))
            continue;
        const Ref<ReravUveruv::Mesh> mesh = collider->get_sharedMesh();
        if (!Alive(mesh))
            continue;
        const Ref<ScriptRuntime::Array<Vector3>> vertices = mesh->get_vertices();
        const Ref<ScriptRuntime::Array<Vector3>> normals = mesh->get_normals();
        const size_t count = vertices ? vertices->GetLength() : 0;
        for (size_t i = 0; i < count; ++i)
        {
            hullVertices.push_back((*vertices)[i]);
            hullNormals.push_back(normals && i < normals->GetLength() ? (*normals)[i] : Vector3());
        }
    }
    hullCacheFilled = true;
}

Vector3 SpaceShipModel::CollisionPointOnMesh(SpaceShipModel* target, int32_t index)
{
    if (!target->hullCacheFilled)
        target->CacheVertexData();
    const int32_t count = static_cast<int32_t>(target->hullVertices.size());
    if (index == 0 && count > 0)
        index = ShipFxRandom::Range(0, count);
    return index >= 0 && index < count ? target->hullVertices[static_cast<size_t>(index)] : Vector3();
}

Vector3 SpaceShipModel::CollisionNormalOnMesh(SpaceShipModel* target, int32_t index)
{
    if (!target->hullCacheFilled)
        target->CacheVertexData();
    const int32_t count = static_cast<int32_t>(target->hullNormals.size());
    if (index == 0 && count > 0)
        index = ShipFxRandom::Range(0, count);
    return index >= 0 && index < count ? target->hullNormals[static_cast<size_t>(index)] : Vector3();
}

Vector3 SpaceShipModel::FindTargetOffset(SpaceShipModel* target)
{
    return target->hullCollider.empty() ? Vector3() : CollisionPointOnMesh(target, 0);
}

Vector3 SpaceShipModel::FindTargetPoint(SpaceShipModel* target)
{
    return target->get_transform()->TransformPoint(FindTargetOffset(target));
}

bool SpaceShipModel::CheckFiringAngle(const Weapon& weapon, const WeaponMuzzle& muzzle, Vector3 point)
{
    if (!Alive(muzzle.muzzlePoint))
        return false;
    const Ref<ReravUveruv::Transform> t = muzzle.muzzlePoint;
    if (t->get_localRotation() != muzzle.muzzleOrot)
        return false;
    return Vector3::Dot(t->get_forward(), point - t->get_position()) > weapon.minAim;
}

void SpaceShipModel::FireWeapon(IShipBattleModel* target, const WeaponShot& shot)
{
    FireWeapon(dynamic_cast<SpaceShipModel*>(target), shot);
}

void SpaceShipModel::FireSuperWeapons(IShipBattleModel* target, const WeaponShot& shot)
{
    FireSuperWeapons(dynamic_cast<SpaceShipModel*>(target), shot);
}

bool SpaceShipModel::HasMuzzle(const Weapon& weapon)
{
    return std::any_of(weapon.muzzles.begin(), weapon.muzzles.end(), [](const WeaponMuzzle& m) { return Alive(m.muzzlePoint); });
}

void SpaceShipModel::FireWeapon(SpaceShipModel* target, const WeaponShot& shot)
{
    if (target == nullptr || !ReravUveruv::Object::IsNativeObjectAlive(target))
        return;
    // No weapon of the shot's kinds with a muzzle: nothing could ever fire it (the set-up said so),
    // so it is not queued for ever.
    if (std::none_of(weapons.begin(), weapons.end(),
                     [&shot](const Weapon& weapon) { return (weapon.kind & shot.weaponMask) != 0 && HasMuzzle(weapon); }))
        return;
    const Vector3 point = FindTargetPoint(target);
    int32_t sum = 0;
    int32_t chosenWeapon = -1, chosenMuzzle = -1;
    for (size_t w = 0; w < weapons.size(); ++w)
    {
        const Weapon& weapon = weapons[w];
        if ((weapon.kind & shot.weaponMask) == 0)
            continue;
        for (size_t m = 0; m < weapon.muzzles.size(); ++m)
        {
            if (!CheckFiringAngle(weapon, weapon.muzzles[m], point))
                continue;
            sum += weapon.weight;
            const int32_t r = sum > 0 ? ShipFxRandom::Range(0, sum) : 0;
            // The pick is replaced when the weight is at least r (the content is tuned to it).
            if (weapon.weight >= r)
            {
                chosenWeapon = static_cast<int32_t>(w);
                chosenMuzzle = static_cast<int32_t>(m);
            }
        }
    }
    if (chosenWeapon >= 0)
    {
        FireFromMuzzle(chosenWeapon, chosenMuzzle, target, point, shot);
        return;
    }
    WeaponShot queued = shot;
    queued.delay = kRetrySeconds;
    StartCoroutine(QueueShot(queued, Ref<SpaceShipModel>(target)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::QueueShot(WeaponShot shot, Ref<SpaceShipModel> target)
{
    co_yield ReravUveruv::WaitForSeconds::Create(shot.delay);
    if (Targetable(target))
        FireWeapon(target.Get(), shot);
}

void SpaceShipModel::FireFromMuzzle(int32_t weapon, int32_t muzzle, SpaceShipModel* target, Vector3 point, const WeaponShot& shot)
{
    const WeaponMuzzle* m = MuzzleAt(weapons, weapon, muzzle);
    if (m != nullptr && shot.hit && shot.hit->shieldDamage > 0)
        point = ConvertHullToShield(*m, point, target);
    StartCoroutine(Fire(weapon, muzzle, Ref<SpaceShipModel>(target), point, shot.hit));
}

Vector3 SpaceShipModel::ConvertHullToShield(const WeaponMuzzle& muzzle, Vector3 hullPoint, SpaceShipModel* target)
{
    if (!Alive(muzzle.muzzlePoint) || target == nullptr || !Alive(target->shieldCollider))
        return hullPoint;
    const Vector3 from = muzzle.muzzlePoint->get_position();
    ReravUveruv::RaycastHit hit;
    if (ReravUveruv::Physics::Raycast(from, (hullPoint - from).normalized(), hit, kShieldRayLength, shieldLayers) &&
        hit.get_collider().Get() == target->shieldCollider.Get())
        return hit.get_point();
    return hullPoint;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::Fire(int32_t weapon, int32_t muzzle, Ref<SpaceShipModel> target,
                                                                   Vector3 point, std::shared_ptr<WeaponHit> hit)
{
    if (isDead)
        co_return;
    const WeaponMuzzle* m = MuzzleAt(weapons, weapon, muzzle);
    if (m == nullptr || !Alive(target) || !hit)
    {
        LogShotError("no muzzle, target or hit");
        co_return;
    }
    const Weapon& w = weapons[static_cast<size_t>(weapon)];
    if (!Alive(w.projectile))
    {
        LogShotError("the weapon has no projectile");
        co_return;
    }
    const Ref<ReravUveruv::Transform> muzzlePoint = m->muzzlePoint;
    const int32_t kind = w.kind;
    const Ref<ReravUveruv::GameObject> marker = ReravUveruv::GameObject::New(String(kHitPointName));
    const Ref<ReravUveruv::Transform> hitPoint = marker->get_transform();
    hitPoint->SetParent(target->get_transform()->get_parent(), true);
    const bool hits = hit->hullDamage > 0 || hit->shieldDamage > 0;
    if (hits)
        hitPoint->set_position(point);
    else
    {
        const Vector3 offset = point - target->get_transform()->get_position();
        marker->AddComponent<AttackMissPosition>()->Setup(muzzlePoint, target->get_transform(), point + offset * 0.5f);
    }
    if (OnFireWeapon.HasSubscribers())
        OnFireWeapon.Invoke(kind, hits);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !Alive(muzzlePoint) || !Alive(marker))
        co_return;

    const Vector3 aim = hitPoint->get_position() - muzzlePoint->get_position();
    if (aim.sqrMagnitude() > 0)
        muzzlePoint->set_rotation(Quaternion::LookRotation(aim, muzzlePoint->get_up()));
    const Ref<Projectile> chosen = hit->isSpecial && Alive(w.superProjectile) ? w.superProjectile : w.projectile;
    const Ref<ReravUveruv::GameObject> flash =
        Alive(chosen->muzzleFlash) ? SpawnAt(chosen->muzzleFlash, muzzlePoint->get_position(), muzzlePoint->get_rotation(), muzzlePoint)
                                   : nullptr;

    co_yield ReravUveruv::WaitForSeconds::Create(chosen->launchDelay);
    if (!Alive(muzzlePoint) || !Alive(chosen) || !Alive(marker))
    {
        if (Alive(flash))
            ObjectPool::RecycleInstance(flash);
        if (Alive(marker))
            ReravUveruv::Object::Destroy(marker);
        co_return;
    }
    const Ref<ReravUveruv::GameObject> spawned =
        ObjectPool::Spawn(chosen->get_gameObject(), muzzlePoint->get_position(), muzzlePoint->get_rotation(), String(kPoolGroup));
    const Ref<Projectile> projectile = spawned ? spawned->GetComponent<Projectile>() : nullptr;
    if (!projectile)
    {
        LogShotError("the projectile prefab has no projectile");
        ReravUveruv::Object::Destroy(marker);
        co_return;
    }
    projectile->source = muzzlePoint;
    projectile->target = hitPoint;
    projectile->OnFireStart();
    if (Alive(chosen->fireSound) && Alive(m_WeaponAudio))
        m_WeaponAudio->PlayOneShot(chosen->fireSound);

    const auto context = std::make_shared<FireContext>();
    context->weapon = weapon;
    context->muzzle = muzzle;
    context->target = target;
    context->hit = hit;
    context->hitPoint = hitPoint;
    context->flash = flash;
    context->projectile = projectile;
    context->shooter = Ref<SpaceShipModel>(this);
    const std::weak_ptr<FireContext> weak = context;
    projectile->OnBeginHit = Projectile::EventHandler::From([weak] {
        if (const std::shared_ptr<FireContext> c = weak.lock())
            c->OnBeginHit();
    });
    projectile->OnFinished = Projectile::EventHandler::From([weak] {
        if (const std::shared_ptr<FireContext> c = weak.lock())
            c->OnFinished();
    });
    activeShots.push_back(context);
}

void FireContext::OnBeginHit()
{
    const Ref<SpaceShipModel> model = shooter.Lock();
    const Ref<SpaceShipModel> victim = target.Lock();
    if (!Alive(model) || !Alive(victim) || !hit)
        return;
    const WeaponMuzzle* m = MuzzleAt(model->weapons, weapon, muzzle);
    if (m == nullptr)
        return;
    const Weapon w = model->weapons[static_cast<size_t>(weapon)];
    const Ref<ReravUveruv::Transform> muzzlePoint = m->muzzlePoint;
    if (victim->OnHitByWeapon.HasSubscribers())
        victim->OnHitByWeapon.Invoke(w.kind, hit, victim);
    if (!Alive(victim) || !Alive(hitPoint) || !Alive(muzzlePoint) || !Alive(model))
        return;

    const Ref<Projectile> p = hit->isSpecial ? w.superProjectile : w.projectile;
    Ref<ReravUveruv::GameObject> impact;
    if (Alive(p) && Alive(p->impactFx) && hit->shieldDamage == 0 && hit->hullDamage >= 1)
    {
        const Ref<ReravUveruv::GameObject>& prefab = hit->isCritical ? p->critHit : p->impactFx;
        const Ref<ReravUveruv::AudioClip>& sound = hit->isCritical ? p->critSound : p->impactSound;
        impact = SpawnAt(prefab, hitPoint->get_position(), muzzlePoint->get_rotation(), victim->get_transform());
        if (Alive(sound) && Alive(victim->get_weaponAudio()))
            victim->get_weaponAudio()->PlayOneShot(sound);
    }
    if (hit->shieldDamage > 0)
        victim->OnHit(hitPoint->get_position());
    else if (hit->hullDamage > 0 && !victim->hullHitFx.empty())
    {
        const int32_t pick = ShipFxRandom::Range(0, static_cast<int32_t>(victim->hullHitFx.size()));
        const Ref<ReravUveruv::GameObject> damage =
            SpawnAt(victim->hullHitFx[static_cast<size_t>(pick)], hitPoint->get_position(), muzzlePoint->get_rotation(),
                    victim->get_transform());
        if (damage)
            model->StartCoroutine(model->DespawnAfterDelay(damage, SpaceShipModel::kHullDamageSeconds));
    }
    if (impact)
        model->StartCoroutine(model->DespawnAfterDelay(impact, SpaceShipModel::kImpactSeconds));
}

void FireContext::OnFinished()
{
    // Everything here is local: the context may be released when it leaves the shots.
    const Ref<SpaceShipModel> model = shooter.Lock();
    const Ref<Projectile> spent = projectile;
    if (Alive(spent))
    {
        spent->OnBeginHit = nullptr;
        spent->OnFinished = nullptr;
        ObjectPool::RecycleInstance(spent->get_gameObject());
    }
    if (Alive(hitPoint))
        ReravUveruv::Object::Destroy(hitPoint->get_gameObject());
    if (Alive(flash))
        ObjectPool::RecycleInstance(flash);
    if (!Alive(model))
        return;
    if (const WeaponMuzzle* m = MuzzleAt(model->weapons, weapon, muzzle))
        m->muzzlePoint->set_localRotation(m->muzzleOrot);
    std::erase_if(model->activeShots, [this](const std::shared_ptr<FireContext>& c) { return c.get() == this; });
}

void FireContext::OnCameraCut()
{
    if (Alive(projectile))
        projectile->OnCameraCut();
}

void SpaceShipModel::BeginShot()
{
    const auto shots = activeShots;
    for (const std::shared_ptr<FireContext>& shot : shots)
        shot->OnCameraCut();
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::DespawnAfterDelay(Ref<ReravUveruv::GameObject> obj, float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    if (Alive(obj))
        ObjectPool::RecycleInstance(obj);
}

void SpaceShipModel::FireSuperWeapons(SpaceShipModel* target, const WeaponShot& shot)
{
    if (target == nullptr || !ReravUveruv::Object::IsNativeObjectAlive(target))
        return;
    const Vector3 point = target->get_transform()->get_position();
    bool anyBurstWeapon = false, started = false, anyBurstMuzzle = false;
    for (size_t w = 0; w < weapons.size(); ++w)
    {
        if (weapons[w].superFireCount <= 0)
            continue;
        anyBurstWeapon = true;
        anyBurstMuzzle |= HasMuzzle(weapons[w]);
        for (size_t m = 0; m < weapons[w].muzzles.size(); ++m)
            if (CheckFiringAngle(weapons[w], weapons[w].muzzles[m], point))
            {
                StartCoroutine(FireSuperWeapon(static_cast<int32_t>(w), static_cast<int32_t>(m), Ref<SpaceShipModel>(target), shot));
                started = true;
            }
    }
    if (!anyBurstWeapon)
    {
        for (int32_t i = 0; i < kFallbackShots; ++i)
            FireWeapon(target, shot);
        return;
    }
    // Burst weapons without muzzles never fire: the burst is dropped rather than retried for ever.
    if (!started && anyBurstMuzzle)
        StartCoroutine(QueueSuperShot(Ref<SpaceShipModel>(target), shot));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::QueueSuperShot(Ref<SpaceShipModel> target, WeaponShot shot)
{
    co_yield ReravUveruv::WaitForSeconds::Create(kRetrySeconds);
    if (Targetable(target))
        FireSuperWeapons(target.Get(), shot);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::FireSuperWeapon(int32_t weapon, int32_t muzzle, Ref<SpaceShipModel> target,
                                                                              WeaponShot shot)
{
    if (MuzzleAt(weapons, weapon, muzzle) == nullptr || !Alive(target))
        co_return;
    const Vector3 offset = FindTargetOffset(target.Get());
    const float jitter = weapons[static_cast<size_t>(weapon)].superFireJitter;
    const float d = ShipFxRandom::Range(0.0f, jitter);
    if (d > 0)
        co_yield ReravUveruv::WaitForSeconds::Create(d);
    // Read again after every wait: the weapons may have gone with the model's clean-up.
    for (int32_t n = weapons.size() > static_cast<size_t>(weapon) ? weapons[static_cast<size_t>(weapon)].superFireCount : 0; n > 0;)
    {
        if (!Alive(target) || MuzzleAt(weapons, weapon, muzzle) == nullptr)
            co_return;
        FireFromMuzzle(weapon, muzzle, target.Get(), target->get_transform()->TransformPoint(offset), shot);
        if (--n == 0)
            co_return;
        const Weapon& w = weapons[static_cast<size_t>(weapon)];
        co_yield ReravUveruv::WaitForSeconds::Create(w.superFireInterval + ShipFxRandom::Range(0.0f, w.superFireJitter));
    }
}

std::vector<WeaponShot> SpaceShipModel::CreateBackgroundShots(const Ref<SpaceShipModel>& target, bool kill)
{
    const int32_t hits = kill ? 1 : ReravUveruv::Random::Range(1, 3);
    const int32_t count = kill ? 1 : hits + ReravUveruv::Random::Range(0, 2);
    const float step = 1.0f / float(count);
    std::vector<WeaponShot> shots;
    for (int32_t i = 0; i < count; ++i)
    {
        WeaponShot shot;
        shot.hit = std::make_shared<WeaponHit>();
        if (i < hits)
        {
            shot.hit->hullDamage = 1;
            shot.hit->shieldDamage = ReravUveruv::Random::Range(0, 1);
        }
        const float base = float(i) * step;
        shot.delay = base + ReravUveruv::Random::Range(0.0f, base * 0.4f);
        shot.weaponMask = ReravUveruv::Random::value() > 0.3f ? 1 : 2;
        shots.push_back(shot);
        StartCoroutine(QueueShot(shot, target));
    }
    if (kill && Alive(target) && target->backgroundDeathHandler == 0)
    {
        const ScriptRuntime::WeakRef<SpaceShipModel> self(this);
        target->backgroundDeathHandler = target->OnHitByWeapon.Add(
            [self](int32_t kind, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel> hitTarget) {
                if (const Ref<SpaceShipModel> shooter = self.Lock(); Alive(shooter))
                    shooter->OpponentBackgroundDeath(kind, std::move(hit), std::move(hitTarget));
            });
    }
    return shots;
}

void SpaceShipModel::FireContinuously(SpaceShipModel* target)
{
    StopFireContinuously();
    continuousFire = StartCoroutine(FireAtInterval(Ref<SpaceShipModel>(target)));
}

void SpaceShipModel::StopFireContinuously()
{
    if (continuousFire)
        StopCoroutine(continuousFire);
    continuousFire = nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShipModel::FireAtInterval(Ref<SpaceShipModel> target)
{
    while (true)
    {
        if (!Alive(target) || target->isDead)
        {
            continuousFire = nullptr;
            co_return;
        }
        co_yield ReravUveruv::WaitForSeconds::Create(ShipFxRandom::Range(1.2f, 2.0f));
        WeaponShot shot;
        shot.hit = std::make_shared<WeaponHit>();
        if (ShipFxRandom::value() < 0.5f)
            shot.hit->hullDamage = 1;
        shot.hit->processed = true;
        shot.weaponMask = 3;
        if (Alive(target))
            FireWeapon(target.Get(), shot);
    }
}

void SpaceShipModel::CleanupAfterCombat()
{
    for (const std::shared_ptr<FireContext>& shot : activeShots)
        if (Alive(shot->projectile))
        {
            shot->projectile->OnBeginHit = nullptr;
            shot->projectile->OnFinished = nullptr;
        }
    activeShots.clear();
    fizzles.clear();
    StopAllCoroutines();
    continuousFire = nullptr;
}

void SpaceShipModel::BeginBattle()
{
    if (!hullCacheFilled)
        CacheVertexData();
    const String group(kPoolGroup);
    for (const Weapon& weapon : weapons)
        for (const Ref<Projectile>* projectile : {&weapon.projectile, &weapon.superProjectile})
            if (Alive(*projectile))
                (*projectile)->ReserveEffects(1, group);
    for (const Ref<ReravUveruv::GameObject>& fx : hullHitFx)
        ObjectPool::ReserveMoreIfNotNull(fx, 1, group);
}

void SpaceShipModel::set_weaponState(bool value)
{
    if (value == m_WeaponState)
        return;
    m_WeaponState = value;
    if (value)
    {
        for (const Ref<ReravUveruv::GameObject>& fizzle : fizzles)
            if (Alive(fizzle))
                ObjectPool::RecycleInstance(fizzle);
        fizzles.clear();
        return;
    }
    for (const Weapon& weapon : weapons)
    {
        if (!Alive(weapon.projectile) || !Alive(weapon.projectile->offlineFx))
            continue;
        for (const WeaponMuzzle& muzzle : weapon.muzzles)
            if (Alive(muzzle.muzzlePoint))
                if (const Ref<ReravUveruv::GameObject> fizzle = SpawnAt(weapon.projectile->offlineFx, muzzle.muzzlePoint->get_position(),
                                                                        muzzle.muzzlePoint->get_rotation(), get_transform()))
                    fizzles.push_back(fizzle);
    }
}
}
