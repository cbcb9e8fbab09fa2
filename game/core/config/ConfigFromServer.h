#pragma once
// ConfigFromServer: the game-rules configuration the server sends as one server object, with its
// members in the order they are read, its own queries and its cached instance. The instance is the
// registry's registration instance, which later receives the server's data, so the cached
// reference stays valid across the configuration request; Reset forgets it (with the registry's
// reset on restart).
//
// Bad data raises inside the load as the records say (a fusion cost that is no decimal integer, a
// duplicate stat id, an unknown enumeration name); the response processing skips the entry with an
// error line and applies the rest.

#include "game/core/assets/AssetConfig.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/StoreTypes.h"
#include "game/platform/PlatformServices.h"

namespace Game
{
// A token record of the configuration; not registered with the server object registry (the list
// visit creates them).
class Token final : public RootObject
{
    KORVO_SCRIPT_CLASS(Token, RootObject)
public:
    String text;
    int32_t value;

    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

// A store layout the server defines: its name and the id it is requested by.
class StoreLayoutInfo final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(StoreLayoutInfo, ScriptingObject)
public:
    ScriptRuntime::String name;
    ScriptRuntime::String id;
    void Serialize(IStreamSerializer& stream) override;
};

class ConfigFromServer : public RootObject
{
    KORVO_SCRIPT_CLASS(ConfigFromServer, RootObject)
public:
    Ref<List<Ref<Token>>> tokens;
    Ref<ConflictConfig> conflict;
    Ref<ShuttleConfig> shuttle;
    Ref<ShipConfig> ship;
    Ref<ScanConfig> scan;
    Ref<VipConfig> vip;
    Ref<PvpConfig> pvp;
    Ref<FeaturesUnlockConfig> featuresUnlock;
    Ref<Store::Config> gameConfig;
    Ref<CraftConfig> craft;
    Ref<CrewConfig> crew;
    Ref<FactionConfig> faction;
    Ref<StatsConfig> stats;
    Ref<Level> qualityLevel;
    Ref<Dictionary<String, String>> crewTraitNames;
    Ref<Dictionary<String, String>> shipTraitNames;
    Ref<AssetConfig> assets;
    ReravUveruv::Vector2 mapStartPosition;
    float mapStartZoom;
    int32_t analyticsBatchDelay;
    int32_t analyticsBatchLimit;
    Ref<ReplicatorConfig> replicator;
    Ref<ServerEnvironment> serverEnvironment;
    int32_t sellCrewThreshold;
    float fleetActivityUnlockHours;
    int32_t voyageShipTraitBonus;
    int32_t voyageCrewTraitBonus;
    float voyageReviveCountdown;
    int32_t voyageButtonThreshold;
    float hazardDelayMin;
    float hazardDelayMax;
    float voyageLogRefreshSeconds; // the voyage log polling interval
    Ref<List<Ref<EquipmentArchetype>>> trainingArchetypes;
    Ref<List<Ref<EquipmentArchetype>>> otherArchetypes;
    Ref<Dictionary<String, int32_t>> fusionCosts;
    Json::Value qualityLevelData; // the raw quality-level object, or null
    Json::Value notificationsData; // the raw notification definitions, keyed by name, or null
    uint64_t loadGeneration = 0;   // rises with every load
    Ref<List<Ref<StoreLayoutInfo>>> storeLayouts; // read last; none until sent
    bool loaded;

    // pvp with its defaults, empty assets and dictionaries, every other record none.
    void Init();

    static Ref<ConfigFromServer> get_Instance();
    // The cached instance is set and loaded; it does not fetch the instance.
    static bool get_Loaded();
    static Ref<RecipeTree> get_RecipeTree();
    static void Reset();
    // The level of a raw stat over a table of ascending thresholds: the highest index whose
    // threshold is at most raw, searched from the last down; 0 when none is or there is no table.
    static int32_t RawToCondensed(const Array<int32_t>* thresholds, int32_t raw);

    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;

    // The first token with the id, or none.
    Ref<Token> GetTokenInfo(int32_t id) const;
    // The display name of a crew or ship trait; the symbol itself when there is none.
    String NameForTrait(String symbol) const;
    String NameForShipTrait(String symbol) const;
    // 999 outside 2..5 and 1..5; otherwise the larger of 1 and the table's entry for the pair. A
    // pair the table lacks raises KeyNotFoundException.
    int32_t FusionCost(int32_t maxRarity, int32_t rarity) const;
};

void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image);
}
