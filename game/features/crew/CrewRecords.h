#pragma once
// The crew model: one crew member as the client knows it (Crew), the player's own crew members as
// registered server objects (OwnedCrew), other players' crew (UnownedCrew), and the small value
// types of the model. Everything here runs on the main thread.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/EquipmentSlot.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <map>
#include <set>
#include <vector>

namespace Game
{
class Item;
class UnitAction;
class Crew;
class Snapshot;

// The member names of Skill, by numeric value.
class SkillUtil
{
public:
    static ScriptRuntime::String ToString(Skill skill);
    // The localised name; the variant wording when asked.
    static ScriptRuntime::String ToLocalizedName(Skill skill, bool variant);
    // The skill named by the text; false for none.
    static bool TryParse(const ScriptRuntime::String& name, Skill& skill);
    static int32_t Count();
};

// One skill of one crew member: its core value and its proficiency range.
KORVO_DATA_RECORD(SkillValue)
    int32_t core;
    int32_t min;
    int32_t max;

    ScriptRuntime::Ref<SkillValue> DeepCopy() const;
    // part 1 core, 2 min, 3 max; any other part changes nothing.
    void Add(int32_t part, int32_t amount);
    using SkillMap = std::map<Skill, ScriptRuntime::Ref<SkillValue>>;
    // Stat bonuses as skill values, through the server's stat table; ids it lacks are skipped.
    static SkillMap FromIds(const std::vector<std::pair<int32_t, int32_t>>& amounts);
    // The same with the stat ids as decimal texts (texts that are no number are skipped).
    static SkillMap FromIds(const ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>>& amounts);
    // Groups of skill names under the skills key: on the wire an array of texts, each a group's
    // names joined by commas (split on load, joined on save). True when the key was visited.
    static bool SerializeSkillsArrays(IStreamSerializer& stream, std::vector<std::vector<ScriptRuntime::String>>& groups);
};

struct SkillEntry
{
    Skill skill = Skill::None;
    float value = 0.0f;
    // The strongest first.
    int32_t CompareTo(const SkillEntry& other) const { return value > other.value ? -1 : (value < other.value ? 1 : 0); }
};

KORVO_DATA_RECORD(CrewShipBonus)
    int32_t accuracy;
    int32_t evasion;
    int32_t critChance;
    int32_t critBonus;

    ScriptRuntime::Ref<CrewShipBonus> Copy() const;
    bool HasBonus() const { return accuracy > 0 || evasion > 0 || critChance > 0 || critBonus > 0; }
    ScriptRuntime::String ToString() const;
};

struct CrewPassiveLocationRef
{
    CrewPassiveStatus status = CrewPassiveStatus::Idle;
    int32_t id = 0;
    int32_t index = 0;
    friend bool operator==(const CrewPassiveLocationRef&, const CrewPassiveLocationRef&) = default;
    // The three keys, flat in the holder's object.
    void Serialize(IStreamSerializer& stream);
};

struct CrewActiveLocationRef
{
    CrewActiveStatus status = CrewActiveStatus::Idle;
    int32_t id = 0;
    int32_t index = 0;
    friend bool operator==(const CrewActiveLocationRef&, const CrewActiveLocationRef&) = default;
    void Serialize(IStreamSerializer& stream);
};

KORVO_DATA_RECORD(CrewCapAchievement)
    ScriptRuntime::String name;
    int64_t date; // seconds since 1970 UTC

    // The local date as a short text.
    ScriptRuntime::String FormatDate() const;
};


// A feature's modifier of one crew member's skill (shown by crew cards).
using SkillModifier = std::function<int32_t(const ScriptRuntime::Ref<Crew>&, Skill)>;

// One crew member. Registered only as OwnedCrew; a plain Crew or UnownedCrew is a record.
class Crew : public RootObject
{
    KORVO_SCRIPT_CLASS(Crew, RootObject)
public:
    using String = ScriptRuntime::String;
    using StringList = ScriptRuntime::Ref<ScriptRuntime::List<String>>;
    using SkillDictionary = ScriptRuntime::Dictionary<String, ScriptRuntime::Ref<SkillValue>>;
    static constexpr int32_t kTopLevel = 100;
    static constexpr int32_t kSlotCount = 4;

