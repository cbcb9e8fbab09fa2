#include "game/features/ships/BattleModel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/serialize/SerializerExtensions.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace SpecKey = Protocol::ShipBattle;
using ScriptRuntime::Array;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// A status bit set by member names (a number is the value itself).
void SerializeStatus(IStreamSerializer& stream, std::string_view key, int32_t& bits)
{
    UnitStatus status = UnitStatus(bits);
    if (ISerializableExtension::SerializeEnum(stream, key, status) && stream.isLoading())
        bits = int32_t(status);
}

// An optional number: saved only when present, so a load keeps the absent marker.
void SerializeOptional(IStreamSerializer& stream, std::string_view key, OptionalFloat& field)
{
    if (!stream.isSaving() || field.HasValue())
        stream.Serialize(key, field.value);
}
void SerializeOptional(IStreamSerializer& stream, std::string_view key, OptionalInt& field)
{
    if (!stream.isSaving() || field.HasValue())
        stream.Serialize(key, field.value);
}

// The shared empty phase list and default phase, made on first use (dropped by a runtime reset).
Ref<Array<Ref<ChargePhase>>>& EmptyPhasesSlot()
{
    static Ref<Array<Ref<ChargePhase>>> s_Empty;
    return s_Empty;
}
Ref<ChargePhase>& DefaultPhaseSlot()
{
    static Ref<ChargePhase> s_Default;
    return s_Default;
}
[[maybe_unused]] const bool s_SharedPhasesReset = (ScriptRuntime::RegisterResetHook("ShipBattleSharedPhases", [] {
                                                       EmptyPhasesSlot() = nullptr;
                                                       DefaultPhaseSlot() = nullptr;
                                                   }),
                                                   true);

Ref<Array<Ref<ChargePhase>>> SharedEmptyPhases()
{
    if (!EmptyPhasesSlot())
        EmptyPhasesSlot() = ScriptRuntime::NewArray<Ref<ChargePhase>>(0);
    return EmptyPhasesSlot();
}

// The attack, evasion or accuracy field of either stat form; 0 for any other type.
template <class Stats>
int32_t StatOf(const Stats& stats, CondensedStatType type)
{
    switch (type)
    {
    case CondensedStatType::Attack: return stats.attack;
    case CondensedStatType::Evasion: return stats.evasion;
    case CondensedStatType::Accuracy: return stats.accuracy;
    }
    return 0;
}

Ref<Array<int32_t>> IntArray(std::initializer_list<int32_t> values)
{
    Ref<Array<int32_t>> array = ScriptRuntime::NewArray<int32_t>(values.size());
    size_t i = 0;
    for (int32_t v : values)
        (*array)[i++] = v;
    return array;
}
}

float BattleNow() { return ReravUveruv::Time::get_time(); }

int32_t TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

int32_t MultiplyByPercent(int32_t value, int32_t percent)
{
    const int64_t product = int64_t(value) * int64_t(percent) / 100;
    return int32_t(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
}

// [SECTION] Stats
void RawStats::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kAttack, attack);
    stream.Serialize(SpecKey::kAttacksPerSecond, attacksPerSecond);
    stream.Serialize(SpecKey::kShieldRegen, shieldRegen);
    stream.Serialize(SpecKey::kCritChance, critChance);
    stream.Serialize(SpecKey::kCritBonus, critBonus);
    stream.Serialize(SpecKey::kAccuracy, accuracy);
    stream.Serialize(SpecKey::kEvasion, evasion);
    stream.Serialize(SpecKey::kBoardingDamage, boardingDamage);
}

RawStats RawStats::operator+(const RawStats& o) const
{
    RawStats r;
    r.attack = WrapAdd(attack, o.attack);
    r.attacksPerSecond = attacksPerSecond + o.attacksPerSecond;
    r.shieldRegen = WrapAdd(shieldRegen, o.shieldRegen);
    r.critChance = WrapAdd(critChance, o.critChance);
    r.critBonus = WrapAdd(critBonus, o.critBonus);
    r.accuracy = WrapAdd(accuracy, o.accuracy);
    r.evasion = WrapAdd(evasion, o.evasion);
    r.boardingDamage = WrapAdd(boardingDamage, o.boardingDamage);
    return r;
}

