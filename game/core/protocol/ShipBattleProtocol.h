#pragma once
// The member names of a ship battle as the server sends it, the battle log's keys, and the battle
// requests' paths and parameters.

namespace Game::Protocol::ShipBattle
{
// Battle.
inline constexpr char kPlayer[] = "player";
inline constexpr char kEnemy[] = "enemy";
inline constexpr char kType[] = "type"; // shared by the battle, an ability and a penalty
inline constexpr char kQuestId[] = "quest_id";
inline constexpr char kSecondaryId[] = "secondary_id";
inline constexpr char kMastery[] = "mastery"; // also the quest battle's parameter
inline constexpr char kEnemyName[] = "enemy_name";
inline constexpr char kEnemyImage[] = "enemy_image";
inline constexpr char kBehavior[] = "behavior";
inline constexpr char kTimeLimit[] = "time_limit";
inline constexpr char kConfig[] = "config";
inline constexpr char kBackgroundBattles[] = "background_battles";
inline constexpr char kBackgroundScene[] = "scene";
inline constexpr char kBackgroundSetup[] = "setup";

// UnitSpec.
inline constexpr char kModelName[] = "model_name"; // the ship's model name
inline constexpr char kIcon[] = "icon";             // the ship's icon
inline constexpr char kMaxShields[] = "max_shields";
inline constexpr char kMaxHull[] = "max_hull";
inline constexpr char kShields[] = "shields";
inline constexpr char kHull[] = "hull";
inline constexpr char kSeed[] = "seed";
inline constexpr char kBaseStats[] = "base_stats";
inline constexpr char kBonusStats[] = "bonus_stats";
inline constexpr char kActions[] = "actions";

// RawStats (the ship info's stat names, and the boarding bonus of its own).
inline constexpr char kAttack[] = "attack";
inline constexpr char kAttacksPerSecond[] = "attacks_per_second";
inline constexpr char kShieldRegen[] = "shield_regen";
inline constexpr char kCritChance[] = "crit_chance";
inline constexpr char kCritBonus[] = "crit_bonus";
inline constexpr char kAccuracy[] = "accuracy";
inline constexpr char kEvasion[] = "evasion";
inline constexpr char kBoardingDamage[] = "boarding_damage";

// BattleConfig.
inline constexpr char kHitChanceMidpoint[] = "hit_chance_midpoint";
inline constexpr char kHitChanceSlope[] = "hit_chance_slope";
inline constexpr char kCondensedToRaw[] = "condensed_to_raw";
inline constexpr char kCritTable[] = "crit_table";
inline constexpr char kStatusCritBonus[] = "status_crit_bonus";
inline constexpr char kBoardingPercent[] = "boarding_percent";

// UnitAction, Ability, Penalty and ChargePhase.
inline constexpr char kName[] = "name"; // the ship's name
inline constexpr char kSymbol[] = "symbol"; // a crew member's symbol
inline constexpr char kCooldown[] = "cooldown"; // shared with the charge phase
inline constexpr char kInitialCooldown[] = "initial_cooldown";
inline constexpr char kDuration[] = "duration"; // shared with the charge phase
inline constexpr char kLimit[] = "limit";
inline constexpr char kBonusType[] = "bonus_type";
inline constexpr char kBonusAmount[] = "bonus_amount"; // shared with the charge phase
inline constexpr char kSecondImage[] = "second_image"; // a crew member's second image
inline constexpr char kCrewId[] = "crew_id"; // the battle stations' crew id
inline constexpr char kStatus[] = "status";
inline constexpr char kAbility[] = "ability";
inline constexpr char kPenalty[] = "penalty";
inline constexpr char kChargePhases[] = "charge_phases";
inline constexpr char kAmount[] = "amount"; // the ability's and the penalty's
inline constexpr char kChargeTime[] = "charge_time";
inline constexpr char kAbilityAmount[] = "ability_amount";
inline constexpr char kPenaltyAmount[] = "penalty_amount";

// Enumerator spellings.
inline constexpr char kStatusCritBoost[] = "crit_boost";
inline constexpr char kStatusCloaked[] = "cloaked";
inline constexpr char kStatusBoarding[] = "boarding";
inline constexpr char kStatAttack[] = "attack";
inline constexpr char kStatEvasion[] = "evasion";
inline constexpr char kStatAccuracy[] = "accuracy";
inline constexpr char kBattleTypeTest[] = "test";
inline constexpr char kMasteryNormal[] = "normal";
inline constexpr char kMasteryElite[] = "elite";
inline constexpr char kMasteryEpic[] = "epic";

// The test battle's texts.
inline constexpr char kTestEnemyName[] = "Test Opponent";
inline constexpr char kTestEnemyModel[] = "test_enemy_ship";
inline constexpr char kTestActionNames[4][16] = {"Attack Boost", "Heavy Attack", "Targeting", "Evasive"};
}

// The battle log: the fourteen keys of its events.
namespace Game::Protocol::BattleLog
{
inline constexpr char kType[] = "t";
inline constexpr char kTime[] = "tm";
inline constexpr char kSide[] = "s";
inline constexpr char kAction[] = "a";
inline constexpr char kSuppressed[] = "sp";
inline constexpr char kShot[] = "id";      // events 0 and 1; event 4's amount
inline constexpr char kHitTarget[] = "ht";
inline constexpr char kHitRoll[] = "hr";
inline constexpr char kCritTarget[] = "ct";
inline constexpr char kCritRoll[] = "cr";
inline constexpr char kDamage[] = "d";     // events 0 and 1
inline constexpr char kPhase[] = "p";
inline constexpr char kRepair[] = "r";     // events 5 and 6
inline constexpr char kHull[] = "h";
// A report of 0 % for a ship whose maximum hull is 0.
inline constexpr char kZeroMaxHull[] = "Final hull reported for a maximum hull of 0: 0 %";
// A condensed level outside the battle's level table (logged once per battle).
inline constexpr char kLevelOutsideTable[] = "Condensed level {0} is outside the battle's level table of {1}; clamped";
}

