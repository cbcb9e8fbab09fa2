#include "game/features/items/ItemsRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/items/CraftingChance.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace Member = Protocol::Items;
namespace Path = Protocol::ItemRequest;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
Ref<ItemArchetypeCache>& StoredCache()
{
    static Ref<ItemArchetypeCache> s_Cache;
    return s_Cache;
}
[[maybe_unused]] const bool s_CacheReset = (ScriptRuntime::RegisterResetHook("ItemArchetypeCache", [] { StoredCache() = nullptr; }), true);

Ref<ScriptRuntime::Array<String>> Kvp(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        (*kvp)[2 * i] = String(pairs[i].first);
        (*kvp)[2 * i + 1] = String(pairs[i].second);
    }
    return kvp;
}
}

// [SECTION] Item
void Item::Init()
{
    rarity = -1;
    quantity = 1;
}

Ref<Crew> Item::get_TargetedCrew() const { return Ref<Crew>(static_cast<Crew*>(targetedCrew.Lock().Get())); }

void Item::set_TargetedCrew(const Ref<Crew>& crew) { targetedCrew = Ref<RootObject>(crew.Get()); }

int32_t Item::InventoryCount(int32_t archetypeId)
{
    const Ref<Character> captain = Character::Captain();
    const Ref<Item> stack = captain ? captain->FindItemByArchetypeId(archetypeId) : nullptr;
    return stack ? stack->quantity : 0;
}

int32_t Item::get_CoolFactor() const { return Coolness::CalculateCoolFactor(symbol, 2, int32_t(type), rarity); }

bool Item::HasSkillBonus() const { return (bonuses && !bonuses->empty()) || (craftingBonuses && !craftingBonuses->empty()); }

bool Item::HasSkillBonus(Skill skill) const { return ItemBonuses::Contains(bonuses, skill) || ItemBonuses::Contains(craftingBonuses, skill); }

float Item::GetCraftingBonus(const Ref<Crew>& crew, const std::vector<Skill>& skills) const
{
    if (!crew || !craftingBonuses)
        return 0.0f;
    for (const auto& [skill, value] : *craftingBonuses)
        if (std::find(skills.begin(), skills.end(), skill) != skills.end() && crew->HasSkill(skill))
            return value;
    return 0.0f;
}

void Item::QueueInventoryChanged() const
{
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([](Ref<NetMsgResponse>) { Character::DispatchInventoryCountChanged(); }));
}

void Item::Serialize(IStreamSerializer& stream)
{
    const int32_t oldId = id;
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kLevel, level);
    stream.Serialize(Member::kRarity, rarity);
    stream.Serialize(Member::kName, name);
    stream.Serialize(Member::kFlavor, flavor);
    stream.Serialize(Member::kImage, image);
    const bool quantityRead = stream.Serialize(Member::kQuantity, quantity);
    ISerializableExtension::SerializeEnum(stream, Member::kType, type);
    stream.Serialize(Member::kArchetypeId, archetypeId);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kUnavailableUntil, unavailableUntil);
    ItemBonuses::Serialize(stream, Member::kBonuses, m_BonusIds, bonuses);
    ItemBonuses::Serialize(stream, Member::kCraftingBonuses, m_CraftingBonusIds, craftingBonuses);
    stream.Serialize(Member::kTimeBonus, timeBonus);
    stream.Serialize(Member::kChallengeModifier, challengeModifier);
    stream.Serialize(Member::kAuxInt, auxInt);
    if (!stream.isLoading())
        return;
    // The bookkeeping runs after the response being applied; a load outside one (a local copy)
    // has nothing to run after and queues nothing.
    if ((quantityRead || oldId == 0) && NetMsg::IsProcessingResponse())
    {
        CrewNotificationManager::get_instance()->RegisterInventory(Ref<Item>(this));
        QueueInventoryChanged();
        if (type == ItemType::ShipSchematic)
            NetMsg::AfterDeserialize(NetMsg::PostAction::From([](Ref<NetMsgResponse>) { ShipSchematicManager::RefreshPreviewEntries(); }));
    }
    AfterLoad();
}

