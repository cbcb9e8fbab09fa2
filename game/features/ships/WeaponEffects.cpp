#include "game/features/ships/WeaponEffects.h"

#include "game/features/ships/ShipObjects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

namespace
{
Vector3 Along(const Vector3& from, const Vector3& to, float f) { return from + (to - from) * f; }
}

void Projectile::ReserveEffects(int32_t count, const ScriptRuntime::String& group)
{
    ObjectPool::ReserveMore(get_gameObject(), count, group);
    for (const Ref<ReravUveruv::GameObject>* prefab : {&impactFx, &offlineFx, &muzzleFlash, &critHit})
        ObjectPool::ReserveMoreIfNotNull(*prefab, count, group);
}

void Zapter::Awake() { line = get_gameObject()->GetComponent<ReravUveruv::LineRenderer>(); }

bool Zapter::StillFlying()
{
    return ReravUveruv::Object::IsNativeObjectAlive(this) && Alive(source) && Alive(target);
}

void Zapter::SetLine(const Vector3& from, const Vector3& to)
{
    if (!Alive(line))
        return;
    line->SetPosition(0, from);
    line->SetPosition(1, to);
}

void Zapter::LateUpdate()
{
    if (!Alive(source) || !Alive(target))
        return;
    if (!Alive(line))
        line = get_gameObject()->GetComponent<ReravUveruv::LineRenderer>();
    const float dt = ReravUveruv::Time::get_deltaTime();
    phaseTime += dt;
    totalTime += dt;

    if (!materialAnimations.empty() && Alive(line))
    {
        const float span = 2.0f * travelTime + holdTime;
        const float t = ReravUveruv::Mathf::Clamp01(span > 0 ? totalTime / span : 1.0f);
        const Ref<ReravUveruv::Material> material = line->get_material();
        for (const MatAnim& entry : materialAnimations)
            if (Alive(material) && entry.curve)
                material->SetFloat(entry.property, entry.curve->Evaluate(t));
    }

    if (phase == kExtending)
    {
        if (phaseTime < travelTime)
        {
            const float f = ReravUveruv::Mathf::Clamp01(phaseTime / travelTime);
            SetLine(source->get_position(), Along(source->get_position(), target->get_position(), f));
            return;
        }
        phase = kHolding;
        phaseTime = 0;
        if (OnBeginHit)
            OnBeginHit();
        if (!StillFlying() || phase != kHolding)
            return;
    }
    if (phase == kHolding)
    {
        SetLine(source->get_position(), target->get_position());
        if (!(phaseTime > holdTime))
            return;
        phase = kRetracting;
        phaseTime = 0;
        if (OnEndHit)
            OnEndHit();
        if (!StillFlying() || phase != kRetracting)
            return;
    }
    const float f = travelTime > 0 ? ReravUveruv::Mathf::Clamp01(phaseTime / travelTime) : 1.0f;
    SetLine(Along(source->get_position(), target->get_position(), f), target->get_position());
    if (!(phaseTime > travelTime))
        return;
    phaseTime = 0;
    totalTime = 0;
    phase = kExtending;
    source = nullptr;
    target = nullptr;
    if (OnFinished)
        OnFinished();
}

void RegisterWeaponEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Projectile>("", "Projectile")
        .Field("travelTime", &Projectile::travelTime)
        .Field("holdTime", &Projectile::holdTime)
        .Field("speed", &Projectile::speed)
        .Field("launchDelay", &Projectile::launchDelay)
        .Field("muzzleFlash", &Projectile::muzzleFlash)
        .Field("impactFx", &Projectile::impactFx)
        .Field("offlineFx", &Projectile::offlineFx)
        .Field("critHit", &Projectile::critHit);
    image.Class<Zapter>("", "Zapter")
        .Method<&Zapter::Awake>("Awake")
        .Method<&Zapter::LateUpdate>("LateUpdate")
        .Field("line", &Zapter::line);
}
}