RawStats RawStats::operator-(const RawStats& o) const
{
    RawStats r;
    r.attack = WrapSub(attack, o.attack);
    r.attacksPerSecond = attacksPerSecond - o.attacksPerSecond;
    r.shieldRegen = WrapSub(shieldRegen, o.shieldRegen);
    r.critChance = WrapSub(critChance, o.critChance);
    r.critBonus = WrapSub(critBonus, o.critBonus);
    r.accuracy = WrapSub(accuracy, o.accuracy);
    r.evasion = WrapSub(evasion, o.evasion);
    r.boardingDamage = WrapSub(boardingDamage, o.boardingDamage);
    return r;
}

bool RawStats::operator==(const RawStats& o) const
{
    return attack == o.attack && attacksPerSecond == o.attacksPerSecond && shieldRegen == o.shieldRegen &&
           critChance == o.critChance && critBonus == o.critBonus && accuracy == o.accuracy && evasion == o.evasion &&
           boardingDamage == o.boardingDamage;
}

int32_t RawStats::Get(CondensedStatType type) const { return StatOf(*this, type); }

CondensedStats RawStats::ToCondensed(const BattleConfig& config) const
{
    return CondensedStats{config.RawToCondensed(attack), config.RawToCondensed(evasion), config.RawToCondensed(accuracy)};
}

int32_t CondensedStats::Get(CondensedStatType type) const { return StatOf(*this, type); }

void CondensedStats::AddPenalty(CondensedStatType type, int32_t amount)
{
    auto lower = [amount](int32_t& field) { field = int32_t(std::max<int64_t>(int64_t(field) - amount, 0)); };
    switch (type)
    {
    case CondensedStatType::Attack: lower(attack); break;
    case CondensedStatType::Evasion: lower(evasion); break;
    case CondensedStatType::Accuracy: lower(accuracy); break;
    }
}

CondensedStats CondensedStats::WithBonus(CondensedStatType type, int32_t amount) const
{
    CondensedStats copy = *this;
    switch (type)
    {
    case CondensedStatType::Attack: copy.attack = WrapAdd(attack, amount); break;
    case CondensedStatType::Evasion: copy.evasion = WrapAdd(evasion, amount); break;
    case CondensedStatType::Accuracy: copy.accuracy = WrapAdd(accuracy, amount); break;
    }
    return copy;
}

void CondensedStats::Merge(int32_t a, int32_t e, int32_t c)
{
    attack = std::max(attack, a);
    evasion = std::max(evasion, e);
    accuracy = std::max(accuracy, c);
}

RawStats CondensedStats::ToRaw(const BattleConfig& config) const
{
    // The configuration only remembers that it logged a clamp; the table itself is unchanged.
    BattleConfig& table = const_cast<BattleConfig&>(config);
    RawStats raw;
    raw.attack = table.CondensedToRaw(attack);
    raw.evasion = table.CondensedToRaw(evasion);
    raw.accuracy = table.CondensedToRaw(accuracy);
    return raw;
}

// [SECTION] Configuration
void BattleConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kHitChanceMidpoint, hitChanceMidpoint);
    stream.Serialize(SpecKey::kHitChanceSlope, hitChanceSlope);
    stream.Serialize(SpecKey::kCondensedToRaw, condensedToRaw);
    stream.Serialize(SpecKey::kCritTable, critTable);
    stream.Serialize(SpecKey::kStatusCritBonus, statusCritBonus);
    stream.Serialize(SpecKey::kBoardingPercent, boardingPercent);
}

int32_t BattleConfig::CondensedToRaw(int32_t level)
{
    const int32_t count = condensedToRaw ? int32_t(condensedToRaw->GetLength()) : 0;
    if (level >= 0 && level < count)
        return (*condensedToRaw)[size_t(level)];
    if (!levelClampLogged)
    {
        levelClampLogged = true;
        const std::string line = FormatLogLine(Protocol::BattleLog::kLevelOutsideTable, {std::to_string(level), std::to_string(count)});
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(line).Get()));
    }
    if (count == 0)
        return 0;
    return (*condensedToRaw)[size_t(std::clamp(level, 0, count - 1))];
}

int32_t BattleConfig::RawToCondensed(int32_t raw) const { return ConfigFromServer::RawToCondensed(condensedToRaw.Get(), raw); }