void Item::AfterDelete()
{
    quantity = 0;
    if (NetMsg::IsProcessingResponse())
    {
        CrewNotificationManager::get_instance()->DeregisterInventory(Ref<Item>(this));
        QueueInventoryChanged();
    }
    RootObject::AfterDelete();
}

// [SECTION] Item actions
namespace
{
void LockUI(bool locked) { UIMgr::SetUILocked(locked); }
ItemMessages::Callback StandardError()
{
    return ErrorPanel::StandardErrorCallback();
}
ItemMessages::Callback UnlockingError()
{
    return ErrorPanel::StandardErrorUnlockCallback();
}
}

void Item::Sell() { ItemMessages::Sell(id, ItemMessages::Callback(), StandardError()); }

bool Item::RedeemShuttleToken(Action onRedeemed)
{
    if (type != ItemType::ShuttleToken)
        return false;
    LockUI(true);
    ShuttleMessages::RedeemToken(id, ItemMessages::Callback::From([onRedeemed](Ref<NetMsgResponse> response) {
                                     const Ref<RedeemTokenResponse> redeemed = ScriptRuntime::New<RedeemTokenResponse>();
                                     if (response)
                                         response->DeserializeInto(ShuttleMessages::kRedeemTokenKey, redeemed.Get());
                                     const Ref<Shuttle> shuttle = NetMsg::GetInstanceById<Shuttle>(redeemed->shuttleId);
                                     const Ref<UIMgr> ui = UIMgr::get_Instance();
                                     if (const Ref<ShuttlePanel> panel = ui->FindPanel<ShuttlePanel>())
                                         panel->SetShuttle(shuttle);
                                     ui->GotoPanel<ShuttlePanel>();
                                     if (onRedeemed)
                                         onRedeemed();
                                     LockUI(false);
                                 }),
                                 UnlockingError());
    return true;
}

void Item::UseExperienceTraining(const Ref<Crew>& crew, int32_t count)
{
    if (type != ItemType::ExperienceTraining || !crew)
        return;
    if (crew->XpSaturated())
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Protocol::ItemText::kTrainingSaturatedTitle))
            ->TMessage(String(Protocol::ItemText::kTrainingSaturatedMessage))
            ->UseBigConfirm(true)
            ->ConfirmText(LanguageManager::Get(String(Protocol::ItemText::kTrainingSaturatedConfirm)))
            ->Show();
        return;
    }
    LockUI(true);
    CrewMessages::UseExperienceTraining(crew->id, id, count, CallbackDelegate::From([](Ref<NetMsgResponse>) { LockUI(false); }), UnlockingError());
}

void Item::GainShipFromSchematics()
{
    if (type != ItemType::ShipSchematic)
        return;
    ShipSchematicMessages::GainShip(id, ItemMessages::Callback::From([](Ref<NetMsgResponse> response) {
                                        const Ref<GainShipResponse> gained = ScriptRuntime::New<GainShipResponse>();
                                        if (response)
                                            response->DeserializeInto(gained.Get());
                                        const Ref<Ship> ship = gained->GetShip();
                                        const std::string shipName = ship && !ship->name.IsNull() ? ship->name.ToUTF8() : std::string();
                                        ConfirmationPopupPanel::Build()
                                            ->Title(LanguageManager::Get(String(Protocol::ItemText::kShipGainedTitle)))
                                            ->Message(String(LanguageManager::Get(String(Protocol::ItemText::kShipGainedPrefix)).ToUTF8() + shipName +
                                                             LanguageManager::Get(String(Protocol::ItemText::kShipGainedSuffix)).ToUTF8()))
                                            ->UseBigConfirm(false)
                                            ->Show();
                                    }),
                                    StandardError());
}

