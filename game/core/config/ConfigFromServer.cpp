#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/LocalNotificationProtocol.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/util/NumberText.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Game
{
namespace Member = Protocol::ServerConfig;

namespace
{
Ref<ConfigFromServer>& Cached()
{
    static Ref<ConfigFromServer> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_CachedReset = (ScriptRuntime::RegisterResetHook("ConfigFromServer.instance", [] { Cached() = nullptr; }), true);

// The value's text (a number in its JSON form) parsed as a decimal 32-bit integer.
int32_t ParseDecimalInt(const Json::Value& value)
{
    const std::string text = value.IsText() ? std::string(value.AsText()) : value.IsNull() ? std::string() : Json::Write(value);
    return int32_t(ParseIntegerText(text, INT32_MIN, INT32_MAX));
}

// Ascending rarity: one comparison for every sort of an archetype list.
bool ByRarity(const Ref<EquipmentArchetype>& a, const Ref<EquipmentArchetype>& b)
{
    return (a ? a->rarity : 0) < (b ? b->rarity : 0);
}

void SortByRarity(const Ref<List<Ref<EquipmentArchetype>>>& list)
{
    if (!list || list->Count() < 2)
        return;
    std::vector<Ref<EquipmentArchetype>> items;
    for (int32_t i = 0; i < list->Count(); ++i)
        items.push_back((*list)[i]);
    std::stable_sort(items.begin(), items.end(), &ByRarity);
    for (int32_t i = 0; i < list->Count(); ++i)
        (*list)[i] = items[size_t(i)];
}

String NameIn(const Ref<Dictionary<String, String>>& names, const String& symbol)
{
    String name;
    return names && !symbol.IsNull() && names->TryGetValue(symbol, name) ? name : symbol;
}
}

// [SECTION] Token
String Token::GetObjectTypeName() { return String(Protocol::TokenStore::kTokenMember); }

void Token::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kTokenId, id);
    stream.Serialize(Member::kTokenText, text);
    stream.Serialize(Member::kTokenValue, value);
}

// [SECTION] ConfigFromServer
void ConfigFromServer::Init()
{
    pvp = ScriptRuntime::New<PvpConfig>();
    assets = AssetConfig::New();
    crewTraitNames = Dictionary<String, String>::New();
    shipTraitNames = Dictionary<String, String>::New();
    fusionCosts = Dictionary<String, int32_t>::New();
}

Ref<ConfigFromServer> ConfigFromServer::get_Instance()
{
    Ref<ConfigFromServer>& instance = Cached();
    if (!instance)
        instance = NetMsg::GetFirstAvailableInstance<ConfigFromServer>(String(Protocol::ObjectType::kConfigFromServer));
    return instance;
}

bool ConfigFromServer::get_Loaded()
{
    const Ref<ConfigFromServer>& instance = Cached();
    return instance && instance->loaded;
}

Ref<RecipeTree> ConfigFromServer::get_RecipeTree()
{
    Ref<ConfigFromServer> instance = get_Instance();
    return instance && instance->craft ? instance->craft->recipeTree : nullptr;
}

void ConfigFromServer::Reset() { Cached() = nullptr; }

int32_t ConfigFromServer::RawToCondensed(const Array<int32_t>* thresholds, int32_t raw)
{
    if (thresholds)
        for (size_t i = thresholds->GetLength(); i-- > 0;)
            if ((*thresholds)[i] <= raw)
                return int32_t(i);
    return 0;
}

String ConfigFromServer::GetObjectTypeName() { return String(Protocol::ObjectType::kConfigFromServer); }

