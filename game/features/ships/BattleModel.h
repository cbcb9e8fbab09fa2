#pragma once
// The ship battle as the server describes it: the Battle with its two units' descriptions, the raw and
// condensed stat forms, the actions with their abilities, penalties and charge phases, the status
// flags, and the configuration's tables. Absent numbers: a float is NaN, an int INT32_MIN.

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/util/ImageRef.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Game
{
enum class CondensedStatType : int32_t
{
    Attack = 0,
    Evasion = 1,
    Accuracy = 2,
};

// Bit flags.
enum class UnitStatus : int32_t
{
    None = 0,
    CritBoost = 1,
    Cloaked = 2,
    Boarding = 4,
};

enum class AbilityType : int32_t
{
    BonusBoost = 0,
    ExtraShot = 1,
    RepairHull = 2,
    RepairShields = 3,
    CritChance = 4,
    CritBonus = 5,
    ShieldRegen = 6,
    AttackSpeed = 7,
    BoardingDamage = 8,
};

enum class PenaltyType : int32_t
{
    Attack = 0,
    Evasion = 1,
    Accuracy = 2,
    ShieldRegen = 3,
};

enum class BattleType : int32_t
{
    None = 0,
    MasteryQuest = 1,
    ArenaMatch = 2,
    PlainQuest = 3,
    Test = 999,
};

enum class BehaviorType : int32_t
{
    Basic = 0,
    Comboing = 1,
};

KORVO_SERIALIZED_ENUM(CondensedStatType, {Protocol::ShipBattle::kStatAttack, CondensedStatType::Attack},
                      {Protocol::ShipBattle::kStatEvasion, CondensedStatType::Evasion},
                      {Protocol::ShipBattle::kStatAccuracy, CondensedStatType::Accuracy})
KORVO_SERIALIZED_FLAGS(UnitStatus, {Protocol::ShipBattle::kStatusCritBoost, UnitStatus::CritBoost},
                       {Protocol::ShipBattle::kStatusCloaked, UnitStatus::Cloaked}, {Protocol::ShipBattle::kStatusBoarding, UnitStatus::Boarding})
KORVO_SERIALIZED_ENUM(AbilityType, {"bonus_boost", AbilityType::BonusBoost}, {"extra_shot", AbilityType::ExtraShot},
                      {"repair_hull", AbilityType::RepairHull}, {"repair_shields", AbilityType::RepairShields},
                      {"crit_chance", AbilityType::CritChance}, {"crit_bonus", AbilityType::CritBonus},
                      {"shield_regen", AbilityType::ShieldRegen}, {"attack_speed", AbilityType::AttackSpeed},
                      {"boarding_damage", AbilityType::BoardingDamage})
KORVO_SERIALIZED_ENUM(PenaltyType, {"attack", PenaltyType::Attack}, {"evasion", PenaltyType::Evasion},
                      {"accuracy", PenaltyType::Accuracy}, {"shield_regen", PenaltyType::ShieldRegen})
KORVO_SERIALIZED_ENUM(BattleType, {"none", BattleType::None}, {"mastery_quest", BattleType::MasteryQuest},
                      {"arena_match", BattleType::ArenaMatch}, {"plain_quest", BattleType::PlainQuest},
                      {Protocol::ShipBattle::kBattleTypeTest, BattleType::Test})
KORVO_SERIALIZED_ENUM(BehaviorType, {"basic", BehaviorType::Basic}, {"comboing", BehaviorType::Comboing})

// Status bit sets are held as plain ints.
struct UnitStatusUtil
{
    static constexpr int32_t AllStatuses = 1 | 2 | 4;
    static constexpr int32_t AllStatusesArray[] = {1, 2, 4};
    static bool IsKnown(int32_t s) { return (s & ~AllStatuses) == 0; }
    static bool IsUnknown(int32_t s) { return !IsKnown(s); }
};

// value × percent / 100 in 64 bits, truncated toward zero, saturated to the int range.
int32_t MultiplyByPercent(int32_t value, int32_t percent);
// Sum and difference that wrap instead of overflowing (server data may be anything).
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
// The battle clock: Time.time.
float BattleNow();
// A float truncated toward zero into the int range (NaN gives 0).
int32_t TruncToInt(double value);

class BattleConfig;

struct RawStats final : ISerializable
{
    int32_t attack = 0;
    float attacksPerSecond = 0;
    int32_t shieldRegen = 0;
    int32_t critChance = 0;
    int32_t critBonus = 0;
    int32_t accuracy = 0;
    int32_t evasion = 0;
    int32_t boardingDamage = 0; // the boarding bonus

    void Serialize(IStreamSerializer& stream) override;
    RawStats operator+(const RawStats& o) const;
    RawStats operator-(const RawStats& o) const;
    bool operator==(const RawStats& o) const;
    int32_t Get(CondensedStatType type) const;
    struct CondensedStats ToCondensed(const BattleConfig& config) const;
};

struct CondensedStats
{
    int32_t attack = 0, evasion = 0, accuracy = 0;

    int32_t Get(CondensedStatType type) const;
    void AddPenalty(CondensedStatType type, int32_t amount);
    CondensedStats WithBonus(CondensedStatType type, int32_t amount) const;
    void Merge(int32_t a, int32_t e, int32_t c);
    RawStats ToRaw(const BattleConfig& config) const;
    bool operator==(const CondensedStats& o) const = default;
};

struct OptionalFloat
{
    float value = std::numeric_limits<float>::quiet_NaN();
    bool HasValue() const { return !std::isnan(value); }
    float GetOr(float fallback) const { return HasValue() ? value : fallback; }
};

struct OptionalInt
{
    int32_t value = INT32_MIN;
    bool HasValue() const { return value != INT32_MIN; }
    int32_t GetOr(int32_t fallback) const { return HasValue() ? value : fallback; }
};

// What a bonus adds to as a total: the battle unit's, a ship's or an arena opponent's condensed
// stat of the type.
class IStatBase
{
public:
    virtual ~IStatBase() = default;
    virtual int32_t CondensedWithBonus(CondensedStatType type, int32_t bonus) const = 0;
};

KORVO_DATA_RECORD(BattleConfig)
    float hitChanceMidpoint;
    float hitChanceSlope;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> condensedToRaw;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> critTable;
    int32_t statusCritBonus;
    int32_t boardingPercent;
    // Not serialized: whether a level outside the table was logged for this battle.
    bool levelClampLogged;

    // The entry of the level, clamped into the table (logged once); 0 for an empty table.
    int32_t CondensedToRaw(int32_t level);
    int32_t RawToCondensed(int32_t raw) const;
    // In 1/10000: interpolated over the (rating, chance) pairs; the first chance below the first
    // rating, the last at or past the last rating, 0 for a table without a pair.
    int32_t ComputeCritChance(int32_t rating) const;
};

