#pragma once
// The boss fight's background fleet: a force-based flocking of squads of five around a boss, and a
// camera that follows one wingman and looks at the boss. Randomness comes from the engine's
// generator (ReravUveruv::Random).

#include "game/features/ships/ShipState.h"

#include <vector>

namespace Game
{
// A point that eases towards its target.
class ShakePoint final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ShakePoint, ScriptingObject)
public:
    // Moves min(5 × t, 1) of the way from current to target and returns current.
    ReravUveruv::Vector3 update(ReravUveruv::Vector3 newTarget, float t);

    ReravUveruv::Vector3 target;
    ReravUveruv::Vector3 current;
};

class BossBattleSimulation final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BossBattleSimulation, ScriptingObject)
public:
    static constexpr const char* kBossSide = "boss";
    static constexpr const char* kBossName = "boss";
    static constexpr const char* kWingmanSide = "wing";
    static constexpr float kLurchChance = 0.001f;

    BossBattleSimulation();

    // The boss and count − 1 wingmen in squads of five; the force constants × 200. Call once.
    void init(int32_t count);
    // One step: the lurch, forces, leash, velocities, motion, camera, then every ship's apply.
    void update(float dt);

    // The steps of update, in its order.
    void processForces();
    void constrian();
    void applyForces(float dt);
    void moveShips(float dt);
    // Needs the objects of followShip and boss; does nothing while either is missing.
    void adjustCamera(float dt);

    // The boss first, then the wingmen; entry i's ship is the object of simulated ship i.
    std::vector<ScriptRuntime::Ref<ShipState>> ships;
    ScriptRuntime::Ref<ShipState> followShip;
    ScriptRuntime::Ref<ShipState> boss;
    float spawnRadius = 15.0f;
    ScriptRuntime::Ref<ReravUveruv::GameObject> camera;
    float otherKindForce = -2.0f;
    float sameSquadForce = -0.5f;
    ScriptRuntime::Ref<ShakePoint> lookPoint;
    ScriptRuntime::Ref<ShakePoint> cameraPoint;
    ReravUveruv::Vector3 cameraOffset{0.0f, 0.4f, 0.0f};
    // Aim from the anchor (simulation units) instead of the followed ship.
    bool useAnchor = false;
    ReravUveruv::Vector3 anchor;
};

void RegisterBossBattleSimulationClasses(ScriptRuntime::ImageBuilder& image);
}
