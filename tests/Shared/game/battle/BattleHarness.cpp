#include "tests/Shared/game/battle/BattleHarness.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include <cstdio>

namespace GameTests
{
using namespace Game;

namespace
{
std::string Format(const char* pattern, double a)
{
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a);
    return text;
}
}

void RecordingShipModel::Fired(const char* name, const WeaponShot& shot)
{
    const WeaponHit& hit = *shot.hit;
    char text[160];
    std::snprintf(text, sizeof(text), "%s(mask %d, id %d, shield %d, hull %d, crit %d/%d, special %d)", name, shot.weaponMask, hit.id,
                  hit.shieldDamage, hit.hullDamage, int(hit.isCritical), hit.critBonus, int(hit.isSpecial));
    calls.emplace_back(text);
    if (impacts && hit.deadline > 0)
        inFlight.push_back({shot.hit, ReravUveruv::Time::get_time() + impactDelay});
}

namespace
{
// The target's shown model when it is a recording, else the target.
IShipBattleModel* ShownTarget(IShipBattleModel* target)
{
    const auto* recording = dynamic_cast<RecordingShipModel*>(target);
    return recording != nullptr ? recording->shown : target;
}
}

void RecordingShipModel::FireWeapon(IShipBattleModel* target, const WeaponShot& shot)
{
    lastTarget = target;
    Fired("FireWeapon", shot);
    if (shown)
        shown->FireWeapon(ShownTarget(target), shot);
}

void RecordingShipModel::FireSuperWeapons(IShipBattleModel* target, const WeaponShot& shot)
{
    lastTarget = target;
    Fired("FireSuperWeapons", shot);
    if (shown)
        shown->FireSuperWeapons(ShownTarget(target), shot);
}

void RecordingShipModel::Death(float seconds)
{
    calls.push_back(Format("Death(%.1f)", seconds));
    if (shown)
        shown->Death(seconds);
}

void RecordingShipModel::RepairHullFor(float seconds)
{
    calls.push_back(Format("RepairHullFor(%.1f)", seconds));
    if (shown)
        shown->RepairHullFor(seconds);
}

void RecordingShipModel::RepairShieldsFor(float seconds)
{
    calls.push_back(Format("RepairShieldsFor(%.1f)", seconds));
    if (shown)
        shown->RepairShieldsFor(seconds);
}

void RecordingShipModel::SetStatusFX(int32_t statuses)
{
    calls.push_back(Format("SetStatusFX(%.0f)", statuses));
    if (shown)
        shown->SetStatusFX(statuses);
}

void RecordingShipModel::SetBoarded(bool boarded)
{
    calls.push_back(Format("SetBoarded(%.0f)", boarded ? 1 : 0));
    if (shown)
        shown->SetBoarded(boarded);
}

std::shared_ptr<WeaponHit> LandingHit(int32_t shieldDamage, int32_t hullDamage, bool critical, int32_t id)
{
    auto hit = std::make_shared<WeaponHit>();
    hit->shieldDamage = shieldDamage;
    hit->hullDamage = hullDamage;
    hit->isCritical = critical;
    hit->id = id;
    hit->deadline = ReravUveruv::Time::get_time() + 2.0f;
    return hit;
}

ScriptRuntime::Ref<Battle> FullTestBattle()
{
    ScriptRuntime::Ref<Battle> battle = Battle::MakeTest();
    for (UnitSpec* unitSpec : {battle->player.Get(), battle->enemy.Get()})
    {
        unitSpec->shields = unitSpec->maxShields;
        unitSpec->hull = unitSpec->maxHull;
    }
    battle->player->seed = 1;
    battle->enemy->seed = 12345;
    return battle;
}

BattleHarnessOptions ScriptedBattle(double step)
{
    BattleHarnessOptions options;
    options.step = step;
    // Seconds into the battle -> the player's action.
    for (const auto& [seconds, action] : std::vector<std::pair<double, int>>{{3.5, 0}, {3.6, 2}, {4.0, 3}, {9.0, 1}, {20, 0}, {21, 2},
                                                                          {30, 3}, {45, 1}, {46, 0}, {60, 2}, {61, 3}, {75, 1}})
        options.inputs[int(seconds / step)] = action;
    return options;
}

