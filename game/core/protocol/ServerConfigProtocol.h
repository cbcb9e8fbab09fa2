#pragma once
// The member names of the server's configuration object and of its records, the fusion-cost key,
// and the members of the records of the server installation (environment and realm).

#include <cstdint>

namespace Game::Protocol::ServerConfig
{
// ConfigFromServer, in visit order.
inline constexpr char kTokens[] = "tokens";
inline constexpr char kConflict[] = "conflict";
inline constexpr char kShuttle[] = "shuttle";
inline constexpr char kShip[] = "ship";
inline constexpr char kScan[] = "scan";
inline constexpr char kVip[] = "vip";
inline constexpr char kPvp[] = "pvp";
inline constexpr char kFeaturesUnlock[] = "features_unlock";
// The store layouts the server defines: each with its name and its id.
inline constexpr char kStoreLayouts[] = "store_layouts";
inline constexpr char kStoreLayoutName[] = "name";
inline constexpr char kStoreLayoutId[] = "id";
inline constexpr char kGameConfig[] = "game_config";
inline constexpr char kCraft[] = "craft";
inline constexpr char kCrew[] = "crew";
inline constexpr char kFaction[] = "faction";
inline constexpr char kStats[] = "stats";
inline constexpr char kQualityLevel[] = "quality_level";
inline constexpr char kCrewTraitNames[] = "crew_trait_names";
inline constexpr char kShipTraitNames[] = "ship_trait_names";
inline constexpr char kMapStartPosition[] = "map_start_position";
inline constexpr char kMapStartZoom[] = "map_start_zoom";
inline constexpr char kAnalyticsBatchDelay[] = "analytics_batch_delay";
inline constexpr char kAnalyticsBatchLimit[] = "analytics_batch_limit";
inline constexpr char kReplicator[] = "replicator";
inline constexpr char kServerEnvironment[] = "server_environment";
inline constexpr char kSellCrewThreshold[] = "sell_crew_threshold";
inline constexpr char kFleetActivityUnlockHours[] = "fleet_activity_unlock_hours";
inline constexpr char kVoyageShipTraitBonus[] = "voyage_ship_trait_bonus";
inline constexpr char kVoyageCrewTraitBonus[] = "voyage_crew_trait_bonus";
inline constexpr char kVoyageReviveCountdown[] = "voyage_revive_countdown";
inline constexpr char kVoyageButtonThreshold[] = "voyage_button_threshold";
inline constexpr char kHazardDelayMin[] = "hazard_delay_min";
inline constexpr char kHazardDelayMax[] = "hazard_delay_max";
inline constexpr char kVoyageLogRefreshSeconds[] = "voyage_log_refresh_seconds";
inline constexpr char kTrainingArchetypes[] = "training_archetypes";
inline constexpr char kOtherArchetypes[] = "other_archetypes";
inline constexpr char kFusionCosts[] = "fusion_costs";
// The fusion-cost key: maximum rarity, then rarity.
inline constexpr char kFusionCostKey[] = "{0}_{1}";
inline constexpr int32_t kNoFusionCost = 999;

// AssetConfig (its members lie in the configuration object itself).
inline constexpr char kAssetHost[] = "asset_host";
inline constexpr char kAssetPath[] = "asset_path";
inline constexpr char kCacheCleanId[] = "cache_clean_id";

// Token.
inline constexpr char kTokenId[] = "id";
inline constexpr char kTokenText[] = "name";
inline constexpr char kTokenValue[] = "value";

// ConflictConfig.
inline constexpr char kTiredSkillMultiplier[] = "tired_skill_multiplier";
inline constexpr char kMissingSkillMultiplier[] = "missing_skill_multiplier";
// ShuttleConfig.
inline constexpr char kSpeedupQuadratic[] = "speedup_quadratic";
inline constexpr char kSpeedupLinear[] = "speedup_linear";
inline constexpr char kSpeedupConstant[] = "speedup_constant";
inline constexpr char kSuccessSteepness[] = "success_steepness";
inline constexpr char kSuccessMidpoint[] = "success_midpoint";
inline constexpr char kOtherSkillWeight[] = "other_skill_weight";
// ShipConfig, ScanConfig.
inline constexpr char kRawLevelThresholds[] = "raw_level_thresholds";
inline constexpr char kSpeedupSecondsPerUnit[] = "speedup_seconds_per_unit";
// VipConfig, VipUnlock, VipValues.
inline constexpr char kPointsPerLevel[] = "points_per_level";
inline constexpr char kValues[] = "values";
inline constexpr char kUnlocks[] = "unlocks";
inline constexpr char kLevel[] = "level";
inline constexpr char kSymbol[] = "symbol";
inline constexpr const char* kVipValueArrays[] = {
    "bonus_premium_percent", "min_avatar_crew_level", "daily_reward_bonus", "energy_capacity_bonus", "replay_limit",
    "scan_speedup_limit", "shuttle_slots", "voyage_revive_limit", "gauntlet_refresh_limit", "fleet_donation_bonus",
    "crew_slot_bonus",
};
// PvpConfig.
inline constexpr char kOpponentsRefreshSeconds[] = "opponents_refresh_seconds";
inline constexpr char kDivisionRefreshSeconds[] = "division_refresh_seconds";
inline constexpr int32_t kDefaultOpponentsRefreshSeconds = 300;
inline constexpr int32_t kDefaultDivisionRefreshSeconds = 1800;
// FeaturesUnlockConfig, GameFeature.
inline constexpr char kFeatures[] = "features";
inline constexpr char kName[] = "name";
inline constexpr char kIcon[] = "icon";
inline constexpr char kDescriptionKey[] = "description_key";
inline constexpr char kUnlockLevel[] = "unlock_level";
// ImageRef.
inline constexpr char kImagePath[] = "file";
inline constexpr char kImageAtlas[] = "atlas_info";
// CraftConfig.
inline constexpr char kRecipeTree[] = "recipe_tree";
inline constexpr char kCostsType2[] = "costs_type2";
inline constexpr char kCostsType3[] = "costs_type3";
inline constexpr char kSuccessCurve[] = "success_curve";
inline constexpr char kSuccessScale[] = "success_scale";
inline constexpr char kMaxSuccessChance[] = "max_success_chance";
// FactionConfig, ReputationBucket.
inline constexpr char kBuckets[] = "buckets";
inline constexpr char kThreshold[] = "threshold";
inline constexpr int32_t kReputationFloor = -2000;
// StatsConfig, StatDescription.
inline constexpr char kDescriptions[] = "descriptions";
inline constexpr char kSkill[] = "skill";
inline constexpr char kStat[] = "stat";
// ReplicatorConfig, ReplicatorFuel.
inline constexpr char kFuelValues[] = "fuel_values";
inline constexpr char kFuelCosts[] = "fuel_costs";
inline constexpr char kNonReplicableArchetypes[] = "non_replicable_archetypes";
inline constexpr char kNonFuelArchetypes[] = "non_fuel_archetypes";
inline constexpr char kCurrencyCosts[] = "currency_costs";
inline constexpr char kItemType[] = "item_type";
inline constexpr char kRarity[] = "rarity";
inline constexpr char kValue[] = "value";
// AmountPerBar.
inline constexpr char kAmount[] = "amount";
inline constexpr char kPerBar[] = "per_bar";
// Log lines of the guarded divisions.
inline constexpr char kZeroSecondsPerUnit[] = "ScanConfig: the speed-up seconds per unit is 0; the cost is 0";
inline constexpr char kZeroShuttleRate[] = "ShuttleConfig: the speed-up rate is 0; the cost is 0";
}

namespace Game::Protocol::ServerInstallation
{
inline constexpr char kEnvironmentName[] = "name";
inline constexpr char kRealm[] = "realm";
inline constexpr char kRealmId[] = "id";
inline constexpr char kRealmName[] = "name";
}

namespace Game::Protocol::Serialized
{
// A 2-D vector's members.
inline constexpr char kVectorX[] = "x";
inline constexpr char kVectorY[] = "y";
}
