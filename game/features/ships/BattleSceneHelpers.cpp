#include "game/features/ships/BattleSceneHelpers.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ReravUveruv::Vector3;

void AttackMissPosition::Setup(ScriptRuntime::Ref<ReravUveruv::Transform> from, ScriptRuntime::Ref<ReravUveruv::Transform> to,
                               Vector3 missPoint)
{
    source = std::move(from);
    target = std::move(to);
    offset = target ? missPoint - target->get_position() : Vector3();
    distance = offset.magnitude();
}

Vector3 AttackMissPosition::MissPoint(const Vector3& s, const Vector3& t, const Vector3& offset, float distance)
{
    const Vector3 dir = (t - s).normalized();
    const Vector3 across = offset - dir * Vector3::Dot(offset, dir);
    const Vector3 p = across.normalized() * distance;
    return s + (t + p - s) * 2.0f;
}

void AttackMissPosition::Update()
{
    if (!source || !target || !ReravUveruv::Object::IsNativeObjectAlive(source.Get()) ||
        !ReravUveruv::Object::IsNativeObjectAlive(target.Get()))
        return;
    get_transform()->set_position(MissPoint(source->get_position(), target->get_position(), offset, distance));
}

void BattleShipState::BeginShot()
{
    fireZapters = fireTorpedos = false;
    lastFireZapters = lastFireTorpedos = false;
}

void BattleShipState::Update()
{
    // A handler may destroy the state.
    if (fireZapters != lastFireZapters)
    {
        lastFireZapters = fireZapters;
        if (fireZapters && OnFireZapters)
            OnFireZapters();
    }
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    if (fireTorpedos != lastFireTorpedos)
    {
        lastFireTorpedos = fireTorpedos;
        if (fireTorpedos && OnFireTorpedos)
            OnFireTorpedos();
    }
}

void RegisterBattleSceneHelperClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AttackMissPosition>("", "AttackMissPosition").Method<&AttackMissPosition::Update>("Update");
    image.Class<BattleShipState>("", "BattleShipState")
        .Method<&BattleShipState::Update>("Update")
        .Field("fireZapters", &BattleShipState::fireZapters)
        .Field("fireTorpedos", &BattleShipState::fireTorpedos);
}
}
