#include "game/core/config/ServerConfigRecords.h"

#include "game/core/config/ConfigFromServer.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace Game
{
namespace Member = Protocol::ServerConfig;

namespace
{
void LogWarning(const char* text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

[[noreturn]] void RaiseIndexOutOfRange()
{
    Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
}

template <class T>
const T& At(const Ref<Array<T>>& array, int32_t index)
{
    if (!array)
        Scripting::RaiseNullException("Object reference not set to an instance of an object");
    if (index < 0 || size_t(index) >= array->GetLength())
        RaiseIndexOutOfRange();
    return (*array)[size_t(index)];
}

bool Contains(const Ref<Array<int32_t>>& values, int32_t value)
{
    if (values)
        for (size_t i = 0; i < values->GetLength(); ++i)
            if ((*values)[i] == value)
                return true;
    return false;
}
}

int32_t PlayerVipLevel()
{
    Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
    return account ? account->vipLevel : 0;
}

// [SECTION] Conflicts, shuttles, ships, scans
void ConflictConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kTiredSkillMultiplier, tiredSkillMultiplier);
    stream.Serialize(Member::kMissingSkillMultiplier, missingSkillMultiplier);
}

void ShuttleConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kSpeedupQuadratic, speedupQuadratic);
    stream.Serialize(Member::kSpeedupLinear, speedupLinear);
    stream.Serialize(Member::kSpeedupConstant, speedupConstant);
    stream.Serialize(Member::kSuccessSteepness, successSteepness);
    stream.Serialize(Member::kSuccessMidpoint, successMidpoint);
    stream.Serialize(Member::kOtherSkillWeight, otherSkillWeight);
}

float ShuttleConfig::speedup_seconds_per_currency_unit(float t) const
{
    return speedupConstant + speedupLinear * t + speedupQuadratic * t * t;
}

int32_t ShuttleConfig::PredictSpeedupCost(float seconds) const
{
    const float t = std::max(0.0f, seconds);
    const float rate = speedup_seconds_per_currency_unit(t);
    if (rate == 0.0f)
    {
        LogWarning(Member::kZeroShuttleRate);
        return 0;
    }
    return int32_t(std::ceil(t / rate));
}

float ShuttleConfig::SuccessChance(float ratio) const
{
    return 1.0f / (1.0f + std::exp(-successSteepness * (ratio - successMidpoint)));
}

void ShipConfig::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kRawLevelThresholds, rawLevelThresholds); }

int32_t ShipConfig::CondensedToRaw(int32_t level) const { return At(rawLevelThresholds, level); }

int32_t ShipConfig::RawToCondensed(int32_t raw) const { return ConfigFromServer::RawToCondensed(rawLevelThresholds.Get(), raw); }

void ScanConfig::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kSpeedupSecondsPerUnit, speedupSecondsPerUnit); }

int32_t ScanConfig::PredictSpeedupCost(float seconds) const
{
    if (speedupSecondsPerUnit == 0)
    {
        LogWarning(Member::kZeroSecondsPerUnit);
        return 0;
    }
    return int32_t(std::ceil(std::max(0.0f, seconds) / float(speedupSecondsPerUnit)));
}

// [SECTION] VIP
void VipUnlock::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kLevel, level);
    stream.Serialize(Member::kSymbol, symbol);
}

void VipValues::Serialize(IStreamSerializer& stream)
{
    for (int i = 0; i < kArrayCount; ++i)
        stream.Serialize(Member::kVipValueArrays[i], arrays[i]);
}

bool VipValues::FetchCurrent(const Ref<Array<int32_t>>& values, int32_t vipLevel, int32_t& value)
{
    if (!values)
    {
        value = -1;
        return false;
    }
    const int32_t length = int32_t(values->GetLength());
    value = At(values, vipLevel < length ? vipLevel : length - 1);
    return true;
}

bool VipValues::FetchCurrent(const Ref<Array<int32_t>>& values, int32_t& value)
{
    return FetchCurrent(values, PlayerVipLevel(), value);
}

void VipConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kPointsPerLevel, pointsPerLevel);
    stream.Serialize(Member::kValues, values);
    stream.Serialize(Member::kUnlocks, unlocks);
}

int32_t VipConfig::LevelForUnlock(String symbol) const
{
    Ref<VipUnlock> unlock;
    return unlocks && !symbol.IsNull() && unlocks->TryGetValue(symbol, unlock) && unlock ? unlock->level : 0;
}

bool VipConfig::VipIsMaxedOut(int32_t vipLevel) const
{
    return pointsPerLevel && int64_t(vipLevel) + 1 == int64_t(pointsPerLevel->GetLength());
}

bool VipConfig::VipIsMaxedOut() const { return VipIsMaxedOut(PlayerVipLevel()); }

// [SECTION] Arena, features, crafting
void PvpConfig::Init()
{
    opponentsRefreshSeconds = Member::kDefaultOpponentsRefreshSeconds;
    divisionRefreshSeconds = Member::kDefaultDivisionRefreshSeconds;
}

void PvpConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kOpponentsRefreshSeconds, opponentsRefreshSeconds);
    stream.Serialize(Member::kDivisionRefreshSeconds, divisionRefreshSeconds);
}

void GameFeature::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kIcon, icon);
    stream.Serialize(Member::kDescriptionKey, descriptionKey);
    stream.Serialize(Member::kUnlockLevel, unlockLevel);
}

void FeaturesUnlockConfig::Init() { features = Dictionary<String, Ref<GameFeature>>::New(); }

void FeaturesUnlockConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kFeatures, features);
    featureList.clear();
    if (features)
        for (const auto& entry : *features)
            featureList.push_back(entry.value);
}

int32_t FeaturesUnlockConfig::GetUnlockLevelForFeature(String symbol) const
{
    Ref<GameFeature> feature;
    return features && !symbol.IsNull() && features->TryGetValue(symbol, feature) && feature ? feature->unlockLevel : 0;
}

void CraftConfig::Init() { recipeTree = ScriptRuntime::New<RecipeTree>(); }

void CraftConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kRecipeTree, recipeTree);
    stream.Serialize(Member::kCostsType2, costsType2);
    stream.Serialize(Member::kCostsType3, costsType3);
    stream.Serialize(Member::kSuccessCurve, successCurve);
    stream.Serialize(Member::kSuccessScale, successScale);
    stream.Serialize(Member::kMaxSuccessChance, maxSuccessChance);
}

Ref<Cost> CraftConfig::CostToCraft(const Ref<EquipmentArchetype>& archetype) const
{
    if (!archetype)
        return nullptr;
    if (archetype->type == ItemType::Component)
        return At(costsType3, archetype->rarity);
    if (archetype->type == ItemType::Equipment)
        return At(costsType2, archetype->rarity);
    return nullptr;
}

float CraftConfig::SpecialistChance(float skillValue) const
{
    const float curve = successCurve ? successCurve->Evaluate(skillValue / float(successScale)) : 0.0f;
    return std::min(curve, maxSuccessChance);
}

void CrewConfig::Serialize(IStreamSerializer&) {}

// [SECTION] Factions
void ReputationBucket::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kName, name);
    if (stream.isLoading() && stream.HasKey(Member::kThreshold) && stream.GetValue(Member::kThreshold).IsNull())
        threshold = INT_MAX; // an open last band holds every reputation
    else
        stream.Serialize(Member::kThreshold, threshold);
}

void FactionConfig::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kBuckets, buckets); }

int32_t FactionConfig::BucketIndex(int32_t reputation) const
{
    if (buckets)
        for (int32_t i = 0; i < buckets->Count(); ++i)
            if ((*buckets)[i] && (*buckets)[i]->threshold >= reputation)
                return i;
    return 0;
}

Ref<ReputationBucket> FactionConfig::FindReputationBucket(int32_t reputation) const
{
    if (buckets)
        for (int32_t i = 0; i < buckets->Count(); ++i)
            if ((*buckets)[i] && (*buckets)[i]->threshold >= reputation)
                return (*buckets)[i];
    return nullptr;
}

