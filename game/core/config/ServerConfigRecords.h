#pragma once
// The records of the server configuration, one per game system, with the pricing and progression
// formulas some of them carry. Each is filled only from the server (its Serialize visits its
// members under the protocol's names, in order) and read on the main thread.
//
// Divisions by zero the formulas leave open are guarded with a warning: a scan's seconds per unit
// of 0 and a shuttle speed-up rate of 0 give a cost of 0. An index outside an array raises
// IndexOutOfRangeException, as the formulas say.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/ImageRef.h"

namespace Game
{
using ScriptRuntime::Array;
using ScriptRuntime::Dictionary;
using ScriptRuntime::List;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

#define KORVO_CONFIG_RECORD(Name)                                   \
    class Name final : public ScriptingObject, public ISerializable \
    {                                                               \
        KORVO_SCRIPT_CLASS(Name, ScriptingObject)                   \
    public:                                                         \
        void Serialize(IStreamSerializer& stream) override;

KORVO_CONFIG_RECORD(ConflictConfig)
    float tiredSkillMultiplier;
    float missingSkillMultiplier;
};

KORVO_CONFIG_RECORD(ShuttleConfig)
    float speedupQuadratic, speedupLinear, speedupConstant;
    float successSteepness, successMidpoint;
    float otherSkillWeight;

    // Seconds bought by one currency unit when t seconds remain.
    float speedup_seconds_per_currency_unit(float t) const;
    int32_t PredictSpeedupCost(float seconds) const;
    // 1 / (1 + e^(−steepness × (ratio − midpoint))).
    float SuccessChance(float ratio) const;
};

KORVO_CONFIG_RECORD(ShipConfig)
    Ref<Array<int32_t>> rawLevelThresholds;

    int32_t CondensedToRaw(int32_t level) const;
    // The highest index whose threshold is at most raw; 0 when none is.
    int32_t RawToCondensed(int32_t raw) const;
};

KORVO_CONFIG_RECORD(ScanConfig)
    int32_t speedupSecondsPerUnit;

    int32_t PredictSpeedupCost(float seconds) const;
};

KORVO_CONFIG_RECORD(VipUnlock)
    int32_t level;
    String symbol;
};

KORVO_CONFIG_RECORD(VipValues)
    static constexpr int kArrayCount = 11;
    // Indexed by VIP level: 0 bonus premium percent, 1 minimum avatar crew level, 5 scan speed-up
    // limit, and the other per-level values.
    Ref<Array<int32_t>> arrays[kArrayCount];

    Ref<Array<int32_t>>& bonusPremiumPercent() { return arrays[0]; }
    Ref<Array<int32_t>>& minAvatarCrewLevel() { return arrays[1]; }
    Ref<Array<int32_t>>& scanSpeedupLimit() { return arrays[5]; }
    // The value at the VIP level: an absent array gives −1 and false; a level past the end gives the
    // last entry (an empty array has none: IndexOutOfRangeException).
    static bool FetchCurrent(const Ref<Array<int32_t>>& values, int32_t vipLevel, int32_t& value);
    static bool FetchCurrent(const Ref<Array<int32_t>>& values, int32_t& value); // the player's level
};

KORVO_CONFIG_RECORD(VipConfig)
    Ref<Array<int32_t>> pointsPerLevel;
    Ref<VipValues> values;
    Ref<Dictionary<String, Ref<VipUnlock>>> unlocks;

    int32_t LevelForUnlock(String symbol) const;
    bool VipIsMaxedOut(int32_t vipLevel) const;
    bool VipIsMaxedOut() const; // the player's level
};

KORVO_CONFIG_RECORD(PvpConfig)
    int32_t opponentsRefreshSeconds;
    int32_t divisionRefreshSeconds;

    void Init(); // 300 and 1800
};

KORVO_CONFIG_RECORD(GameFeature)
    String name;
    String symbol;
    Ref<ImageRef> icon;
    String descriptionKey;
    int32_t unlockLevel;
};

