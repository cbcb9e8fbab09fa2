// The boss fight's fleet: the squads init builds, the forces between kinds and within a squad, the
// leash, the lasting side-step after a near pass, the lurch's chance, the camera's smoothing, and
// 300 steps from a fixed seed against the checked-in positions.

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/ships/BossBattleSimulation.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Random;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr float kFrame = 1.0f / 60.0f;
constexpr char kSnapshot[] = "/tests/game/features/ships/Data/boss-simulation-300-steps.txt";

class BossBattleSimulationTest : public GameWorld
{
protected:
    Ref<BossBattleSimulation> Make(int32_t count, int seed = 7)
    {
        Random::set_seed(seed);
        const Ref<BossBattleSimulation> simulation = ScriptRuntime::New<BossBattleSimulation>();
        simulation->init(count);
        return simulation;
    }
    static void GiveObjects(const Ref<BossBattleSimulation>& simulation)
    {
        for (size_t i = 0; i < simulation->ships.size(); ++i)
            simulation->ships[i]->ship = GameObject::New(String(("ship" + std::to_string(i)).c_str()));
        simulation->camera = GameObject::New(String("camera"));
    }
    static Ref<ShipState> State(const char* side, const char* name, Vector3 position)
    {
        const Ref<ShipState> state = ShipState::Create(String(side), String(name), 1.0f);
        state->position = position;
        return state;
    }
};

TEST_F(BossBattleSimulationTest, InitBuildsTheBossAndSquadsOfFiveThatShareTheirStart)
{
    const Ref<BossBattleSimulation> lone = Make(1);
    ASSERT_EQ(lone->ships.size(), 1u);
    EXPECT_EQ(lone->ships[0].Get(), lone->boss.Get());
    EXPECT_FALSE(lone->followShip) << "no wingman to follow";
    EXPECT_FLOAT_EQ(lone->otherKindForce, -400.0f);
    EXPECT_FLOAT_EQ(lone->sameSquadForce, -100.0f);
    EXPECT_FLOAT_EQ(lone->spawnRadius, 15.0f);
    EXPECT_EQ(lone->cameraOffset, Vector3(0, 0.4f, 0));
    EXPECT_NEAR(lone->cameraPoint->current.magnitude(), 15.0f * 100.0f, 0.1f) << "the camera starts far out";
    // Without a followed ship the camera is left alone.
    GiveObjects(lone);
    lone->camera->get_transform()->set_localPosition(Vector3(1, 2, 3));
    lone->update(kFrame);
    EXPECT_EQ(lone->camera->get_transform()->get_localPosition(), Vector3(1, 2, 3));

    const Ref<BossBattleSimulation> fleet = Make(25);
    ASSERT_EQ(fleet->ships.size(), 25u);
    EXPECT_EQ(fleet->followShip.Get(), fleet->ships[1].Get());
    EXPECT_FLOAT_EQ(fleet->boss->boundRadius, 10.0f);
    EXPECT_FLOAT_EQ(fleet->boss->forceScale, 0.1f);
    EXPECT_FLOAT_EQ(fleet->boss->separation, 13.5f);
    for (int32_t i = 0; i < 24; ++i)
    {
        const ShipState& wingman = *fleet->ships[size_t(i) + 1];
        const ShipState& leader = *fleet->ships[size_t(i - i % 5) + 1];
        EXPECT_EQ(wingman.name.ToUTF8(), std::string(BossBattleSimulation::kWingmanSide) + char('0' + i % 5));
        EXPECT_NE(wingman.side, fleet->boss->side);
        EXPECT_EQ(wingman.velocity, leader.velocity) << "squad velocity, wingman " << i;
        // Same direction, each shifted along x by i × 5 − 10 from the sphere.
        const Vector3 onSphere(wingman.position.x - float(i * 5 - 10), wingman.position.y, wingman.position.z);
        const Vector3 leaderOnSphere(leader.position.x - float((i - i % 5) * 5 - 10), leader.position.y, leader.position.z);
        EXPECT_NEAR(onSphere.magnitude(), 15.0f, 1e-3f);
        EXPECT_EQ(onSphere, leaderOnSphere) << "squad direction, wingman " << i;
        const float agility = i == 9 ? 20.0f : i > 5 ? 0.5f : 3.0f;
        EXPECT_FLOAT_EQ(wingman.forceScale, agility) << i;
        EXPECT_FLOAT_EQ(wingman.maxSpeed, i == 9 ? 30.0f : 12.0f) << i;
    }
    EXPECT_NE(fleet->ships[1]->velocity, fleet->ships[6]->velocity) << "the next squad draws its own";
}

