#pragma once
// The server object classes of this folder: the captain's item stacks and the archetype cache,
// with the item requests.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/items/EquipmentSlot.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/Rewards.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
class Crew;
class NetMsgResponse;

// One stack of items the captain owns.
class Item : public RootObject
{
    KORVO_SCRIPT_CLASS(Item, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t level;
    int32_t rarity; // -1 until sent
    ScriptRuntime::String name;
    ScriptRuntime::String flavor;
    ScriptRuntime::Ref<ImageRef> image;
    int32_t quantity; // 1 until sent
    ItemType type;
    int32_t archetypeId;
    Timestamp unavailableUntil;
    SkillBonuses bonuses;
    CraftingBonuses craftingBonuses;
    float timeBonus;         // seconds added to a shuttle adventure's duration
    int32_t challengeModifier; // added to a shuttle adventure's total challenge
    int32_t auxInt;          // the reward bonus: at 1 or more the shuttle panel plays its reward effect
    // Not serialized: the crew member a use of the item is aimed at.
    ScriptRuntime::WeakRef<RootObject> targetedCrew;

    void Init();
    int32_t get_Quantity() const { return quantity; }
    int32_t get_Id() const { return id; }
    ScriptRuntime::String get_Name() const { return name; }
    ItemType get_Type() const { return type; }
    int32_t get_ArchetypeId() const { return archetypeId; }
    int32_t get_RewardBonus() const { return auxInt; }
    ScriptRuntime::Ref<Crew> get_TargetedCrew() const;
    void set_TargetedCrew(const ScriptRuntime::Ref<Crew>& crew);
    bool get_Available() const { return !unavailableUntil.IsDefined(); }

    // The quantity of the captain's first stack of the archetype (0 without one).
    static int32_t InventoryCount(int32_t archetypeId);
    // Equipment or component.
    bool CraftInputType() const { return type == ItemType::Equipment || type == ItemType::Component; }
    int32_t get_CoolFactor() const;
    bool HasSkillBonus() const;
    bool HasSkillBonus(Skill skill) const;
    // The first crafting bonus, in order, whose skill is among the skills and which the crew member
    // has; 0 without a crew member or bonuses.
    float GetCraftingBonus(const ScriptRuntime::Ref<Crew>& crew, const std::vector<Skill>& skills) const;

    // The item's requests; each returns at once, the outcome arrives in a later frame.
    using Action = ScriptRuntime::Delegate<void()>;
    // Sells the stack (errors: the standard error display).
    void Sell();
    // A shuttle token only (false, and nothing sent, for any other kind): locks the UI, redeems it
    // and shows the shuttle started; the UI is unlocked on success and on error.
    bool RedeemShuttleToken(Action onRedeemed);
    // Experience training only: on a crew member whose experience is saturated, a popup and
    // nothing sent; else locks the UI and uses the count on the crew member.
    void UseExperienceTraining(const ScriptRuntime::Ref<Crew>& crew, int32_t count);
    // A ship schematic only: turns the schematics into a ship and names it in a popup.
    void GainShipFromSchematics();

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kItem); }
    void Serialize(IStreamSerializer& stream) override;
    void AfterDelete() override;

private:
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> m_BonusIds;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> m_CraftingBonusIds;
    // The captain's inventory count event and, for a schematic, the previews' refresh, queued.
    void QueueInventoryChanged() const;
};

class Ship;

// The answer to turning schematics into a ship: a new ship's id or an upgraded one's (0: none).
class GainShipResponse final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(GainShipResponse, ScriptingObject)
public:
    int32_t shipId;
    int32_t upgradedShipId;

    void Serialize(IStreamSerializer& stream) override;
    // The captain's ship: the new one when named, else the upgraded one.
    ScriptRuntime::Ref<Ship> GetShip() const;
    bool IsUpgrade() const { return upgradedShipId != 0; }
};

// The archetypes the client has seen, one server object; missing ones are fetched in batches.
class ItemArchetypeCache : public RootObject
{
    KORVO_SCRIPT_CLASS(ItemArchetypeCache, RootObject)
public:
    using Archetypes = ScriptRuntime::Array<ScriptRuntime::Ref<EquipmentArchetype>>;
    using ArchetypeCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<EquipmentArchetype>)>;
    using ArchetypesCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Archetypes>)>;

    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<EquipmentArchetype>>> archetypes;

    void Init();
    // The stored instance, else the first registered cache (stored once found); none until sent.
    static ScriptRuntime::Ref<ItemArchetypeCache> get_Instance();
    ScriptRuntime::Ref<EquipmentArchetype> FindArchetype(int32_t id) const;
    ScriptRuntime::Ref<EquipmentArchetype> FindArchetype(const ScriptRuntime::String& symbol) const;
    // The archetype at once when cached and complete; else after one description request (none
    // when the server did not send it). A failed request calls nothing.
    void WithArchetype(int32_t id, ArchetypeCallback callback);
    // One slot per id, in order; the missing and incomplete ones are fetched in one request first.
    void WithArchetypes(std::vector<int32_t> ids, ArchetypesCallback callback);

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kItemArchetypeCache); }
    void Serialize(IStreamSerializer& stream) override;
};

// The item requests.
class ItemMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static void Sell(int32_t itemId, Callback onSuccess, Callback onError);
    static void Description(const std::vector<int32_t>& archetypeIds, Callback onSuccess, Callback onError);
    static void Description(const std::vector<ScriptRuntime::String>& symbols, Callback onSuccess, Callback onError);
    static void Equip(int32_t crewId, int32_t itemId, int32_t slotIndex, Callback onSuccess, Callback onError);
    static void Expire(int32_t itemId, Callback onSuccess, Callback onError);
    // POST with the crew id.
    static void ExpireCrew(int32_t crewId, Callback onSuccess, Callback onError);
    // Id, crew (-1 none), the recipe tree's version, then the indirect flag and the boost item
    // when given.
    static void Craft(int32_t archetypeId, int32_t crewId, int32_t boostItemId, bool indirect, Callback onSuccess, Callback onError);
    // Id, then one parameter per fuel archetype with its count, in the dictionary's order.
    static void Replicate(int32_t targetArchetypeId, const std::vector<std::pair<int32_t, int32_t>>& fuel, Callback onSuccess,
                          Callback onError);
};

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image);
}