int32_t BattleConfig::ComputeCritChance(int32_t rating) const
{
    const size_t pairs = critTable ? critTable->GetLength() / 2 : 0;
    if (pairs == 0)
        return 0;
    const Array<int32_t>& table = *critTable;
    size_t found = 0;
    while (found < pairs && table[found * 2] <= rating)
        ++found;
    if (found == pairs)
        return table[pairs * 2 - 1];
    if (found == 0)
        return table[1];
    const int64_t xLo = table[found * 2 - 2], yLo = table[found * 2 - 1];
    const int64_t xHi = table[found * 2], yHi = table[found * 2 + 1];
    const float t = std::clamp(float(int64_t(rating) - xLo) / float(xHi - xLo), 0.0f, 1.0f);
    return TruncToInt(float(yLo) + (float(yHi) - float(yLo)) * t);
}

// [SECTION] Actions
void Ability::Serialize(IStreamSerializer& stream)
{
    SerializeStatus(stream, SpecKey::kStatus, status);
    ISerializableExtension::SerializeEnum(stream, SpecKey::kType, type);
    stream.Serialize(SpecKey::kAmount, amount);
}

void Penalty::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, SpecKey::kType, type);
    stream.Serialize(SpecKey::kAmount, amount);
}

void ChargePhase::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kChargeTime, chargeTime);
    SerializeOptional(stream, SpecKey::kCooldown, cooldown);
    SerializeOptional(stream, SpecKey::kDuration, duration);
    SerializeOptional(stream, SpecKey::kBonusAmount, bonusAmount);
    SerializeOptional(stream, SpecKey::kAbilityAmount, abilityAmount);
    SerializeOptional(stream, SpecKey::kPenaltyAmount, penaltyAmount);
}

Ref<ChargePhase> ChargePhase::SharedDefault()
{
    if (!DefaultPhaseSlot())
        DefaultPhaseSlot() = ScriptRuntime::New<ChargePhase>();
    return DefaultPhaseSlot();
}

UnitAction::UnitAction() : chargePhases(SharedEmptyPhases()) {}

void UnitAction::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kName, name);
    stream.Serialize(SpecKey::kSymbol, symbol);
    stream.Serialize(SpecKey::kCooldown, cooldown);
    stream.Serialize(SpecKey::kInitialCooldown, initialCooldown);
    stream.Serialize(SpecKey::kDuration, duration);
    stream.Serialize(SpecKey::kLimit, limit);
    ISerializableExtension::SerializeEnum(stream, SpecKey::kBonusType, bonusType);
    stream.Serialize(SpecKey::kBonusAmount, bonusAmount);
    stream.Serialize(SpecKey::kIcon, icon);
    stream.Serialize(SpecKey::kSecondImage, secondImage);
    stream.Serialize(SpecKey::kCrewId, crewId);
    SerializeStatus(stream, SpecKey::kStatus, status);
    stream.Serialize(SpecKey::kAbility, ability);
    stream.Serialize(SpecKey::kPenalty, penalty);
    stream.Serialize(SpecKey::kChargePhases, chargePhases);
    if (!stream.isLoading())
        return;
    if (UnitStatusUtil::IsUnknown(status))
        status = 0;
    if (ability && ability->Invalid())
        ability = nullptr;
    if (penalty && penalty->Invalid())
        penalty = nullptr;
    if (!chargePhases)
        chargePhases = SharedEmptyPhases();
}

Ref<ChargePhase> UnitAction::GetPhase(int32_t n) const
{
    if (n < 1 || n > PhaseCount() || !(*chargePhases)[size_t(n - 1)])
        return ChargePhase::SharedDefault();
    return (*chargePhases)[size_t(n - 1)];
}

// [SECTION] Units and the battle
void UnitSpec::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kModelName, modelName);
    stream.Serialize(SpecKey::kIcon, icon);
    stream.Serialize(SpecKey::kMaxShields, maxShields);
    stream.Serialize(SpecKey::kMaxHull, maxHull);
    stream.Serialize(SpecKey::kShields, shields);
    stream.Serialize(SpecKey::kHull, hull);
    stream.Serialize(SpecKey::kSeed, seed);
    stream.SerializeInline(SpecKey::kBaseStats, baseStats);
    stream.SerializeInline(SpecKey::kBonusStats, bonusStats);
    stream.Serialize(SpecKey::kActions, actions);
}

void BackgroundBattle::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kBackgroundScene, scene);
    stream.Serialize(SpecKey::kBackgroundSetup, setup);
}