void GainShipResponse::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Path::kShipIdMember, shipId);
    stream.Serialize(Path::kUpgradedShipIdMember, upgradedShipId);
}

Ref<Ship> GainShipResponse::GetShip() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindShip(shipId != 0 ? shipId : upgradedShipId) : nullptr;
}

// [SECTION] Archetype cache
void ItemArchetypeCache::Init() { archetypes = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentArchetype>>>(); }

void ItemArchetypeCache::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.SerializeList(Member::kArchetypes, archetypes);
    if (stream.isLoading())
        AfterLoad();
}

Ref<ItemArchetypeCache> ItemArchetypeCache::get_Instance()
{
    if (!StoredCache())
        StoredCache() = NetMsg::GetFirstAvailableInstance<ItemArchetypeCache>(String(Protocol::ObjectType::kItemArchetypeCache));
    return StoredCache();
}

Ref<EquipmentArchetype> ItemArchetypeCache::FindArchetype(int32_t archetypeId) const
{
    for (int32_t i = 0; archetypes && i < archetypes->Count(); ++i)
        if (const Ref<EquipmentArchetype>& archetype = (*archetypes)[i]; archetype && archetype->id == archetypeId)
            return archetype;
    return nullptr;
}

Ref<EquipmentArchetype> ItemArchetypeCache::FindArchetype(const String& archetypeSymbol) const
{
    for (int32_t i = 0; archetypes && i < archetypes->Count(); ++i)
        if (const Ref<EquipmentArchetype>& archetype = (*archetypes)[i]; archetype && archetype->symbol == archetypeSymbol)
            return archetype;
    return nullptr;
}

void ItemArchetypeCache::WithArchetype(int32_t archetypeId, ArchetypeCallback callback)
{
    if (const Ref<EquipmentArchetype> found = FindArchetype(archetypeId); found && !found->IncompleteSerialization())
    {
        callback(found);
        return;
    }
    const ScriptRuntime::WeakRef<ItemArchetypeCache> self(this);
    ItemMessages::Description(std::vector<int32_t>{archetypeId}, ItemMessages::Callback::From([self, archetypeId, callback](Ref<NetMsgResponse>) {
                                  const Ref<ItemArchetypeCache> cache = self.Lock();
                                  callback(cache ? cache->FindArchetype(archetypeId) : nullptr);
                              }),
                              ItemMessages::Callback());
}

void ItemArchetypeCache::WithArchetypes(std::vector<int32_t> ids, ArchetypesCallback callback)
{
    Ref<Archetypes> result = ScriptRuntime::NewArray<Ref<EquipmentArchetype>>(ids.size());
    std::vector<int32_t> missing;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        (*result)[i] = FindArchetype(ids[i]);
        if (!(*result)[i] || (*result)[i]->IncompleteSerialization())
            missing.push_back(ids[i]);
    }
    if (missing.empty())
    {
        callback(result);
        return;
    }
    const ScriptRuntime::WeakRef<ItemArchetypeCache> self(this);
    ItemMessages::Description(missing, ItemMessages::Callback::From([self, ids, result, callback](Ref<NetMsgResponse>) {
                                  if (const Ref<ItemArchetypeCache> cache = self.Lock())
                                      for (size_t i = 0; i < ids.size(); ++i)
                                          if (!(*result)[i])
                                              (*result)[i] = cache->FindArchetype(ids[i]);
                                  callback(result);
                              }),
                              ItemMessages::Callback());
}

// [SECTION] Requests
void ItemMessages::Sell(int32_t itemId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Path::kSellPath), std::move(onSuccess), std::move(onError), Kvp({{Path::kIdParam, std::to_string(itemId)}}));
}

void ItemMessages::Description(const std::vector<int32_t>& archetypeIds, Callback onSuccess, Callback onError)
{
    Ref<ScriptRuntime::Array<int32_t>> ids = ScriptRuntime::NewArray<int32_t>(archetypeIds.size());
    for (size_t i = 0; i < archetypeIds.size(); ++i)
        (*ids)[i] = archetypeIds[i];
    NetMsg::Get(String(Path::kDescriptionPath), std::move(onSuccess), std::move(onError), NetMsg::ArrayParam(String(Path::kArchetypeListParam), ids));
}

