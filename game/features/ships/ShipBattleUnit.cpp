#include "game/features/ships/ShipBattleUnit.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
namespace
{

// value clamped into [0, max]; a maximum below 0 gives 0.
int32_t ClampToMax(int64_t value, int32_t max) { return int32_t(std::max<int64_t>(0, std::min<int64_t>(value, max))); }

int32_t Projected(int32_t mark, float markTime, int32_t rate, int32_t max)
{
    const int32_t gained = TruncToInt(double(float(BattleNow() - markTime) * float(rate)));
    return ClampToMax(int64_t(mark) + gained, max);
}

NullShipBattleUnitDisplay& NullDisplay()
{
    static NullShipBattleUnitDisplay s_Display;
    return s_Display;
}

constexpr int32_t kCloaked = int32_t(UnitStatus::Cloaked);
constexpr int32_t kBoarding = int32_t(UnitStatus::Boarding);
constexpr int32_t kCritBoost = int32_t(UnitStatus::CritBoost);
}

ShipBattleUnit::ShipBattleUnit(ScriptRuntime::Ref<UnitSpec> description, IShipBattleModel* shipModel, ScriptRuntime::Ref<BattleConfig> battleConfig,
                               std::shared_ptr<Logger> unitLogger, IShipBattleUnitDisplay* unitDisplay)
    : unitSpec(std::move(description)), config(std::move(battleConfig)), model(shipModel), display(unitDisplay),
      random(uint32_t(unitSpec->seed)), logger(std::move(unitLogger))
{
    baseCondensed = unitSpec->baseStats.ToCondensed(*config);
    condensed = baseCondensed;
    rawRemainder = unitSpec->baseStats - baseCondensed.ToRaw(*config);
    shields = unitSpec->shields;
    hull = unitSpec->hull;
    shieldsTime = hullTime = BattleNow();
    const int32_t count = unitSpec->ActionCount();
    actions.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptRuntime::Ref<UnitAction> action = (*unitSpec->actions)[size_t(i)];
        if (!action)
            action = ScriptRuntime::New<UnitAction>(); // a null entry of server data acts as an empty action
        actions.emplace_back(action, i, logger);
    }
    RecalculateStats();
    ScheduleNextAttack();
}

IShipBattleUnitDisplay& ShipBattleUnit::Display() const { return display ? *display : NullDisplay(); }

// [SECTION] Hull and shields
int32_t ShipBattleUnit::Hull() const { return Projected(hull, hullTime, hullRegen, unitSpec->maxHull); }

int32_t ShipBattleUnit::Shields() const
{
    return Projected(shields, shieldsTime, shields >= 1 ? stats.shieldRegen : 0, unitSpec->maxShields);
}

void ShipBattleUnit::AddToShields(int32_t amount)
{
    if (amount == 0)
        return;
    reporter.ReportShieldsRecovered(amount);
    const int32_t s = Shields();
    if (s != shields)
    {
        reporter.ReportShieldsRecovered(WrapSub(s, shields));
        logger->LogShieldRegen(WrapSub(s, shields));
    }
    shields = ClampToMax(int64_t(s) + amount, unitSpec->maxShields);
    shieldsTime = BattleNow();
    Display().UpdateShields(shields);
}

void ShipBattleUnit::AddToHull(int32_t amount)
{
    if (amount == 0)
        return;
    const int32_t h = Hull();
    if (h != hull)
        OnHullRegen(WrapSub(h, hull));
    hull = ClampToMax(int64_t(h) + amount, unitSpec->maxHull);
    hullTime = BattleNow();
    Display().UpdateHull(hull);
}

void ShipBattleUnit::ForceShieldRegen()
{
    if (!(BattleNow() > shieldsTime))
        return;
    const int32_t s = Shields();
    reporter.ReportShieldsRecovered(WrapSub(s, shields));
    logger->LogShieldRegen(WrapSub(s, shields));
    shields = ClampToMax(s, unitSpec->maxShields);
    shieldsTime = BattleNow();
    Display().UpdateShields(shields);
}