KORVO_CONFIG_RECORD(FeaturesUnlockConfig)
    Ref<Dictionary<String, Ref<GameFeature>>> features;
    // Not serialized: the dictionary's values in its order, after every visit.
    std::vector<Ref<GameFeature>> featureList;

    void Init(); // an empty dictionary
    int32_t GetUnlockLevelForFeature(String symbol) const;
};

KORVO_CONFIG_RECORD(CraftConfig)
    Ref<RecipeTree> recipeTree;
    Ref<Array<Ref<Cost>>> costsType2;
    Ref<Array<Ref<Cost>>> costsType3;
    Ref<SigmoidFunction> successCurve;
    int32_t successScale;
    float maxSuccessChance;

    void Init(); // an empty recipe tree
    // Item type 3: costsType3[rarity]; item type 2: costsType2[rarity]; any other type: none.
    Ref<Cost> CostToCraft(const Ref<EquipmentArchetype>& archetype) const;
    // min(successCurve(skill / successScale), maxSuccessChance).
    float SpecialistChance(float skillValue) const;
};

KORVO_CONFIG_RECORD(CrewConfig)
};

KORVO_CONFIG_RECORD(ReputationBucket)
    String name;
    int32_t threshold;
};

KORVO_CONFIG_RECORD(FactionConfig)
    Ref<List<Ref<ReputationBucket>>> buckets;

    Ref<ReputationBucket> FindReputationBucket(int32_t reputation) const;
    Ref<ReputationBucket> FindNextReputationBucket(int32_t reputation) const;
    float PercentageTowardNextReputationBucket(int32_t reputation) const;

private:
    // The index of the first bucket whose threshold is at least the reputation; 0 when none is.
    int32_t BucketIndex(int32_t reputation) const;
};

KORVO_CONFIG_RECORD(StatDescription)
    String name;
    Skill skill;
    Stat stat;
};

KORVO_CONFIG_RECORD(StatsConfig)
    Ref<Dictionary<int32_t, Ref<StatDescription>>> descriptions;

    void Init(); // an empty dictionary
};

KORVO_CONFIG_RECORD(ReplicatorFuel)
    ItemType itemType;
    int32_t rarity;
    int32_t value;
};

KORVO_CONFIG_RECORD(ReplicatorConfig)
    Ref<Array<Ref<ReplicatorFuel>>> fuelValues;
    Ref<Array<Ref<ReplicatorFuel>>> fuelCosts;
    Ref<Array<int32_t>> nonReplicableArchetypes;
    Ref<Array<int32_t>> nonFuelArchetypes;
    Ref<Array<Ref<Cost>>> currencyCosts;

    static Ref<ReplicatorFuel> Find(const Ref<Array<Ref<ReplicatorFuel>>>& entries, ItemType itemType, int32_t rarity);
    bool IsFuel(ItemType itemType) const;
    int32_t GetFuelValue(ItemType itemType, int32_t rarity, int32_t count) const;
    int32_t GetFuelValue(const Ref<Item>& item, int32_t count) const;
    int32_t GetFuelCost(ItemType itemType, int32_t rarity) const;
    int32_t GetFuelCost(const Ref<Item>& item) const;
    bool CanReplicate(const Ref<Item>& item) const;
    bool CanFuelReplication(const Ref<Item>& item) const;
    // Negative, 0 or positive: orders items by descending fuel value.
    int32_t HasLesserFuelValue(const Ref<Item>& first, const Ref<Item>& second) const;
    Ref<Cost> GetCurrencyCost(int32_t index) const;
};

KORVO_CONFIG_RECORD(AmountPerBar)
    int32_t amount;
    int32_t perBar;
};

// The server installation's display name.
KORVO_CONFIG_RECORD(ServerEnvironment)
    String name;
};

#undef KORVO_CONFIG_RECORD

// The player's VIP level (0 before the account arrives).
int32_t PlayerVipLevel();

void RegisterServerConfigRecordClasses(ScriptRuntime::ImageBuilder& image);
}