void ConfigFromServer::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kTokens, tokens);
    stream.Serialize(Member::kConflict, conflict);
    stream.Serialize(Member::kShuttle, shuttle);
    stream.Serialize(Member::kShip, ship);
    stream.Serialize(Member::kScan, scan);
    stream.Serialize(Member::kVip, vip);
    stream.Serialize(Member::kPvp, pvp);
    stream.Serialize(Member::kFeaturesUnlock, featuresUnlock);
    stream.Serialize(Member::kGameConfig, gameConfig);
    stream.Serialize(Member::kCraft, craft);
    stream.Serialize(Member::kCrew, crew);
    stream.Serialize(Member::kFaction, faction);
    stream.Serialize(Member::kStats, stats);
    stream.Serialize(Member::kQualityLevel, qualityLevel);
    stream.Serialize(Member::kCrewTraitNames, crewTraitNames);
    stream.Serialize(Member::kShipTraitNames, shipTraitNames);
    if (!assets)
        assets = AssetConfig::New();
    assets->Serialize(stream); // its members lie in this object itself
    stream.Serialize(Member::kMapStartPosition, mapStartPosition);
    stream.Serialize(Member::kMapStartZoom, mapStartZoom);
    stream.Serialize(Member::kAnalyticsBatchDelay, analyticsBatchDelay);
    stream.Serialize(Member::kAnalyticsBatchLimit, analyticsBatchLimit);
    stream.Serialize(Member::kReplicator, replicator);
    stream.Serialize(Member::kServerEnvironment, serverEnvironment);
    stream.Serialize(Member::kSellCrewThreshold, sellCrewThreshold);
    stream.Serialize(Member::kFleetActivityUnlockHours, fleetActivityUnlockHours);
    stream.Serialize(Member::kVoyageShipTraitBonus, voyageShipTraitBonus);
    stream.Serialize(Member::kVoyageCrewTraitBonus, voyageCrewTraitBonus);
    stream.Serialize(Member::kVoyageReviveCountdown, voyageReviveCountdown);
    stream.Serialize(Member::kVoyageButtonThreshold, voyageButtonThreshold);
    stream.Serialize(Member::kHazardDelayMin, hazardDelayMin);
    stream.Serialize(Member::kHazardDelayMax, hazardDelayMax);
    stream.Serialize(Member::kVoyageLogRefreshSeconds, voyageLogRefreshSeconds);
    if (stream.Serialize(Member::kTrainingArchetypes, trainingArchetypes))
        SortByRarity(trainingArchetypes);
    if (stream.Serialize(Member::kOtherArchetypes, otherArchetypes))
        SortByRarity(otherArchetypes);
    if (stream.isLoading())
    {
        const Json::Value costs = stream.GetValue(Member::kFusionCosts);
        if (const Json::ArrayDict* members = costs.AsDict())
        {
            if (!fusionCosts)
                fusionCosts = Dictionary<String, int32_t>::New();
            fusionCosts->Clear();
            for (int32_t i = 0; i < members->get_Count(); ++i)
                fusionCosts->set_Item(String(std::string(members->KeyAt(i))), ParseDecimalInt(members->ValueAt(i)));
        }
        if (qualityLevel)
        {
            const Json::Value raw = stream.GetValue(Member::kQualityLevel);
            qualityLevelData = raw.IsDict() ? raw : Json::Value();
        }
    }
    stream.Serialize(Member::kStoreLayouts, storeLayouts);
    if (stream.isLoading())
    {
        const Json::Value definitions = stream.GetValue(Protocol::LocalNotification::kDefinitionsMember);
        notificationsData = definitions.IsDict() ? definitions : Json::Value();
        ++loadGeneration;
    }
    loaded = true;
    if (stream.isLoading())
        AfterLoad();
}

Ref<Token> ConfigFromServer::GetTokenInfo(int32_t tokenId) const
{
    if (tokens)
        for (int32_t i = 0; i < tokens->Count(); ++i)
            if ((*tokens)[i] && (*tokens)[i]->id == tokenId)
                return (*tokens)[i];
    return nullptr;
}

String ConfigFromServer::NameForTrait(String symbol) const { return NameIn(crewTraitNames, symbol); }
String ConfigFromServer::NameForShipTrait(String symbol) const { return NameIn(shipTraitNames, symbol); }

int32_t ConfigFromServer::FusionCost(int32_t maxRarity, int32_t rarity) const
{
    if (uint32_t(maxRarity) - 2u > 3u || uint32_t(rarity) - 1u > 4u)
        return Member::kNoFusionCost;
    std::string key = Member::kFusionCostKey;
    key.replace(key.find("{1}"), 3, std::to_string(rarity));
    key.replace(key.find("{0}"), 3, std::to_string(maxRarity));
    int32_t cost = 0;
    if (!fusionCosts || !fusionCosts->TryGetValue(String(key), cost))
        return Member::kNoFusionCost; // a pair the table lacks: no fusion rather than an exception
    return std::max(1, cost);
}

void StoreLayoutInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kStoreLayoutName, name);
    stream.Serialize(Member::kStoreLayoutId, id);
}

void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StoreLayoutInfo>("", "StoreLayoutInfo");
    RegisterServerConfigRecordClasses(image);
    image.Class<Token>("", "Token").Field("text", &Token::text).Field("value", &Token::value);
    image.Class<ConfigFromServer>("", "ConfigFromServer")
        .Field("pvp", &ConfigFromServer::pvp)
        .Field("assets", &ConfigFromServer::assets)
        .Field("loaded", &ConfigFromServer::loaded)
        .Constructor<&ConfigFromServer::Init>();
}
}