void ShipBattleUnit::ForceHullRegen()
{
    if (!(BattleNow() > hullTime))
        return;
    const int32_t h = Hull();
    OnHullRegen(WrapSub(h, hull));
    hull = ClampToMax(h, unitSpec->maxHull);
    hullTime = BattleNow();
    Display().UpdateHull(hull);
}

void ShipBattleUnit::OnHullRegen(int32_t amount)
{
    logger->LogHullRegen(amount);
    if (amount < 0 && enemy)
        enemy->reporter.ReportDamageDealt(WrapSub(0, amount));
}

// [SECTION] Stats
void ShipBattleUnit::RecalculateStats()
{
    const int32_t oldStatus = status;
    const CondensedStats oldCondensed = condensed;
    status = 0;
    condensed = baseCondensed;
    for (const ActionState& state : actions)
        state.ApplyPenalty(condensed);

    CondensedStats merged = condensed;
    for (const ActionState& state : actions)
    {
        if (!state.Active())
            continue;
        const int32_t f = state.ExpectedBonus(state.Mode() == ActionMode::EngagedWithAbility);
        const CondensedStatType t = state.BonusType();
        merged.Merge(t == CondensedStatType::Attack ? WrapAdd(condensed.attack, f) : condensed.attack,
                     t == CondensedStatType::Evasion ? WrapAdd(condensed.evasion, f) : condensed.evasion,
                     t == CondensedStatType::Accuracy ? WrapAdd(condensed.accuracy, f) : condensed.accuracy);
        status |= state.Status();
    }

    RawStats raw = rawRemainder + merged.ToRaw(*config) + unitSpec->bonusStats + StatusBonuses();
    for (const ActionState& state : actions)
        state.ApplyRawBonus(raw);
    for (const ActionState& state : actions)
        state.ApplyRawPenalty(raw);
    if (raw.shieldRegen != stats.shieldRegen)
        ForceShieldRegen();
    stats = raw;
    Display().UpdateStats(stats.ToCondensed(*config), true);

    status &= ~cancelledStatus;
    if (status != oldStatus)
        OnStatusChanged();
    if (condensed != oldCondensed)
        baseStatsChanged.Raise();

    if (IShipBattleModel* shown = LiveModel())
        shown->SetStatusFX(status);
    if (enemy)
    {
        const int32_t b = OutgoingBoardingDamage();
        if (int64_t(b) + enemy->hullRegen != 0)
        {
            enemy->ForceHullRegen();
            enemy->hullRegen = WrapSub(0, b);
        }
        if (IShipBattleModel* boarded = enemy->LiveModel())
            boarded->SetBoarded(HasStatus(kBoarding));
    }
}

RawStats ShipBattleUnit::StatusBonuses() const
{
    // Reads the statuses gathered so far by the recalculation.
    RawStats bonus;
    if ((status & kCritBoost) != 0)
        bonus.critChance = config->statusCritBonus;
    return bonus;
}

void ShipBattleUnit::OnStatusChanged()
{
    Display().UpdateStatuses(status);
    statusChanged.Raise();
}

int32_t ShipBattleUnit::OutgoingBoardingDamage() const
{
    if (!HasStatus(kBoarding))
        return 0;
    return MultiplyByPercent(unitSpec->baseStats.attack, WrapAdd(config->boardingPercent, stats.boardingDamage));
}

void ShipBattleUnit::SetBoardingDamage(int32_t perSecond)
{
    if (int64_t(perSecond) + hullRegen == 0)
        return;
    ForceHullRegen();
    hullRegen = WrapSub(0, perSecond);
}