// The battle and boss-fight requests.
namespace Game::Protocol::ShipBattleRequest
{
inline constexpr char kCreatePath[] = "/ship_battle/create";
inline constexpr char kQuestPath[] = "/ship_battle/quest";
inline constexpr char kBossPath[] = "/ship_battle/boss";
inline constexpr char kIdBattlePath[] = "/ship_battle/for_id";
inline constexpr char kCompletePath[] = "/ship_battle/complete";
inline constexpr char kResignPath[] = "/ship_battle/resign";
inline constexpr char kReplayDescriptionPath[] = "/ship_battle/replay_description";
inline constexpr char kBossFightPath[] = "/boss_fight";
inline constexpr char kBossFightsPath[] = "/boss_fights";
inline constexpr char kIdParam[] = "id";
inline constexpr char kSecondIdParam[] = "second_id";
inline constexpr char kArchetypeParam[] = "ship"; // the ship's type name
inline constexpr char kMasteryParam[] = "mastery";
inline constexpr char kResultParam[] = "result";
inline constexpr char kElapsedParam[] = "elapsed_seconds";
inline constexpr char kFormatParam[] = "format";
inline constexpr char kFormatValue[] = "11";
inline constexpr char kLogParam[] = "log";
inline constexpr char kLogFileName[] = "battle_log.json";
inline constexpr char kLogContentType[] = "application/json";
inline constexpr char kBossFightIdParam[] = "boss_fight_id";
inline constexpr char kBossFightTimestamp[] = "timestamp";
inline constexpr char kStartArgumentError[] = "An action can only be started while it is charged or charging.";
}

// The battle stations: seating and removing crew, and the stations display's texts.
namespace Game::Protocol::BattleStationsRequest
{
inline constexpr char kAddPath[] = "/battle_stations/add";
inline constexpr char kRemovePath[] = "/battle_stations/remove";
inline constexpr char kCrewParam[] = "crew_id"; // a unit action's crew id key
inline constexpr char kSlotParam[] = "slot";
inline constexpr char kSlotOutOfRange[] = "Battle station slot {0} is outside 0..4; nothing changed";
inline constexpr char kCountFormat[] = "{0}/{1}";
// The tutorial event of a seat or a removal.
inline constexpr char kEventKey[] = "event";
inline constexpr char kEventName[] = "battle_station_changed";
inline constexpr char kEventSlotKey[] = "slot";
inline constexpr char kEventIdKey[] = "id";
}

// The battle screens' texts.
namespace Game::Protocol::ShipBattlePanel
{
// The completion request's result for a battle won, lost, out of time, and any other state.
inline constexpr char kResultWon[] = "won";
inline constexpr char kResultLost[] = "lost";
inline constexpr char kResultTimedOut[] = "timed_out";
inline constexpr char kResultOther[] = "unknown";
// The resignation question.
inline constexpr char kResignTitleKey[] = "ship_battle_resign_title";
inline constexpr char kResignMessageKey[] = "ship_battle_resign_message";
// The crew actor's line when a crew member's action starts.
inline constexpr char kCrewActionLineKey[] = "ship_battle_crew_action";
// The voice clip category of a battle action.
inline constexpr char kCrewActionVoice[] = "action"; // the crew voice bundle of battle actions
// The tutorial event of an action tap.
inline constexpr char kEventKey[] = "event";
inline constexpr char kActionEventName[] = "ship_battle_action";
inline constexpr char kQuestKey[] = "quest";
inline constexpr char kIndexKey[] = "index";
// The analytics event of an action tap.
inline constexpr char kAnalyticsName[] = "ship_battle_action";
inline constexpr char kAnalyticsCategory[] = "ship_battle";
// The completion answer of an arena match: its results object and the division they name.
inline constexpr char kResultsMember[] = "results";
inline constexpr char kDivisionIdMember[] = "division_id";
// A completion answer that lacks the data its battle's type needs.
inline constexpr char kMissingResults[] = "The battle's completion answer holds no results";
}

// The battle start screen's texts, content names and the start answer's member.
namespace Game::Protocol::ShipBattleStart
{
inline constexpr char kBattleMember[] = "battle";
inline constexpr char kLevelFormatKey[] = "ship_level_format";          // {0} the level, counted from 1
inline constexpr char kStartLabelKey[] = "ship_battle_start";
inline constexpr char kEnergyIcon[] = "ui/common/energy";
inline constexpr char kStartClip[] = "battle_start_intro";
inline constexpr char kFollowUpClip[] = "battle_start_loop";
inline constexpr char kStationsWarningTitleKey[] = "battle_stations_warning_title";
inline constexpr char kStationsWarningMessageKey[] = "battle_stations_warning_message";
inline constexpr char kStationsWarningCancelKey[] = "battle_stations_warning_cancel";
inline constexpr char kStationsWarningConfirmKey[] = "battle_stations_warning_confirm";
inline constexpr char kNoQuest[] = "The battle start screen has no quest to start";
}