    String symbol;
    String name;
    String shortName;
    String flavor;
    int32_t archetypeId;
    ScriptRuntime::Ref<ImageRef> portrait;
    ScriptRuntime::Ref<ImageRef> secondImage;
    ScriptRuntime::Ref<ImageRef> fullBodyImage;
    int32_t rarity;
    bool favorite;
    int32_t level;
    int32_t maxLevel;
    int32_t maxRarity;
    int32_t xp;
    bool frozen; // dismissed, held in buy back until overflowTime
    int32_t xpForCurrentLevel;
    int32_t xpForNextLevel;
    int32_t xpCap;
    ScriptRuntime::Ref<SkillDictionary> skills;
    StringList traits;
    StringList hiddenTraits;
    Timestamp overflowTime; // while defined the crew member is not available
    ScriptRuntime::Ref<CrewShipBonus> shipBonus;
    ScriptRuntime::Ref<UnitAction> action;
    String voicePrefix;
    StringList crossFuseSymbols;
    ScriptRuntime::Ref<CrewCapAchievement> capAchievement;
    int32_t maxEquipmentRank;
    int32_t equipmentRank;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<EquipmentSlot>>> equipmentSlots;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> equipment; // 4 entries, non-zero: filled
    CrewPassiveLocationRef passiveLocation;
    CrewActiveLocationRef activeLocation;

    // Not serialized.
    bool tired;
    std::vector<SkillEntry> skillEntries;
    int32_t previousLevel;
    int32_t previousXpForCurrentLevel;
    int32_t previousXpForNextLevel;
    ScriptRuntime::Delegate<void()> Changed;

    void Init();
    String GetObjectTypeName() override { return String("Crew"); }
    void Serialize(IStreamSerializer& stream) override;
    void AfterDelete() override;
    virtual bool get_IsOwned() const { return false; }
    virtual void OnEquipmentDemandsChanged() {}

    bool get_Tired() const { return tired; }
    void set_Tired(bool value);
    void SetTiredQuiet(bool value) { tired = value; }
    CrewPassiveStatus get_PassiveStatus() const { return passiveLocation.status; }
    CrewActiveStatus get_ActiveStatus() const { return activeLocation.status; }
    bool get_PassiveIdle() const { return passiveLocation.status == CrewPassiveStatus::Idle; }
    bool get_ActiveIdle() const { return activeLocation.status == CrewActiveStatus::Idle; }
    bool get_Available() const { return !overflowTime.get_IsDefined(); }
    bool get_InOverFlow() const { return overflowTime.get_IsDefined() && !frozen; }
    bool get_AtMaxEquipmentRank() const { return equipmentRank == maxEquipmentRank; }
    int32_t get_FuseItemCost() const;

    float GetSkillValue(Skill skill, bool applyTired) const;
    ScriptRuntime::Ref<SkillValue> GetSkill(Skill skill) const;
    bool HasSkill(Skill skill) const { return bool(GetSkill(skill)); }
    ScriptRuntime::Ref<SkillDictionary> GetSkillValues() const { return skills; }
    // The skills strongest first; the same cached array on every call, refilled each time.
    const std::vector<SkillEntry>& GetSkillEntries(bool applyTired);
    ScriptRuntime::Ref<SkillValue> GetLowestSkill() const;
    bool HasTrait(const String& trait) const;
    bool HasShipBonus() const { return shipBonus && shipBonus->HasBonus(); }
    bool AreEquipmentSlotsFull() const;
    bool IsImmortal() const;
    bool XpSaturated() const { return xp == xpCap; }
    float NormalizedXp() const;
    float NormalizedXpRelative(int32_t amount) const;
    float PreviousNormalizedXp(int32_t oldXp) const;
    int32_t CanEquipLevel(int32_t itemArchetypeId) const;
    int32_t CanEquipLevel(int32_t itemArchetypeId, int32_t index) const;
    // The equipment entry of a slot (0 outside 0..3).
    int32_t EquipmentAt(int32_t index) const;
    // The slot of the current rank (none outside the list).
    ScriptRuntime::Ref<EquipmentSlot> SlotAt(int32_t index) const;
    void RemoveUsefulEquipment(std::set<int32_t>& archetypeIds) const;
    ScriptRuntime::Ref<Item> FindCompatibleFuseItem() const;
    bool CanFuse(const ScriptRuntime::Ref<Crew>& other) const;
    std::vector<ScriptRuntime::Ref<Crew>> FindCrewToFuse(bool includeCrossFuse) const;
    int32_t GetUniqueness() const;
    void PlayVOClip(const String& suffix) const;
    ScriptRuntime::Ref<Snapshot> GenerateSnapshot() const;

