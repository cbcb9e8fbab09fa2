#pragma once
// Rewards: what the server grants as records for display, the bundle of rewards a result carries
// and the transient responses that hold it; flattening nested loot, stacking equal rewards and the
// coolness order.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/store/StoreTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Game
{
class Item;
class OpenPack;
class MasteryProgress;
class OwnedCrew;
class Ship;
class UnitAction;

// The owned object a reward created: its kind and id.
class RewardInstance final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RewardInstance, ScriptingObject)
public:
    ScriptRuntime::String kind;
    int32_t id;

    void Serialize(IStreamSerializer& stream) override;
    // The captain's crew member, item or ship with the id; none when it owns none.
    ScriptRuntime::Ref<OwnedCrew> GetCrew() const;
    ScriptRuntime::Ref<Item> GetItem() const;
    ScriptRuntime::Ref<Ship> GetShip() const;
    ScriptRuntime::Ref<OpenPack> GetOpenPack() const;
};

class RewardStacks;

class Reward : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Reward, ScriptingObject)
public:
    // The numbers are fixed: they index the coolness weights.
    enum class Type : int32_t
    {
        Loot = 0,
        Crew = 1,
        Equipment = 2,
        Currency = 3,
        Reputation = 4,
        Influence = 5,
        Pack = 6,
        Ship = 7,
        Schematic = 8,
        LevelGatedItem = 9,
        Bundle = 10,
        VictoryPoints = 11,
        PlainItem = 12,
    };
    using Instance = RewardInstance;
    using List = ScriptRuntime::List<ScriptRuntime::Ref<Reward>>;

    Type type;
    int32_t id;
    ScriptRuntime::String name;
    ScriptRuntime::String fullNameText; // the `fullName` field; may be absent
    ScriptRuntime::String symbol;
    ScriptRuntime::String flavor;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::Ref<ImageRef> portrait;
    int32_t rarity; // -1: none
    int32_t quantity;
    int32_t influenceBonus;
    ScriptRuntime::Ref<RewardInstance> instance;
    ScriptRuntime::String details;
    int32_t extraValue;
    ScriptRuntime::Ref<List> contents; // the children of a Loot reward
    ScriptRuntime::Ref<ImageRef> fullBody;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::Ref<SkillValue>>> skills;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> traits;
    ScriptRuntime::Ref<UnitAction> action;
    ItemType itemType;
    SkillBonuses skillsFromIds;
    int32_t extraInt1, extraInt2, extraInt3, extraInt4, extraInt5;
    ScriptRuntime::Ref<RewardInstance> otherInstance;
    ScriptRuntime::Ref<Reward> relatedReward; // a schematic's ship
    // Derived on every load that carries the skills: (skill, core) strongest first.
    std::vector<SkillEntry> sortedSkills;
    // Set by the records that embed a reward (wheel drops, quest jackpots): whether it carries a
    // claimed state, and the state.
    bool hasClaimedState;
    bool claimed;
    bool unstackable;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    ScriptRuntime::String get_fullName() const { return fullNameText.IsNull() ? name : fullNameText; }
    bool get_Unstackable() const { return unstackable; }
    // 0 for an unstackable reward, else the cool factor of its kind, item kind, currency and rarity.
    int32_t get_CoolFactor() const;
    // The quantity for currencies 0, 1, 2 and 7 when the symbol names that currency; else 0.
    int32_t GetCurrencyValue(Currency currency) const;
    ScriptRuntime::String ToString() const;

    // Loot is replaced by its contents, in order, to any depth up to kMaxLootDepth (deeper loot is
    // dropped with a log line); everything else is appended itself. No recursion.
    static void Explode(const ScriptRuntime::Ref<Reward>& reward, std::vector<ScriptRuntime::Ref<Reward>>& into);
    // Explodes every reward; with stacks given, equal stackable rewards become one tile whose
    // amount the stacks hold; then the coolness order.
    static std::vector<ScriptRuntime::Ref<Reward>> FlattenAndSort(const std::vector<ScriptRuntime::Ref<Reward>>& rewards, RewardStacks* stacks);
    // The first reward with the lowest cool factor; none for an empty list.
    static ScriptRuntime::Ref<Reward> FindCoolest(const std::vector<ScriptRuntime::Ref<Reward>>& rewards);
    // Cool factor ascending, then rarity ascending, then name (the text comparison).
    static int32_t SortByCoolness(const ScriptRuntime::Ref<Reward>& a, const ScriptRuntime::Ref<Reward>& b);
    // Equal type, id and symbol, neither unstackable (so an unstackable reward is not equal to itself).
    static bool Stackable(const ScriptRuntime::Ref<Reward>& a, const ScriptRuntime::Ref<Reward>& b);

    static constexpr int32_t kMaxLootDepth = 64;