TEST_F(BossBattleSimulationTest, ForcesPushApartByKindAndSquadWithTheInverseSquare)
{
    const Ref<BossBattleSimulation> simulation = Make(1);
    simulation->ships.clear();
    // A at the origin; B of another kind 10 to the right; C of A's squad 20 up; D of A's kind in
    // another squad 10 to the left. Nobody moves, so nobody drives forward.
    const Ref<ShipState> a = State("wing", "wing0", Vector3(0, 0, 0));
    const Ref<ShipState> b = State("boss", "boss", Vector3(10, 0, 0));
    const Ref<ShipState> c = State("wing", "wing0", Vector3(0, 20, 0));
    const Ref<ShipState> d = State("wing", "wing1", Vector3(-10, 0, 0));
    simulation->ships = {a, b, c, d};
    simulation->processForces();
    // −400 / 100 along +x from B, −100 / 400 along +y from C, nothing from D.
    EXPECT_NEAR(a->force.x, -4.0f, 1e-5f);
    EXPECT_NEAR(a->force.y, -0.25f, 1e-5f);
    EXPECT_NEAR(a->force.z, 0.0f, 1e-5f);
    EXPECT_FALSE(a->tooClose);

    // Two ships on one point: that pair is skipped and nothing turns into NaN.
    const Ref<ShipState> twin = State("boss", "boss", Vector3(0, 0, 0));
    twin->velocity = Vector3(1, 0, 0);
    simulation->ships = {a, twin};
    a->velocity = Vector3(0, 0, 1);
    simulation->update(kFrame);
    for (const Ref<ShipState>& ship : simulation->ships)
        EXPECT_FALSE(std::isnan(ship->position.x) || std::isnan(ship->position.y) || std::isnan(ship->position.z));
}

TEST_F(BossBattleSimulationTest, ANearPassEndsTheForwardDriveForGood)
{
    const Ref<BossBattleSimulation> simulation = Make(1);
    const Ref<ShipState> a = State("wing", "wing0", Vector3(0, 0, 0));
    const Ref<ShipState> b = State("boss", "boss", Vector3(3, 0, 0)); // inside B's separation 5
    a->velocity = Vector3(0, 0, 2);
    simulation->ships = {a, b};
    simulation->processForces();
    EXPECT_TRUE(a->tooClose);
    // The side-step: looking along −velocity (−z), the left vector turns to +x; 1 − (5 − 3) / 5.
    EXPECT_NEAR(a->force.x, 0.6f, 1e-4f);
    EXPECT_NEAR(a->force.z, 0.0f, 1e-4f) << "no forward drive";

    b->position = Vector3(100, 0, 0); // far apart again
    simulation->processForces();
    EXPECT_TRUE(a->tooClose) << "never cleared";
    EXPECT_NEAR(a->force.z, 0.0f, 1e-4f) << "still no forward drive";
    EXPECT_NEAR(b->force.magnitude(), 0.0f, 0.05f) << "b never came close and has no velocity to drive";
}

TEST_F(BossBattleSimulationTest, AShipBeyondItsLeashStopsDeadAndIsPulledBack)
{
    const Ref<BossBattleSimulation> simulation = Make(1);
    const Ref<ShipState> far = State("wing", "wing0", Vector3(50, 0, 0));
    far->velocity = Vector3(0, 5, 0);
    simulation->ships = {far};
    simulation->processForces();
    simulation->constrian();
    EXPECT_EQ(far->velocity, Vector3::zero());
    // The forward drive (+y × 12) plus the pull −x × 3 / 3.
    EXPECT_NEAR(far->force.x, -1.0f, 1e-5f);
    EXPECT_NEAR(far->force.y, 12.0f, 1e-4f);

    // The boss (leash 10, force scale 0.1) drifts back slowly.
    const Ref<BossBattleSimulation> fleet = Make(1);
    fleet->boss->position = Vector3(20, 0, 0);
    const float before = fleet->boss->position.x;
    for (int i = 0; i < 10; ++i)
        fleet->update(kFrame);
    EXPECT_LT(fleet->boss->position.x, before);
    EXPECT_GT(fleet->boss->position.x, before - 0.01f);
}

TEST_F(BossBattleSimulationTest, TheLurchComesOnceInAThousandCallsAtAnyStep)
{
    // Counted by the boss's velocity jumping by its top speed; calls at a fifth of the frame time.
    const Ref<BossBattleSimulation> simulation = Make(1, 11);
    int lurches = 0;
    constexpr int kCalls = 40000;
    for (int i = 0; i < kCalls; ++i)
    {
        simulation->boss->position = Vector3::zero();
        simulation->boss->velocity = Vector3::zero();
        simulation->boss->previousForce = Vector3::zero();
        simulation->update(kFrame / 5.0f);
        // Without a lurch, one step moves the boss by at most 0.1 × 2 / 300 units.
        if (simulation->boss->position.magnitude() > 0.01f)
            ++lurches;
    }
    EXPECT_GE(lurches, 20);
    EXPECT_LE(lurches, 65) << "about 40 expected";
}