void ItemMessages::Description(const std::vector<String>& symbols, Callback onSuccess, Callback onError)
{
    Ref<ScriptRuntime::Array<String>> texts = ScriptRuntime::NewArray<String>(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i)
        (*texts)[i] = symbols[i];
    NetMsg::Get(String(Path::kDescriptionPath), std::move(onSuccess), std::move(onError), NetMsg::ArrayParam(String(Path::kArchetypeListParam), texts));
}

void ItemMessages::Equip(int32_t crewId, int32_t itemId, int32_t slotIndex, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Path::kEquipPath), std::move(onSuccess), std::move(onError),
                 Kvp({{Path::kCrewParam, std::to_string(crewId)},
                      {Path::kEquipmentParam, std::to_string(itemId)},
                      {Path::kSlotIndexParam, std::to_string(slotIndex)}}));
}

void ItemMessages::Expire(int32_t itemId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Path::kExpirePath), std::move(onSuccess), std::move(onError), Kvp({{Path::kIdParam, std::to_string(itemId)}}));
}

void ItemMessages::ExpireCrew(int32_t crewId, Callback onSuccess, Callback onError)
{
    NetMsg::Post(String(Protocol::CaptainRequest::kExpireCrewPath))
        ->Param(String(Protocol::CaptainRequest::kIdParam), String(std::to_string(crewId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void ItemMessages::Craft(int32_t archetypeId, int32_t crewId, int32_t boostItemId, bool indirect, Callback onSuccess, Callback onError)
{
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    Ref<NetMsg::Builder> builder = NetMsg::Post(String(Path::kCraftPath))
                                       ->Param(String(Path::kIdParam), String(std::to_string(archetypeId)))
                                       ->Param(String(Path::kCrewParam), String(std::to_string(crewId)))
                                       ->Param(String(Path::kTreeVersionParam), tree ? tree->version : String());
    if (indirect)
        builder = builder->Param(String(Path::kIndirectParam), String(Path::kIndirectValue));
    if (boostItemId != 0)
        builder = builder->Param(String(Path::kBoostParam), String(std::to_string(boostItemId)));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void ItemMessages::Replicate(int32_t targetArchetypeId, const std::vector<std::pair<int32_t, int32_t>>& fuel, Callback onSuccess,
                             Callback onError)
{
    Ref<NetMsg::Builder> builder = NetMsg::Post(String(Path::kReplicatePath))->Param(String(Path::kIdParam), String(std::to_string(targetArchetypeId)));
    for (const auto& [archetype, count] : fuel)
        builder = builder->Param(String(FormatLogLine(Path::kFuelFormat, {std::to_string(archetype)})), String(std::to_string(count)));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterRewardClasses(image);
    RegisterItemTypeClasses(image);
    image.Class<Item>("", "Item")
        .Field("symbol", &Item::symbol)
        .Field("name", &Item::name)
        .Field("image", &Item::image)
        .Field("archetypeId", &Item::archetypeId)
        .Field("rarity", &Item::rarity)
        .Field("quantity", &Item::quantity)
        .Constructor<&Item::Init>();
    image.Class<GainShipResponse>("", "GainShipResponse").Field("shipId", &GainShipResponse::shipId).Field("upgradedShipId", &GainShipResponse::upgradedShipId);
    image.Class<ItemArchetypeCache>("", "ItemArchetypeCache").Field("archetypes", &ItemArchetypeCache::archetypes).Constructor<&ItemArchetypeCache::Init>();
    image.Class<EquipmentSlot>("", "EquipmentSlot").Field("level", &EquipmentSlot::level).Field("archetypeId", &EquipmentSlot::archetypeId);
}
}