Ref<ReputationBucket> FactionConfig::FindNextReputationBucket(int32_t reputation) const
{
    if (!buckets)
        return nullptr;
    const int32_t next = BucketIndex(reputation) + 1;
    return next < buckets->Count() ? (*buckets)[next] : nullptr;
}

float FactionConfig::PercentageTowardNextReputationBucket(int32_t reputation) const
{
    if (!buckets || buckets->Count() == 0)
        return 100.0f;
    // Above every bound counts as the last bucket.
    const int32_t c = BucketIndex(reputation);
    if (c == buckets->Count() - 1 || !FindReputationBucket(reputation))
        return 100.0f;
    const Ref<ReputationBucket> current = (*buckets)[c];
    const Ref<ReputationBucket> previous = c > 0 ? (*buckets)[c - 1] : nullptr;
    const int32_t floorValue = previous ? previous->threshold : Member::kReputationFloor;
    const int32_t ceiling = current ? current->threshold : 0;
    // 100 x the distance first, in double: dividing first loses whole percents (53 of 100 gave 52).
    const double span = double(int64_t(ceiling) - floorValue + 1);
    if (span <= 0.0) // a first bound below the floor
        return 0.0f;
    return float(std::floor(100.0 * double(int64_t(reputation) - floorValue) / span));
}

// [SECTION] Stats
void StatDescription::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kName, name);
    ISerializableExtension::SerializeEnum(stream, Member::kSkill, skill);
    ISerializableExtension::SerializeEnum(stream, Member::kStat, stat);
}

void StatsConfig::Init() { descriptions = Dictionary<int32_t, Ref<StatDescription>>::New(); }

void StatsConfig::Serialize(IStreamSerializer& stream)
{
    Ref<Dictionary<String, Ref<StatDescription>>> byText;
    if (!stream.Serialize(Member::kDescriptions, byText) || !stream.isLoading())
        return;
    if (!descriptions)
        descriptions = Dictionary<int32_t, Ref<StatDescription>>::New();
    descriptions->Clear();
    if (!byText)
        return;
    for (const auto& entry : *byText)
    {
        const std::string key = entry.key.ToUTF8();
        int32_t id = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (key.empty() || error != std::errc() || end != key.data() + key.size())
            Scripting::RaiseDotNetException("System", "FormatException", "Input string was not in a correct format.");
        descriptions->Add(id, entry.value); // two keys of one number: ArgumentException
    }
}

// [SECTION] Replicator
void ReplicatorFuel::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Member::kItemType, itemType);
    stream.Serialize(Member::kRarity, rarity);
    stream.Serialize(Member::kValue, value);
}

void ReplicatorConfig::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kFuelValues, fuelValues);
    stream.Serialize(Member::kFuelCosts, fuelCosts);
    stream.Serialize(Member::kNonReplicableArchetypes, nonReplicableArchetypes);
    stream.Serialize(Member::kNonFuelArchetypes, nonFuelArchetypes);
    stream.Serialize(Member::kCurrencyCosts, currencyCosts);
}

Ref<ReplicatorFuel> ReplicatorConfig::Find(const Ref<Array<Ref<ReplicatorFuel>>>& entries, ItemType itemType, int32_t rarity)
{
    if (entries)
        for (size_t i = 0; i < entries->GetLength(); ++i)
            if (const Ref<ReplicatorFuel>& entry = (*entries)[i]; entry && entry->itemType == itemType && entry->rarity == rarity)
                return entry;
    return nullptr;
}

bool ReplicatorConfig::IsFuel(ItemType itemType) const
{
    if (fuelValues)
        for (size_t i = 0; i < fuelValues->GetLength(); ++i)
            if ((*fuelValues)[i] && (*fuelValues)[i]->itemType == itemType)
                return true;
    return false;
}