KORVO_DATA_RECORD(Ability)
    int32_t status; // the condition: every bit must be in force
    AbilityType type;
    int32_t amount;

    bool Invalid() const { return int32_t(type) > 8 || (status != 0 && UnitStatusUtil::IsUnknown(status)); }
};

KORVO_DATA_RECORD(Penalty)
    PenaltyType type;
    int32_t amount;

    bool Invalid() const { return int32_t(type) > 3; }
};

KORVO_DATA_RECORD(ChargePhase)
    int32_t chargeTime;
    OptionalFloat cooldown;
    OptionalFloat duration;
    OptionalInt bonusAmount;
    OptionalInt abilityAmount;
    OptionalInt penaltyAmount;

    // Phase 0: every override absent.
    static ScriptRuntime::Ref<ChargePhase> SharedDefault();
};

KORVO_DATA_RECORD(UnitAction)
    ScriptRuntime::String name;
    ScriptRuntime::String symbol;
    float cooldown;
    float initialCooldown;
    float duration;
    int32_t limit;
    CondensedStatType bonusType;
    int32_t bonusAmount;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::Ref<ImageRef> secondImage;
    int32_t crewId;
    int32_t status;
    ScriptRuntime::Ref<Ability> ability;  // none when absent or invalid
    ScriptRuntime::Ref<Penalty> penalty;  // none when absent or invalid
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ChargePhase>>> chargePhases;

    UnitAction(); // with the shared empty phase list
    int32_t PhaseCount() const { return chargePhases ? int32_t(chargePhases->GetLength()) : 0; }
    // The shared default for n below 1 or past the phases, else entry n − 1.
    ScriptRuntime::Ref<ChargePhase> GetPhase(int32_t n) const;
    bool HasLimit() const { return limit > 0; }
    bool isCrew() const { return crewId > 0; }
};

KORVO_DATA_RECORD(UnitSpec)
    ScriptRuntime::String modelName;
    ScriptRuntime::Ref<ImageRef> icon;
    int32_t maxShields;
    int32_t maxHull;
    int32_t shields;
    int32_t hull;
    int32_t seed;
    RawStats baseStats;
    RawStats bonusStats;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<UnitAction>>> actions;

    int32_t ActionCount() const { return actions ? int32_t(actions->GetLength()) : 0; }
};

KORVO_DATA_RECORD(BackgroundBattle)
    ScriptRuntime::String scene;
    ScriptRuntime::String setup;
};

KORVO_DATA_RECORD(Battle)
    ScriptRuntime::Ref<UnitSpec> player;
    ScriptRuntime::Ref<UnitSpec> enemy;
    BattleType type;
    int32_t questId;
    int32_t secondaryId;
    MasteryLevel mastery;
    ScriptRuntime::String enemyName;
    ScriptRuntime::Ref<ImageRef> enemyImage;
    BehaviorType behavior;
    int32_t timeLimit;
    ScriptRuntime::Ref<BattleConfig> config;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<BackgroundBattle>>> backgroundBattles;
    // Run time only: a fleet battle, the second scene flag, and the camera setup being loaded.
    bool fleetBattle;
    bool secondSceneFlag;
    bool setupLoaded;

    // The local test battle of the debug console.
    static ScriptRuntime::Ref<Battle> MakeTest();
};

void RegisterShipBattleClasses(ScriptRuntime::ImageBuilder& image);
}