private:
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> m_SkillIds; // as sent, for saving
};

template <>
struct EnumNames<Reward::Type>
{
    static constexpr std::pair<const char*, Reward::Type> kValues[] = {
        {"Loot", Reward::Type::Loot},
        {"Crew", Reward::Type::Crew},
        {"Equipment", Reward::Type::Equipment},
        {"Currency", Reward::Type::Currency},
        {"Reputation", Reward::Type::Reputation},
        {"Influence", Reward::Type::Influence},
        {"Pack", Reward::Type::Pack},
        {"Ship", Reward::Type::Ship},
        {"Schematic", Reward::Type::Schematic},
        {"LevelGatedItem", Reward::Type::LevelGatedItem},
        {"Bundle", Reward::Type::Bundle},
        {"VictoryPoints", Reward::Type::VictoryPoints},
        {"PlainItem", Reward::Type::PlainItem},
    };
};

// The stacks of one flattening: an ordered list of (reward, total), keyed by type, id and symbol;
// unstackable rewards each take an entry of their own.
class RewardStacks
{
public:
    void Add(const ScriptRuntime::Ref<Reward>& reward);
    // The total of the tile's stack; the reward's own quantity when it is no key here.
    int64_t CountOf(const ScriptRuntime::Ref<Reward>& tile) const;
    const std::vector<std::pair<ScriptRuntime::Ref<Reward>, int64_t>>& Entries() const { return m_Entries; }
    void Clear();

private:
    struct Key
    {
        int32_t type;
        int32_t id;
        ScriptRuntime::String symbol; // equal as texts, two nulls equal
        bool operator==(const Key& other) const { return type == other.type && id == other.id && symbol == other.symbol; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    std::vector<std::pair<ScriptRuntime::Ref<Reward>, int64_t>> m_Entries;
    std::unordered_map<Key, size_t, KeyHash> m_ByKey;          // stackable entries
    std::unordered_map<const Reward*, size_t> m_ByTile;        // every entry's reward
};

class CrewXPReward final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CrewXPReward, ScriptingObject)
public:
    int32_t crewId;
    int32_t xp;
    int32_t bonusXp;

    void Serialize(IStreamSerializer& stream) override;
};

class Rewards final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Rewards, ScriptingObject)
public:
    int32_t xp;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewXPReward>>> crewXp;
    ScriptRuntime::Ref<Reward::List> loot;
    ScriptRuntime::Ref<Reward::List> secondaryLoot;
    ScriptRuntime::Ref<Reward::List> tertiaryLoot;
    ScriptRuntime::String note; // kept; no screen reads it

    void Serialize(IStreamSerializer& stream) override;
    ScriptRuntime::Ref<CrewXPReward> XpForCrew(int32_t crewId) const;
    bool HasLoot() const;
    // No xp and no crew xp or loot of any list (the note does not count).
    bool Empty() const;
};

class EphemeralResponse : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EphemeralResponse, ScriptingObject)
public:
    ScriptRuntime::Ref<Rewards> rewards;

    void Serialize(IStreamSerializer& stream) override;
    virtual bool HasRewards() const;
};

// A quest, battle or xp grant's payload: the base rewards, the quest rewards and the mastery
// progress written into the same object.
class EphemeralQuestResponse final : public EphemeralResponse
{
    KORVO_SCRIPT_CLASS(EphemeralQuestResponse, EphemeralResponse)
public:
    ScriptRuntime::Ref<Rewards> questRewards;
    ScriptRuntime::Ref<MasteryProgress> masteryProgress;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    bool HasRewards() const override;
};

void RegisterRewardClasses(ScriptRuntime::ImageBuilder& image);
}