    static int32_t CompareCrewByRarityThenXP(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    static int32_t CompareByRarity(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    static int32_t CompareByCoreSum(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);
    static int32_t CompareByMaxRangeSum(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b);

    // Reads the equipment key's [slot, value] pairs into the four entries; shared with CrewInfo.
    // True when the key was present.
    static bool SerializeEquipment(IStreamSerializer& stream, ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>>& equipment);

protected:
    // Leaves the battle-station roster or the shuttle of a location.
    static void LeavePassive(const ScriptRuntime::Ref<Crew>& crew, const CrewPassiveLocationRef& where);
    static void LeaveActive(const ScriptRuntime::Ref<Crew>& crew, const CrewActiveLocationRef& where);
};

// Another player's crew member.
class UnownedCrew : public Crew
{
    KORVO_SCRIPT_CLASS(UnownedCrew, Crew)
};

// A crew member of the player: a registered server object.
class OwnedCrew : public Crew
{
    KORVO_SCRIPT_CLASS(OwnedCrew, Crew)
public:
    ScriptRuntime::Delegate<void()> NotificationsChanged;

    String GetObjectTypeName() override { return String(Protocol::ObjectType::kOwnedCrew); }
    void Serialize(IStreamSerializer& stream) override;
    void AfterDelete() override;
    bool get_IsOwned() const override { return true; }
    void OnEquipmentDemandsChanged() override;
    void DispatchNotificationsChanged();
};

// One of the player's crew lent to the squadron, by the crew member's id.
KORVO_DATA_RECORD(CrewShare)
    int32_t id;
};

// What a slot of a crew member offers: 0 nothing, 1 its item can be crafted, 2 its item is held.
enum class ItemUse : int32_t
{
    None = 0,
    Craftable = 1,
    InInventory = 2,
};

// The notification state of one owned crew member.
struct Demands
{
    int32_t fusable = 0; // 0 or 1: a copy of its own character can be fused into it
    std::array<int32_t, Crew::kSlotCount> equipment{};
    std::array<ItemUse, Crew::kSlotCount> slotStates{};
    std::array<int32_t, Crew::kSlotCount> slotArchetypes{};
    bool atMaxRank = false;
    std::array<std::vector<int32_t>, Crew::kSlotCount> watched; // per slot, the archetypes it subscribes to
    int32_t counted = 0; // its clamped count as the total holds it