int32_t ShipBattleUnit::CondensedWithBonus(CondensedStatType type, int32_t bonus) const
{
    if (int32_t(type) < 0 || int32_t(type) > 2)
        return 0;
    const int32_t raw = config->CondensedToRaw(WrapAdd(condensed.Get(type), bonus));
    return config->RawToCondensed(WrapAdd(raw, unitSpec->bonusStats.Get(type)));
}

// [SECTION] The frame step
void ShipBattleUnit::Update()
{
    if (Hull() <= 0)
    {
        if (hull >= 1)
        {
            ForceHullRegen();
            OnDeath();
        }
        return;
    }
    if (enemy && enemy->Hull() < 1)
        return;
    if (TickActions())
    {
        RecalculateStats();
        TryEndActions();
    }
    attackTimer -= ReravUveruv::Time::get_deltaTime();
    if (attackTimer <= 0)
        PerformAttack(-1);
    CheckHitDeadlines();
    if (shields >= 1 && stats.shieldRegen != 0)
        Display().UpdateShields(Shields());
    if (hullRegen != 0)
        Display().UpdateHull(Hull());
}

bool ShipBattleUnit::TickActions()
{
    bool changed = false;
    for (ActionState& state : actions)
        changed = state.Tick() || changed;
    return changed;
}

void ShipBattleUnit::TryEndActions()
{
    for (ActionState& state : actions)
        state.TryLogEnd();
}

void ShipBattleUnit::ScheduleNextAttack()
{
    const float jitter = ReravUveruv::Random::Range(-0.2f, 0.2f);
    attackTimer = stats.attacksPerSecond == 0 ? std::numeric_limits<float>::infinity() : (1.0f + jitter) / stats.attacksPerSecond;
}

// [SECTION] Attacks and hits
bool ShipBattleUnit::FireSuppressed() const
{
    return (status & kCloaked) != 0 || (enemy && (enemy->status & kCloaked) != 0);
}

float ShipBattleUnit::ChanceToHit() const
{
    const int32_t a = stats.accuracy;
    const int32_t e = enemy ? enemy->stats.evasion : 0;
    if (a >= 1 && e == 0)
        return 1.0f;
    const float r = e >= 1 ? float(a) / float(e) : 1.0f;
    return 1.0f / (1.0f + std::exp(-config->hitChanceSlope * (r - config->hitChanceMidpoint)));
}

int32_t ShipBattleUnit::AbilityAmountFor(int32_t index) const
{
    return index >= 0 && size_t(index) < actions.size() ? actions[size_t(index)].AbilityAmount() : 0;
}

void ShipBattleUnit::PerformAttack(int32_t actionIndex)
{
    if (!model || !enemy)
        return;
    // Every shot makes a hit: its memory is reused from the blocks of earlier ones.
    auto hit = std::allocate_shared<WeaponHit>(ScriptRuntime::BlockAllocator<WeaponHit>());
    hit->id = ++shotCount;
    if (actionIndex < 0)
        ScheduleNextAttack();
    if (FireSuppressed())
    {
        logger->LogFire(true, hit->id, actionIndex, 0, 0, 0, 0, 0);
        return;
    }
    hit->isSpecial = actionIndex >= 0;
    const int32_t hitTarget = HitTarget();
    const int32_t hitRoll = Roll();
    int32_t critTarget = 0, critRoll = 0, damage = 0;
    if (hitRoll < hitTarget)
    {
        damage = actionIndex >= 0 ? MultiplyByPercent(stats.attack, AbilityAmountFor(actionIndex)) : stats.attack;
        critTarget = CritTarget();
        critRoll = Roll();
        if (critRoll < critTarget)
        {
            hit->isCritical = true;
            hit->critBonus = stats.critBonus / 100;
            damage = MultiplyByPercent(damage, 100 + hit->critBonus);
        }
        if (enemy->Shields() < damage)
            hit->hullDamage = damage;
        else
            hit->shieldDamage = damage;
        hit->deadline = BattleNow() + 2.0f;
        enemy->ExpectHit(hit);
    }
    WeaponShot shot;
    shot.weaponMask = 3;
    shot.hit = hit;
    logger->LogFire(false, hit->id, actionIndex, hitTarget, hitRoll, critTarget, critRoll, damage);
    reporter.ReportAttack(false, hit->id, actionIndex, hitTarget, hitRoll, critTarget, critRoll, damage);
    // A destroyed model fires nothing; the hit still lands at its deadline.
    IShipBattleModel* shooter = LiveModel();
    if (shooter == nullptr)
        return;
    if (actionIndex < 0)
        shooter->FireWeapon(enemy->LiveModel(), shot);
    else
        shooter->FireSuperWeapons(enemy->LiveModel(), shot);
}