BattleHarness::BattleHarness(BattleFrameAdvance frameAdvance, ScriptRuntime::Ref<Battle> fought, BattleHarnessOptions opts)
    : advance(std::move(frameAdvance)), battle(std::move(fought)), options(std::move(opts))
{
    // The time manager's first frames run at its default step; from here Time follows the clock.
    for (int i = 0; i < 2; ++i)
        advance(options.step);
    ReravUveruv::Random::set_seed(options.engineSeed);
    log = std::make_unique<BattleLog>();
    startTime = ReravUveruv::Time::get_time();
    IShipBattleModel* playerModel = nullptr;
    IShipBattleModel* enemyModel = nullptr;
    if (options.withModels && options.recordingModels)
    {
        recordingPlayer = std::make_unique<RecordingShipModel>();
        recordingEnemy = std::make_unique<RecordingShipModel>();
        recordingPlayer->impacts = recordingEnemy->impacts = options.impacts;
        recordingPlayer->shown = options.shownPlayer;
        recordingEnemy->shown = options.shownEnemy;
        playerModel = recordingPlayer.get();
        enemyModel = recordingEnemy.get();
    }
    else if (options.withModels)
    {
        nullPlayer = std::make_unique<NullShipBattleModel>();
        nullEnemy = std::make_unique<NullShipBattleModel>();
        playerModel = nullPlayer.get();
        enemyModel = nullEnemy.get();
    }
    player = std::make_unique<ShipBattleUnit>(battle->player, playerModel, battle->config, log->MakeLogger(0), nullptr);
    enemy = std::make_unique<ShipBattleUnit>(battle->enemy, enemyModel, battle->config, log->MakeLogger(1), nullptr);
    player->SetEnemy(enemy.get());
    enemy->SetEnemy(player.get());
    behavior = BehaviorFactory::Create(options.useBattleBehavior ? battle->behavior : options.behavior, *enemy);
}

void BattleHarness::DeliverImpacts(RecordingShipModel& from, ShipBattleUnit& target)
{
    const float now = ReravUveruv::Time::get_time();
    for (size_t i = 0; i < from.inFlight.size();)
    {
        if (from.inFlight[i].arrival > now)
        {
            ++i;
            continue;
        }
        const std::shared_ptr<WeaponHit> hit = from.inFlight[i].hit;
        from.inFlight.erase(from.inFlight.begin() + std::ptrdiff_t(i));
        from.calls.push_back("BeginHit(" + std::to_string(hit->id) + ")");
        target.ProcessHit(hit);
        from.calls.push_back("Finished(" + std::to_string(hit->id) + ")");
    }
}

bool BattleHarness::Step()
{
    if (outcome != BattleOutcome::Ongoing)
        return false;
    ++frame;
    advance(options.step);

    if (const auto input = options.inputs.find(frame); input != options.inputs.end())
        if (input->second >= 0 && size_t(input->second) < player->actions.size() && player->actions[size_t(input->second)].Ready())
            player->StartAction(input->second);
    if (recordingPlayer)
        DeliverImpacts(*recordingPlayer, *enemy);
    if (recordingEnemy)
        DeliverImpacts(*recordingEnemy, *player);
    player->Update();
    enemy->Update();
    if (!enemy->Dead())
        if (ActionState* chosen = behavior->SelectAction(); chosen && chosen->Ready())
            enemy->StartAction(chosen->Index());

    const float elapsed = ReravUveruv::Time::get_time() - startTime;
    if (enemy->Dead())
        outcome = BattleOutcome::Won;
    else if (player->Dead())
        outcome = BattleOutcome::Lost;
    else if (elapsed >= float(battle->timeLimit))
        outcome = BattleOutcome::OutOfTime;
    if (outcome == BattleOutcome::Ongoing)
        return true;
    log->Complete();
    statistics.player = player->CollectStats();
    statistics.enemy = enemy->CollectStats();
    return false;
}

int BattleHarness::RunToEnd(int maxFrames)
{
    int run = 0;
    while (run < maxFrames && Step())
        ++run;
    return run;
}
}
