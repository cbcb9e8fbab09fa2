#include "game/features/ships/BossBattleSimulation.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Quaternion;
using ReravUveruv::Random;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

namespace
{
// (2u − 1, (2v − 1) / 5, 2w − 1), three fresh values.
Vector3 FlatRandomDirection()
{
    const float u = Random::value();
    const float v = Random::value();
    const float w = Random::value();
    return Vector3(2.0f * u - 1.0f, (2.0f * v - 1.0f) / 5.0f, 2.0f * w - 1.0f);
}

// The engine's look rotation, whose zero direction gives identity; without its log line.
Quaternion LookAlongVelocity(const Vector3& direction)
{
    if (direction.sqrMagnitude() < 1e-10f)
        return Quaternion::identity();
    return Quaternion::LookRotation(direction);
}

bool IsAliveObject(const Ref<ReravUveruv::GameObject>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}
}

Vector3 ShakePoint::update(Vector3 newTarget, float t)
{
    target = newTarget;
    current = Vector3::Lerp(current, target, 5.0f * t);
    return current;
}

BossBattleSimulation::BossBattleSimulation()
    : lookPoint(ScriptRuntime::New<ShakePoint>()), cameraPoint(ScriptRuntime::New<ShakePoint>())
{
}

void BossBattleSimulation::init(int32_t count)
{
    otherKindForce *= 200.0f;
    sameSquadForce *= 200.0f;

    boss = ShipState::Create(ScriptRuntime::String(kBossSide), ScriptRuntime::String(kBossName), 1.0f);
    ships.push_back(boss);

    cameraPoint->current = FlatRandomDirection().normalized() * (spawnRadius * 20.0f * 5.0f);

    Vector3 direction;
    Vector3 groupVelocity;
    for (int32_t i = 0; i <= count - 2; ++i)
    {
        const std::string name = std::string(kWingmanSide) + char('0' + i % 5);
        const Ref<ShipState> wingman =
            ShipState::Create(ScriptRuntime::String(kWingmanSide), ScriptRuntime::String(name.c_str()), 1.0f);
        if (i % 5 == 0)
        {
            direction = FlatRandomDirection();
            const float u = Random::value();
            const float v = Random::value();
            const float w = Random::value();
            groupVelocity = Vector3(2.0f * u - 1.0f, 2.0f * v - 1.0f, 2.0f * w - 1.0f) / 2.0f;
        }
        wingman->position = direction.normalized() * spawnRadius;
        wingman->position.x += float(i * 5 - 10);
        wingman->velocity = groupVelocity;
        if (i > 5)
            wingman->forceScale = 0.5f;
        if (i == 9)
        {
            wingman->forceScale = 20.0f;
            wingman->maxSpeed = 30.0f;
        }
        ships.push_back(wingman);
    }

    followShip = ships.size() > 1 ? ships[1] : Ref<ShipState>();
    boss->boundRadius = 10.0f;
    boss->forceScale = 0.1f;
    boss->separation = 13.5f;
}

void BossBattleSimulation::update(float dt)
{
    if (boss && Random::value() < kLurchChance)
        boss->velocity = boss->velocity + Random::onUnitSphere() * boss->maxSpeed;
    processForces();
    constrian();
    applyForces(dt);
    moveShips(dt);
    adjustCamera(dt);
    for (const Ref<ShipState>& ship : ships)
        ship->apply();
}

void BossBattleSimulation::processForces()
{
    for (const Ref<ShipState>& a : ships)
    {
        a->force = Vector3::zero();
        for (const Ref<ShipState>& b : ships)
        {
            if (b.Get() == a.Get())
                continue;
            const Vector3 delta = b->position - a->position;
            const float d = delta.magnitude();
            // Two ships on one point have no direction between them.
            if (!(d > 0.0f))
                continue;
            const Vector3 dir = delta / d;
            if (d < b->separation)
            {
                a->tooClose = true;
                const Vector3 side = LookAlongVelocity(-a->velocity) * Vector3::left();
                a->force = a->force + side * (1.0f - (b->separation - d) / b->separation);
            }
            else if (a->side != b->side)
                a->force = a->force + dir * otherKindForce / d / d;
            else if (a->name == b->name)
                a->force = a->force + dir * sameSquadForce / d / d;
        }
        if (!a->tooClose)
            a->force = a->force + a->velocity.normalized() * a->maxSpeed;
    }
}

void BossBattleSimulation::constrian()
{
    for (const Ref<ShipState>& ship : ships)
    {
        if (ship->position.magnitude() <= ship->boundRadius)
            continue;
        ship->velocity = Vector3::zero();
        ship->force = ship->force + (-ship->position.normalized() * ship->forceScale) / 3.0f;
    }
}

void BossBattleSimulation::applyForces(float dt)
{
    for (const Ref<ShipState>& ship : ships)
    {
        const Vector3 average = (ship->force + ship->previousForce) / 2.0f;
        ship->velocity = ship->velocity + average * dt * ship->forceScale;
        if (ship->velocity.magnitude() > ship->maxSpeed)
            ship->velocity = ship->velocity.normalized() * ship->maxSpeed;
        ship->previousForce = ship->force;
    }
}

void BossBattleSimulation::moveShips(float dt)
{
    for (const Ref<ShipState>& ship : ships)
    {
        ship->position = ship->position + ship->velocity * dt;
        if (ship.Get() != boss.Get())
            ship->rotation = Quaternion::Slerp(ship->rotation, LookAlongVelocity(ship->velocity), dt);
    }
}

void BossBattleSimulation::adjustCamera(float dt)
{
    if (!followShip || !boss || !IsAliveObject(followShip->ship) || !IsAliveObject(boss->ship))
        return;
    const Vector3 bossPosition = boss->ship->get_transform()->get_localPosition();
    Vector3 v = useAnchor ? anchor * ShipState::kScale - bossPosition
                          : followShip->ship->get_transform()->get_localPosition() - bossPosition;
    const float length = v.magnitude();
    if (length > 0.0f)
        v = v * ((length + 2.0f) / length);
    const Vector3 target = bossPosition + v + cameraOffset;
    if (!IsAliveObject(camera))
        return;
    const Ref<ReravUveruv::Transform> cameraTransform = camera->get_transform();
    cameraTransform->set_localPosition(cameraPoint->update(target, dt * 5.0f));
    cameraTransform->LookAt(lookPoint->update(boss->ship->get_transform()->get_position(), dt));
}

void RegisterBossBattleSimulationClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShakePoint>("", "ShakePoint");
    image.Class<BossBattleSimulation>("", "BossBattleSimulation")
        .Method<&BossBattleSimulation::init>("init")
        .Method<&BossBattleSimulation::update>("update")
        .Field("spawnRadius", &BossBattleSimulation::spawnRadius)
        .Field("camera", &BossBattleSimulation::camera)
        .Field("useAnchor", &BossBattleSimulation::useAnchor);
}
}