    Demands() = default;
    Demands(const Crew& crew, int32_t fusable);
    bool SlotsFull() const;
    int32_t SlotsFullNotification() const { return SlotsFull() && !atMaxRank ? 1 : 0; }
    int32_t NotificationCount() const;
};

// A crew member's slot watching an archetype; ordered by crew id, then slot.
struct Subscription
{
    ScriptRuntime::Ref<Crew> crew;
    int32_t crewId = 0;
    int32_t slot = 0;
    Subscription(ScriptRuntime::Ref<Crew> c, int32_t s) : crew(std::move(c)), crewId(crew ? crew->id : 0), slot(s) {}
    int32_t CompareTo(const Subscription& other) const;
    std::string DebugInfo() const;
};

// The crew badges: for every owned crew member a Demands record, and for every archetype that can
// change a slot's state the slots that watch it, so an inventory change re-evaluates only those.
// totalNotifications is the sum over owned, not frozen crew of their clamped counts; it changes only
// by the difference of a crew member's clamped count. Main thread only; the work of a response runs
// after the whole response is applied, and the captain's first full load registers in bulk at its end.
class CrewNotificationManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrewNotificationManager, ScriptingObject)
public:
    int32_t totalNotifications; // read by the HUD's crew badge
    bool performingInitialHydration;
    ScriptRuntime::Delegate<void()> Changed;
    std::map<int32_t, std::shared_ptr<Demands>> demands;  // by crew id
    std::map<int32_t, std::vector<Subscription>> watchlist; // by archetype id, each sorted

    // Made on first use.
    static ScriptRuntime::Ref<CrewNotificationManager> get_instance();
    // true: set, and set back to false once the current response is applied; false: set, and
    // register every crew member of the captain at once. The same value again does nothing.
    void set_PerformingInitialHydration(bool value);
    // Queued after the current response; nothing during the first full load.
    static void RegisterCrew(const ScriptRuntime::Ref<Crew>& crew);
    static void DeregisterCrew(const ScriptRuntime::Ref<Crew>& crew, bool force);
    static void RegisterCrewDemands(const ScriptRuntime::Ref<Crew>& crew);
    // An item was loaded, changed or deleted: outside the first load, its re-evaluation of the
    // watching crew is queued for the end of the response.
    void RegisterInventory(const ScriptRuntime::Ref<Item>& item);
    void DeregisterInventory(const ScriptRuntime::Ref<Item>& item);

    // The crew member's record, made (fusable 0) when missing.
    Demands& GetDemands(const ScriptRuntime::Ref<Crew>& crew);
    int32_t CrewNotificationCount(const ScriptRuntime::Ref<Crew>& crew) { return GetDemands(crew).NotificationCount(); }
    bool CrewHasNotifications(const ScriptRuntime::Ref<Crew>& crew) { return CrewNotificationCount(crew) > 0; }
    // 2 the very item a watching slot takes, 1 useful toward one through crafting, 0 neither.
    int32_t ItemUsefulness(int32_t archetypeId, bool unmetSlotsOnly);
    static std::string DebugInfo();

    // The queued work (public for the bulk registration and tests).
    void RegisterCrewInner(const ScriptRuntime::Ref<Crew>& crew);
    void DeregisterCrewInner(const ScriptRuntime::Ref<Crew>& crew, bool force);
    void RegisterCrewDemandsInner(const ScriptRuntime::Ref<Crew>& crew);
    void InventoryChange(const ScriptRuntime::Ref<Item>& item);
    void BulkRegisterCrew();
    void AddToWatchlist(int32_t archetypeId, const ScriptRuntime::Ref<Crew>& crew, int32_t slot);
    // Logs, and changes nothing, when the archetype has no watch list.
    void RemoveFromWatchlist(int32_t archetypeId, const ScriptRuntime::Ref<Crew>& crew, int32_t slot);

private:
    void ReevaluateCrew(const ScriptRuntime::Ref<Crew>& crew, int32_t slot);
    void EvaluateCrewSlot(Demands& record, const ScriptRuntime::Ref<Crew>& crew, int32_t slot);
    // Sets the fusable flag of every crew member of the symbol; the ones whose flag changed.
    std::vector<ScriptRuntime::Ref<Crew>> UpdateLikeArchetypeCrewFusability(const ScriptRuntime::Ref<Crew>& crew);
    // Brings the record's clamped count into the total; whether it changed.
    bool Recount(Demands& record, const ScriptRuntime::Ref<Crew>& crew);
    // Removes the record and its subscriptions and takes its count out of the total; whether the
    // total changed.
    bool DeregisterCrewDemands(const ScriptRuntime::Ref<Crew>& crew);
    void DispatchNotificationsChanged(const ScriptRuntime::Ref<Crew>& crew);
};

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image);
}
