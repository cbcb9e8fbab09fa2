#pragma once
// A ship battle run headless: the battle screen's frame order (player unit, enemy unit, the enemy
// behaviour's choice, the completion check) at a fixed step on the virtual clock, the engine's
// generator seeded, null-object or recording models, no camera, and a scripted list of the
// player's inputs (frame -> action index). Without impact callbacks hits land by their deadline.

#include "game/features/ships/EnemyBehaviors.h"

class HeadlessFrameLoop;

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
// Records every call with its arguments; with impacts on, each fired hit reaches its target through
// the impact (begin-hit, then finished) after impactDelay seconds.
class RecordingShipModel final : public Game::IShipBattleModel
{
public:
    bool IsAlive() const override { return alive && (shown == nullptr || shown->IsAlive()); }
    void FireWeapon(Game::IShipBattleModel* target, const Game::WeaponShot& shot) override;
    void FireSuperWeapons(Game::IShipBattleModel* target, const Game::WeaponShot& shot) override;
    void Death(float seconds) override;
    void RepairHullFor(float seconds) override;
    void RepairShieldsFor(float seconds) override;
    void SetStatusFX(int32_t statuses) override;
    void SetBoarded(bool boarded) override;

    struct Flight
    {
        std::shared_ptr<Game::WeaponHit> hit;
        float arrival;
    };
    std::vector<std::string> calls;
    // A shown model each call goes on to after it is recorded (a shot's target as the target's
    // own shown model); alive only while that one is.
    Game::IShipBattleModel* shown = nullptr;
    bool alive = true;
    Game::IShipBattleModel* lastTarget = nullptr; // of the last shot
    bool impacts = false;
    float impactDelay = 0.5f;
    std::vector<Flight> inFlight; // hits on their way to the enemy's model

private:
    void Fired(const char* name, const Game::WeaponShot& shot);
};

enum class BattleOutcome
{
    Ongoing = 1,
    Won = 2,
    Lost = 3,
    OutOfTime = 4,
};

struct BattleHarnessOptions
{
    double step = 1.0 / 60.0;
    int engineSeed = 1;
    bool recordingModels = false;
    bool impacts = false;
    bool withModels = true;      // false: units without a model (they fire nothing)
    // With recording models: the models the recordings go on to (the caller keeps them).
    Game::IShipBattleModel* shownPlayer = nullptr;
    Game::IShipBattleModel* shownEnemy = nullptr;
    std::map<int, int> inputs;   // frame (from 1) -> the player's action index
    Game::BehaviorType behavior = Game::BehaviorType::Basic;
    bool useBattleBehavior = true; // the battle's own behaviour type
};

// Moves the clock by the seconds and runs one frame of the time source (Time.time, Time.deltaTime).
using BattleFrameAdvance = std::function<void(double seconds)>;

// A hit as a shot landing now would carry it (its deadline 2 s away).
std::shared_ptr<Game::WeaponHit> LandingHit(int32_t shieldDamage, int32_t hullDamage, bool critical, int32_t id);

// The test battle with both ships full, the seeds 1 and 12345 (the debug console's starts them
// empty).
ScriptRuntime::Ref<Game::Battle> FullTestBattle();
// The checked-in battles' options at the step: the player's scripted actions over 75 s.
BattleHarnessOptions ScriptedBattle(double step);

class BattleHarness
{
public:
    // On the virtual clock of the headless player loop (BattleHarnessLoop.cpp).
    BattleHarness(HeadlessFrameLoop& loop, ScriptRuntime::Ref<Game::Battle> battle, BattleHarnessOptions options = {});
    // On any time source (the fuzz target's own clock).
    BattleHarness(BattleFrameAdvance advance, ScriptRuntime::Ref<Game::Battle> battle, BattleHarnessOptions options = {});

    // One frame; false once the battle is decided.
    bool Step();
    // Frames until the battle is decided (at most maxFrames); the number run.
    int RunToEnd(int maxFrames = 1000000);

    Game::ShipBattleUnit& Player() { return *player; }
    Game::ShipBattleUnit& Enemy() { return *enemy; }
    Game::BattleLog& Log() { return *log; }
    RecordingShipModel* PlayerRecording() { return recordingPlayer.get(); }
    RecordingShipModel* EnemyRecording() { return recordingEnemy.get(); }
    BattleOutcome Outcome() const { return outcome; }
    int Frame() const { return frame; }
    Game::BattleStatistics Statistics() const { return statistics; }

private:
    void DeliverImpacts(RecordingShipModel& from, Game::ShipBattleUnit& target);

    BattleFrameAdvance advance;
    ScriptRuntime::Ref<Game::Battle> battle;
    BattleHarnessOptions options;
    std::unique_ptr<Game::BattleLog> log;
    std::unique_ptr<Game::NullShipBattleModel> nullPlayer, nullEnemy;
    std::unique_ptr<RecordingShipModel> recordingPlayer, recordingEnemy;
    std::unique_ptr<Game::ShipBattleUnit> player, enemy;
    std::unique_ptr<Game::IBehavior> behavior;
    BattleOutcome outcome = BattleOutcome::Ongoing;
    Game::BattleStatistics statistics;
    float startTime = 0;
    int frame = 0;
};
}