TEST_F(BossBattleSimulationTest, ShakePointAndTheCameraSmoothTowardsTheirTargets)
{
    const Ref<ShakePoint> point = ScriptRuntime::New<ShakePoint>();
    EXPECT_EQ(point->update(Vector3(10, 0, 0), 0.1f), Vector3(5, 0, 0)) << "5 × t of the way";
    EXPECT_EQ(point->target, Vector3(10, 0, 0));
    EXPECT_EQ(point->update(Vector3(10, 0, 0), 1.0f), Vector3(10, 0, 0)) << "clamped at the target";

    const Ref<BossBattleSimulation> simulation = Make(2);
    GiveObjects(simulation);
    simulation->boss->position = Vector3::zero();
    simulation->ships[1]->position = Vector3(4, 0, 0);
    simulation->boss->apply();
    simulation->ships[1]->apply();
    simulation->cameraPoint->current = Vector3::zero();
    simulation->adjustCamera(0.01f);
    // v = (8, 0, 0) lengthened by 2; the camera moves 25 × dt of the way to (10, 0.4, 0).
    EXPECT_EQ(simulation->camera->get_transform()->get_localPosition(), Vector3(2.5f, 0.1f, 0));

    simulation->useAnchor = true;
    simulation->anchor = Vector3(0, 0, -3);
    simulation->cameraPoint->current = Vector3::zero();
    simulation->adjustCamera(0.04f);
    EXPECT_EQ(simulation->camera->get_transform()->get_localPosition(), Vector3(0, 0.4f, -8)) << "from the anchor × 2";
}

TEST_F(BossBattleSimulationTest, ShipStateDefaultsAndApply)
{
    const Ref<ShipState> state = ShipState::Create(String("wing"), String("wing3"), 0.5f);
    EXPECT_FLOAT_EQ(state->boundRadius, 40.0f);
    EXPECT_FLOAT_EQ(state->forceScale, 3.0f);
    EXPECT_FLOAT_EQ(state->maxSpeed, 12.0f);
    EXPECT_FLOAT_EQ(state->separation, 5.0f);
    EXPECT_FLOAT_EQ(state->weight, 0.5f);
    EXPECT_FALSE(state->tooClose);
    EXPECT_FLOAT_EQ(ReravUveruv::Quaternion::Dot(state->rotation, ReravUveruv::Quaternion::identity()), 1.0f);
    state->apply(); // no object: nothing

    const Ref<GameObject> parent = GameObject::New(String("parent"));
    parent->get_transform()->set_position(Vector3(100, 0, 0));
    parent->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 90, 0));
    state->ship = GameObject::New(String("ship"));
    state->ship->get_transform()->SetParent(parent->get_transform(), false);
    state->position = Vector3(1, -2, 3);
    state->rotation = ReravUveruv::Quaternion::Euler(0, 0, 30);
    state->apply();
    EXPECT_EQ(state->ship->get_transform()->get_localPosition(), Vector3(2, -4, 6));
    EXPECT_GT(std::fabs(ReravUveruv::Quaternion::Dot(state->ship->get_transform()->get_rotation(), state->rotation)), 0.9999f)
        << "the world rotation";
}

// [SECTION] Snapshot
std::string Snapshot(const BossBattleSimulation& simulation)
{
    std::string text;
    for (const Ref<ShipState>& ship : simulation.ships)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", double(ship->position.x), double(ship->position.y), double(ship->position.z));
        text += line;
    }
    return text;
}

std::vector<float> Numbers(const std::string& text)
{
    std::vector<float> values;
    std::istringstream in(text);
    for (float value; in >> value;)
        values.push_back(value);
    return values;
}

TEST_F(BossBattleSimulationTest, ThreeHundredStepsFromAFixedSeedMatchTheSnapshot)
{
    const Ref<BossBattleSimulation> simulation = Make(25, 2024);
    GiveObjects(simulation);
    for (int step = 0; step < 300; ++step)
        simulation->update(kFrame / 5.0f); // as the battle camera steps it
    const std::string actual = Snapshot(*simulation);
    const std::string path = korvotest::SourceDir() + kSnapshot;
    if (std::getenv("KORVO_UPDATE_GOLDENS"))
        std::ofstream(path, std::ios::binary) << actual;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<float> want = Numbers(expected), got = Numbers(actual);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 2e-3f) << "ship " << i / 3 << " axis " << i % 3;
    for (const Ref<ShipState>& ship : simulation->ships)
        EXPECT_LT(ship->position.magnitude(), 200.0f) << "the leash keeps the fleet near the boss";
}
}
}