void ShipBattleUnit::CheckHitDeadlines()
{
    const float now = BattleNow();
    for (size_t i = pendingHits.size(); i-- > 0;)
    {
        if (i >= pendingHits.size())
            continue; // a hit's processing shortened the list
        const std::shared_ptr<WeaponHit> hit = pendingHits[i];
        if (hit && hit->deadline < now)
            ProcessHit(hit);
    }
}

bool ShipBattleUnit::ProcessHit(const std::shared_ptr<WeaponHit>& hit)
{
    if (!hit || Hull() <= 0)
        return false;
    std::erase(pendingHits, hit);
    if (hit->processed)
        return false;
    hit->processed = true;
    const int32_t total = WrapAdd(hit->shieldDamage, hit->hullDamage);
    if (total == 0)
        return true;
    const int32_t s = std::min(Shields(), total);
    AddToShields(WrapSub(0, s));
    const int32_t h = std::min(Hull(), WrapSub(total, s));
    AddToHull(WrapSub(0, h));
    hit->shieldDamage = s;
    hit->hullDamage = h;
    logger->LogHit(hit->id, total);
    if (Hull() <= 0)
        OnDeath();
    return true;
}

void ShipBattleUnit::OnDeath()
{
    if (IShipBattleModel* shown = LiveModel())
        shown->Death(7.0f);
}

// [SECTION] Actions
void ShipBattleUnit::StartAction(int32_t index)
{
    if (index < 0 || size_t(index) >= actions.size())
        return;
    ActionState& state = actions[size_t(index)];
    state.StartActive(*this);
    cancelledStatus = (cancelledStatus | kCloaked) & ~state.Status();
    RecalculateStats();
    state.LogStart();
    if (state.Mode() == ActionMode::EngagedWithAbility)
        OnAbilityActive(state);
}

void ShipBattleUnit::OnAbilityActive(const ActionState& state)
{
    if (!state.GetAbility())
        return;
    switch (state.GetAbility()->type)
    {
    case AbilityType::ExtraShot: PerformAttack(state.Index()); break;
    case AbilityType::RepairHull: RepairHull(state.Index()); break;
    case AbilityType::RepairShields: RepairShield(state.Index()); break;
    default: break;
    }
}

void ShipBattleUnit::RepairHull(int32_t index)
{
    const int32_t amount = MultiplyByPercent(unitSpec->maxHull, AbilityAmountFor(index));
    AddToHull(amount);
    logger->LogHullRepair(index, amount);
    if (IShipBattleModel* shown = LiveModel())
        shown->RepairHullFor(1.5f);
}

void ShipBattleUnit::RepairShield(int32_t index)
{
    const int32_t amount = MultiplyByPercent(unitSpec->maxShields, AbilityAmountFor(index));
    AddToShields(amount);
    logger->LogShieldRepair(index, amount);
    if (IShipBattleModel* shown = LiveModel())
        shown->RepairShieldsFor(1.5f);
}

ShipStats ShipBattleUnit::CollectStats()
{
    reporter.ReportIcon(unitSpec->icon);
    reporter.ReportFinalHull(Hull(), unitSpec->maxHull);
    return reporter.Collect();
}
}