int32_t ReplicatorConfig::GetFuelValue(ItemType itemType, int32_t rarity, int32_t count) const
{
    const Ref<ReplicatorFuel> entry = Find(fuelValues, itemType, rarity);
    return entry ? count * entry->value : -1;
}

int32_t ReplicatorConfig::GetFuelValue(const Ref<Item>& item, int32_t count) const
{
    return item ? GetFuelValue(item->get_Type(), item->rarity, count) : -1;
}

int32_t ReplicatorConfig::GetFuelCost(ItemType itemType, int32_t rarity) const
{
    const Ref<ReplicatorFuel> entry = Find(fuelCosts, itemType, rarity);
    return entry ? entry->value : -1;
}

int32_t ReplicatorConfig::GetFuelCost(const Ref<Item>& item) const
{
    return item ? GetFuelCost(item->get_Type(), item->rarity) : -1;
}

bool ReplicatorConfig::CanReplicate(const Ref<Item>& item) const
{
    if (!item || Contains(nonReplicableArchetypes, item->get_ArchetypeId()))
        return false;
    return GetFuelCost(item) != -1;
}

bool ReplicatorConfig::CanFuelReplication(const Ref<Item>& item) const
{
    if (!item || Contains(nonFuelArchetypes, item->get_ArchetypeId()))
        return false;
    return GetFuelValue(item, 1) != -1;
}

int32_t ReplicatorConfig::HasLesserFuelValue(const Ref<Item>& first, const Ref<Item>& second) const
{
    const int32_t a = GetFuelValue(second, 1);
    const int32_t b = GetFuelValue(first, 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

Ref<Cost> ReplicatorConfig::GetCurrencyCost(int32_t index) const
{
    if (!currencyCosts || index < 0 || size_t(index) >= currencyCosts->GetLength())
        return nullptr;
    return (*currencyCosts)[size_t(index)];
}

void AmountPerBar::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kAmount, amount);
    stream.Serialize(Member::kPerBar, perBar);
}

void ServerEnvironment::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::ServerInstallation::kEnvironmentName, name); }

void RegisterServerConfigRecordClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ConflictConfig>("", "ConflictConfig");
    image.Class<ShuttleConfig>("", "ShuttleConfig");
    image.Class<ShipConfig>("", "ShipConfig").Field("rawLevelThresholds", &ShipConfig::rawLevelThresholds);
    image.Class<ScanConfig>("", "ScanConfig");
    image.Class<VipUnlock>("", "VipUnlock").Field("symbol", &VipUnlock::symbol);
    image.Class<VipValues>("", "VipValues");
    image.Class<VipConfig>("", "VipConfig").Field("pointsPerLevel", &VipConfig::pointsPerLevel).Field("values", &VipConfig::values);
    image.Class<PvpConfig>("", "PvpConfig").Constructor<&PvpConfig::Init>();
    image.Class<GameFeature>("", "GameFeature").Field("icon", &GameFeature::icon);
    image.Class<FeaturesUnlockConfig>("", "FeaturesUnlockConfig").Constructor<&FeaturesUnlockConfig::Init>();
    image.Class<CraftConfig>("", "CraftConfig")
        .Field("recipeTree", &CraftConfig::recipeTree)
        .Field("successCurve", &CraftConfig::successCurve)
        .Constructor<&CraftConfig::Init>();
    image.Class<CrewConfig>("", "CrewConfig");
    image.Class<ReputationBucket>("", "ReputationBucket").Field("name", &ReputationBucket::name);
    image.Class<FactionConfig>("", "FactionConfig");
    image.Class<StatDescription>("", "StatDescription").Field("name", &StatDescription::name);
    image.Class<StatsConfig>("", "StatsConfig").Constructor<&StatsConfig::Init>();
    image.Class<ReplicatorFuel>("", "ReplicatorFuel");
    image.Class<ReplicatorConfig>("", "ReplicatorConfig");
    image.Class<AmountPerBar>("", "AmountPerBar");
    image.Class<ServerEnvironment>("", "ServerEnvironment").Field("name", &ServerEnvironment::name);
}
}