void Battle::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kPlayer, player);
    stream.Serialize(SpecKey::kEnemy, enemy);
    ISerializableExtension::SerializeEnum(stream, SpecKey::kType, type);
    stream.Serialize(SpecKey::kQuestId, questId);
    stream.Serialize(SpecKey::kSecondaryId, secondaryId);
    ISerializableExtension::SerializeEnum(stream, SpecKey::kMastery, mastery);
    stream.Serialize(SpecKey::kEnemyName, enemyName);
    stream.Serialize(SpecKey::kEnemyImage, enemyImage);
    ISerializableExtension::SerializeEnum(stream, SpecKey::kBehavior, behavior);
    stream.Serialize(SpecKey::kTimeLimit, timeLimit);
    stream.Serialize(SpecKey::kConfig, config);
    stream.Serialize(SpecKey::kBackgroundBattles, backgroundBattles);
}

Ref<Battle> Battle::MakeTest()
{
    Ref<Battle> battle = ScriptRuntime::New<Battle>();
    battle->type = BattleType::Test;
    battle->timeLimit = 90;
    battle->enemyName = String(SpecKey::kTestEnemyName);

    Ref<UnitSpec> player = ScriptRuntime::New<UnitSpec>();
    player->maxShields = 3000;
    player->maxHull = 5000;
    player->baseStats.attack = 150;
    player->baseStats.attacksPerSecond = 1.0f;
    player->baseStats.critChance = 2000;
    player->baseStats.critBonus = 5000;
    player->baseStats.accuracy = 1000;
    player->baseStats.evasion = 1000;
    player->bonusStats.attack = 10;
    struct Row
    {
        float cooldown, initial, duration;
        CondensedStatType type;
        int32_t amount;
    };
    const Row rows[4] = {{4, 3, 5, CondensedStatType::Attack, 1},
                         {4, 3, 5, CondensedStatType::Attack, 3},
                         {4, 3, 5, CondensedStatType::Accuracy, 3},
                         {7, 3, 12, CondensedStatType::Evasion, 1}};
    player->actions = ScriptRuntime::NewArray<Ref<UnitAction>>(4);
    for (size_t i = 0; i < 4; ++i)
    {
        Ref<UnitAction> action = ScriptRuntime::New<UnitAction>();
        action->name = String(SpecKey::kTestActionNames[i]);
        action->cooldown = rows[i].cooldown;
        action->initialCooldown = rows[i].initial;
        action->duration = rows[i].duration;
        action->bonusType = rows[i].type;
        action->bonusAmount = rows[i].amount;
        (*player->actions)[i] = action;
    }

    Ref<UnitSpec> enemy = ScriptRuntime::New<UnitSpec>();
    enemy->modelName = String(SpecKey::kTestEnemyModel);
    enemy->maxShields = 3000;
    enemy->maxHull = 5000;
    enemy->baseStats.attack = 170;
    enemy->baseStats.attacksPerSecond = 1.0f;
    enemy->baseStats.shieldRegen = 100;
    enemy->baseStats.critChance = 2000;
    enemy->baseStats.critBonus = 5000;
    enemy->baseStats.accuracy = 1000;
    enemy->baseStats.evasion = 1000;
    enemy->actions = ScriptRuntime::NewArray<Ref<UnitAction>>(0);

    Ref<BattleConfig> config = ScriptRuntime::New<BattleConfig>();
    config->hitChanceSlope = 2.5f;
    config->hitChanceMidpoint = 0.5f;
    config->critTable = IntArray({0, 0, 10000, 10000});
    // Twenty ascending thresholds: level n from n × 100.
    config->condensedToRaw = ScriptRuntime::NewArray<int32_t>(20);
    for (size_t i = 0; i < 20; ++i)
        (*config->condensedToRaw)[i] = int32_t(i) * 100;

    battle->player = player;
    battle->enemy = enemy;
    battle->config = config;
    battle->backgroundBattles = ScriptRuntime::NewArray<Ref<BackgroundBattle>>(0);
    return battle;
}

void RegisterShipBattleClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BattleConfig>("", "BattleConfig");
    image.Class<Ability>("", "Ability");
    image.Class<Penalty>("", "Penalty");
    image.Class<ChargePhase>("", "ChargePhase");
    image.Class<UnitAction>("", "UnitAction");
    image.Class<UnitSpec>("", "UnitSpec");
    image.Class<BackgroundBattle>("", "BackgroundBattle");
    image.Class<Battle>("", "Battle");
}
}
