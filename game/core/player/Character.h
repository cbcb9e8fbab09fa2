#pragma once
// Character: the captain, everything the signed-in player owns and has reached. The account
// creates it and loads it from the player object; it is also a server object type, so a later
// response that carries the captain's object loads into the same record. A load reads 66 keys in
// one fixed order (Character.cpp) and raises each change event when its key is present, whether
// or not the value changed; the shuttle and shuttle-bay events are queued until the whole
// response is applied. Every event goes through RaiseEvent: a throwing handler is logged and the
// load goes on to its end.
//
// The time-regenerating currencies are nested records: ReplayEnergy (energy, one unit per
// secondsPerUnit up to a cap, with daily UTC boost windows), BoostWindow, Tickets (refilled to a
// fixed amount at a refill time) and StoredImmortal (a stasis-vault entry). Their balances and
// timers are computed from the clocks on every call: the energy basis on the local wall clock,
// the boost windows in UTC time of day, the tickets on the application clock (Timestamp).

#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/social/Social.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/ItemTypes.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Game
{
class BossFight;
class ConflictProgress;
class Cost;
class Crew;
class CrewAvatar;
class CrewShare;
class DailyActivity;
class DailyRewardsState;
class Dispute;
class Division;
class Faction;
class FleetActivity;
class GameEvent;
class Gauntlet;
class History;
class Item;
class Location;
class Mission;
class MissionFetcher;
class NavMap;
class OpenPack;
class OwnedCrew;
class Quest;
class Reward;
class RewardTimer;
class Roster;
class Schedule;
class Ship;
class Shuttle;
class ShuttleAdventure;
class UIPanel;
class Starbase;
class StarbaseRoomData;
class StimPack;
class TutorialProgress;
class Voyage;
class VoyageDescription;
class VoyageSummaryFlavor;
class ZelboWheel;
enum class Currency : int32_t;

// An event field with its subscribe and unsubscribe operations.
#define KORVO_RECORD_EVENT(Name, ...)                                                                       \
    ScriptRuntime::Delegate<void(__VA_ARGS__)> Name;                                                        \
    void add_##Name(const ScriptRuntime::Delegate<void(__VA_ARGS__)>& handler) { Name += handler; }         \
    void remove_##Name(const ScriptRuntime::Delegate<void(__VA_ARGS__)>& handler) { Name -= handler; }

class Character : public RootObject
{
    KORVO_SCRIPT_CLASS(Character, RootObject)
public:
    template <class T>
    using ListOf = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    using String = ScriptRuntime::String;

    class ReplayEnergy;
    class BoostWindow;
    class Tickets;
    class StoredImmortal;
    using CrewFilter = std::function<bool(const ScriptRuntime::Ref<OwnedCrew>&)>; // keep or drop

    // Identity and progression.
    String displayName;
    bool needsName;
    int32_t level;
    int32_t maxLevel; // kept, not read here
    int32_t xp;
    int32_t xpLevelStart;
    int32_t xpNextLevel;
    ScriptRuntime::Ref<CrewAvatar> crewAvatar;
    int32_t hiddenGameLevel;

    // Location and map.
    ScriptRuntime::Ref<Location> location;
    ScriptRuntime::Ref<Location> destination; // an empty place: none
    ScriptRuntime::Ref<NavMap> navMap;
    String locationChannel;

    // Crew.
    ListOf<OwnedCrew> crew;
    ListOf<Crew> borrowedCrew;
    ListOf<CrewShare> crewShares;
    ListOf<StoredImmortal> storedImmortals;
    int32_t crewLimit;
    int32_t crewLimitIncrement;
    ScriptRuntime::Ref<Cost> nextCrewLimitCost;
    bool crewLimitPurchasable;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> crewSellValues; // entry r-1 for rarity r
    ScriptRuntime::Ref<Roster> roster;

    // Items, packs and ships.
    ListOf<Item> items;
    int32_t itemLimit;
    ListOf<OpenPack> openPacks;
    ListOf<Ship> ships;
    int32_t currentShipId;

    // Missions, quests, disputes and conflicts.
    ListOf<Mission> missions;
    ListOf<Quest> freestandingQuests;
    ScriptRuntime::Ref<ConflictProgress> conflictProgress;
    ListOf<Dispute> disputes;
    ListOf<History> disputeHistories;
    ScriptRuntime::Ref<Schedule> cadetSchedule;
    ScriptRuntime::Ref<MissionFetcher> missionFetcher;
    // The two request options the conflict and cadet requests send a fixed pair for (the server's).
    bool requestOption1;
    bool requestOption2;

    // Shuttles, factions and events.
    ListOf<Faction> factions;
    ListOf<ShuttleAdventure> shuttleAdventures;
    int32_t shuttleBays;
    ScriptRuntime::Ref<Cost> nextShuttleBayCost;
    bool shuttleBayPurchasable;
    ListOf<GameEvent> events; // sorted by status, highest first
    ListOf<BossFight> bossFights;

    // Daily activities, rewards and timers.
    ListOf<DailyActivity> dailyActivities;
    Timestamp dailyActivitiesRefresh;
    Timestamp nextStarbaseDonationReset; // kept, not read here
    ScriptRuntime::Ref<DailyRewardsState> dailyRewardsState;
    ScriptRuntime::Ref<ZelboWheel> zelboWheel;
    ScriptRuntime::Ref<StimPack> stimPack;
    Timestamp scanCooldown;
    int32_t scanSpeedupsToday; // kept, not read here
    ScriptRuntime::Ref<ReplayEnergy> replayEnergy;
    ScriptRuntime::Ref<Tickets> cadetTickets, pvpTickets, thirdTickets;

    // PvP, gauntlet, fleet, starbase, voyages and tutorial.
    ListOf<Division> pvpDivisions;
    ScriptRuntime::Ref<RewardTimer> pvpRewardTimer;
    ListOf<Gauntlet> gauntlets;
    ListOf<FleetActivity> fleetActivities;
    Timestamp fleetActivitiesRefresh;
    ListOf<Starbase> starbases;
    ListOf<StarbaseRoomData> starbaseRooms;
    ListOf<Voyage> voyages;
    ListOf<VoyageDescription> voyageDescriptions;
    ScriptRuntime::Ref<VoyageSummaryFlavor> voyageSummaryFlavor;
    ListOf<TutorialProgress> tutorialProgress;
    bool stimpackNotice; // the login queue shows the stimpack notice

    // Client-side state, never loaded.
    bool initialLoad;      // a load runs on a record whose id was 0
    bool loadedOnce;       // the first loading pass has ended
    int32_t previousLevel; // at the start of the running load; -1 after construction
    int32_t previousShipCount;
    ListOf<OwnedCrew> crewSnapshot;
    bool levelUpPending;
    bool newShipPending;
    int32_t itemDebugMode; // the item debug mode the console sets: 0 off, 1 grants offered, 2 grants at once

    // The change events.
    KORVO_RECORD_EVENT(NavMapChanged)
    KORVO_RECORD_EVENT(NavMapCallsToActionChanged)
    KORVO_RECORD_EVENT(CrewChanged)
    KORVO_RECORD_EVENT(CrewCountChanged)
    KORVO_RECORD_EVENT(CrewLimitChanged)
    KORVO_RECORD_EVENT(ItemsChanged)
    KORVO_RECORD_EVENT(ItemCountChanged)
    KORVO_RECORD_EVENT(LocationChanged)
    KORVO_RECORD_EVENT(DestinationChanged)
    KORVO_RECORD_EVENT(LevelChanged)
    KORVO_RECORD_EVENT(XpChanged)
    KORVO_RECORD_EVENT(CurrentShipChanged)
    KORVO_RECORD_EVENT(MissionsChanged)
    KORVO_RECORD_EVENT(QuestsChanged)
    KORVO_RECORD_EVENT(ShuttlesChanged)
    KORVO_RECORD_EVENT(ShuttleBaysChanged)
    KORVO_RECORD_EVENT(NextCostShuttleBayChanged)
    KORVO_RECORD_EVENT(NextCostCrewLimitIncreaseChanged)
    KORVO_RECORD_EVENT(DisputesChanged)
    KORVO_RECORD_EVENT(DisputeHistoriesChanged)
    KORVO_RECORD_EVENT(EnergyDataUpdated)
    KORVO_RECORD_EVENT(CadetScheduleChanged)
    KORVO_RECORD_EVENT(ScanDataUpdated)
    KORVO_RECORD_EVENT(DailyActivitiesChanged)
    KORVO_RECORD_EVENT(DailyActivitiesRefreshed)
    KORVO_RECORD_EVENT(FleetActivitiesChanged)
    KORVO_RECORD_EVENT(FreestandingQuestsChanged)
    KORVO_RECORD_EVENT(DisplayNameChanged)
    KORVO_RECORD_EVENT(CrewAvatarChanged)
    KORVO_RECORD_EVENT(DailyRewardsStateChanged)
    KORVO_RECORD_EVENT(EventsChanged)
    KORVO_RECORD_EVENT(BoostBoundryCrossed)
    KORVO_RECORD_EVENT(GauntletDataChanged)
    KORVO_RECORD_EVENT(StimPackChanged)
    KORVO_RECORD_EVENT(DailyActivityClaimed, ScriptRuntime::Ref<DailyActivity>)
    KORVO_RECORD_EVENT(MissionCompleted, ScriptRuntime::Ref<Mission>)
    KORVO_RECORD_EVENT(DisputeCompleted, ScriptRuntime::Ref<Dispute>)
    KORVO_RECORD_EVENT(CrewDeleted, ScriptRuntime::Ref<OwnedCrew>)
    KORVO_RECORD_EVENT(BossFightAdded, ScriptRuntime::Ref<BossFight>, bool)
    KORVO_RECORD_EVENT(GameEventResolved, ScriptRuntime::Ref<GameEvent>)
    KORVO_RECORD_EVENT(CrewFused, ScriptRuntime::Ref<OwnedCrew>)
    KORVO_RECORD_EVENT(StandardPackCrewReceived, int32_t)
    KORVO_RECORD_EVENT(ClaimedDailyReward, ScriptRuntime::Ref<DailyRewardsState>)

    // The constructor: level 1, both locations, the lists its table names (the others stay null),
    // the roster, the energy, previousLevel and previousShipCount -1, then the mission fetcher.
    void Init();
    String GetObjectTypeName() override { return String(Protocol::ObjectType::kCharacter); }
    void Serialize(IStreamSerializer& stream) override;

    // The account's captain, or none.
    static ScriptRuntime::Ref<Character> Captain();

    // [SECTION] Queries. Lists are walked from the start and the first match wins; a null list,
    // or a null entry, holds nothing; a list result is a new list. CharacterQueries.cpp.
    template <class T>
    using NewList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    ScriptRuntime::Ref<Starbase> get_Starbase() const;
    ScriptRuntime::Ref<Gauntlet> ActiveGauntlet() const;
    bool HasCrewInBuyBack() const;
    int32_t CrewCountWithOverFlow() const;
    void ClearStarbase();
    // The tickets of currency 4, 5 or 6; none for any other.
    ScriptRuntime::Ref<Tickets> GetTickets(Currency currency) const;

    // Crew.
    ScriptRuntime::Ref<OwnedCrew> FindCrew(int32_t id) const; // 0: none
    ScriptRuntime::Ref<Crew> FindBorrowedCrew(int32_t id) const;
    bool IsCrewShared(const ScriptRuntime::Ref<OwnedCrew>& member) const;
    ScriptRuntime::Ref<OwnedCrew> FindFirstCrewWithSymbol(const String& symbol) const;
    // Appends the crew of the symbol not held for buy-back that the filter keeps (all without one).
    void FindAllCrewWithSymbol(const String& symbol, std::vector<ScriptRuntime::Ref<OwnedCrew>>& result, const CrewFilter& filter) const;
    // While one lives, FindAllCrewWithSymbol answers from an index of the crew list by symbol made
    // when it began, for a pass that asks many symbols and renames no crew. A list replaced, of
    // another count or version, or whose indexed entries moved is walked again. Scopes nest.
    class CrewSymbolScope
    {
    public:
        explicit CrewSymbolScope(const ScriptRuntime::Ref<Character>& character);
        ~CrewSymbolScope();
        CrewSymbolScope(const CrewSymbolScope&) = delete;
        CrewSymbolScope& operator=(const CrewSymbolScope&) = delete;

        struct Index
        {
            ScriptRuntime::List<ScriptRuntime::Ref<OwnedCrew>>* list = nullptr;
            int32_t count = 0;
            int32_t version = 0;
            std::unordered_map<std::u16string, std::vector<std::pair<int32_t, ScriptRuntime::Ref<OwnedCrew>>>> bySymbol; // (position, crew)
        };

    private:
        ScriptRuntime::Ref<Character> m_Character;
        Index m_Index;
        const Index* m_Previous = nullptr;
    };
    const CrewSymbolScope::Index* crewSymbolIndex = nullptr; // the innermost CrewSymbolScope's
    // The crew on the shuttle (status 2 there), the own crew first; none for shuttle 0. Borrowed
    // crew come as their records.
    struct CrewOnShuttle
    {
        std::vector<ScriptRuntime::Ref<OwnedCrew>> own;
        std::vector<ScriptRuntime::Ref<Crew>> borrowed;
    };
    std::optional<CrewOnShuttle> FindCrewOnShuttle(int32_t shuttleId) const;
    // The highest tired-reduced value; ties keep the earliest; the first without the skill.
    ScriptRuntime::Ref<OwnedCrew> FindCrewWithHighestSkill(Skill skill) const;
    bool HasCrewCapableOf(Skill skill, int32_t value) const;
    // 100 when the stasis vault holds the archetype, then the highest level of the crew of its symbol.
    int32_t FindHighestCrewLevelForSymbol(const ScriptRuntime::Ref<CrewAvatar>& archetype) const;
    int32_t FindStoredImmortalQuantityForSymbol(const String& symbol) const;
    struct CrewLevelPair
    {
        ScriptRuntime::Ref<OwnedCrew> crew;
        int32_t level;
    };
    std::vector<CrewLevelPair> FindCrewWhichCanEquip(const ScriptRuntime::Ref<Item>& item) const;
    std::vector<ScriptRuntime::Ref<Item>> EquipmentNotUsefulToCrew(const std::vector<ScriptRuntime::Ref<Item>>& items) const;
    void ClearAllTiredCrew();
    // The leading borrowed crew, then the candidates not borrowed, up to the candidates' count.
    std::optional<std::vector<ScriptRuntime::Ref<Crew>>> FillInCrewBorrows(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Crew>>>& candidates) const;

    // Items, packs and ships.
    ScriptRuntime::Ref<Item> FindItem(int32_t id) const; // 0: none
    ScriptRuntime::Ref<Item> FindItemByArchetypeId(int32_t archetypeId) const; // 0: none
    int32_t GetItemCount(int32_t archetypeId) const;
    // While one lives, GetItemCount answers from the counts of the items as they were when it was
    // made (for a pass that asks many counts and changes no item); scopes nest.
    class ItemCountScope
    {
    public:
        explicit ItemCountScope(const ScriptRuntime::Ref<Character>& character);
        ~ItemCountScope();
        ItemCountScope(const ItemCountScope&) = delete;
        ItemCountScope& operator=(const ItemCountScope&) = delete;

    private:
        ScriptRuntime::Ref<Character> m_Character;
        std::unordered_map<int32_t, int64_t> m_Counts;
        const std::unordered_map<int32_t, int64_t>* m_Previous = nullptr;
    };
    int32_t GetShuttleTokenCount(int32_t archetypeId) const { return GetItemCount(archetypeId); }
    const std::unordered_map<int32_t, int64_t>* itemCountIndex = nullptr; // the innermost ItemCountScope's
    ScriptRuntime::Ref<Item> FindSmallestStack(int32_t archetypeId) const; // ties keep the earliest
    bool HasItemOfType(ItemType type) const;
    NewList<Item> GetAllItemsOfType(ItemType type) const;
    ScriptRuntime::Ref<Item> GetItem(ItemType type, int32_t rarity) const;
    std::vector<int32_t> GetAllShuttleTokenArchetypeIds() const;
    int32_t GetIdForSymbol(const String& symbol) const;
    ScriptRuntime::Ref<OpenPack> FindOpenPack(int32_t id) const; // 0: none
    ScriptRuntime::Ref<Ship> FindShip(int32_t id) const;          // 0: none
    ScriptRuntime::Ref<Ship> FindShipByArchetypeId(int32_t archetypeId) const; // 0: none
    ScriptRuntime::Ref<Ship> get_CurrentShip() const;
    ScriptRuntime::Ref<Ship> GetNewestShip() const; // the highest id; ties keep the earliest

    // Missions and quests.
    const ListOf<Mission>& GetAllMissions() const { return missions; }
    ScriptRuntime::Ref<Mission> GetMissionById(int32_t id) const; // 0: none
    ScriptRuntime::Ref<Mission> GetMissionBySymbol(const String& symbol) const;
    NewList<Mission> GetActiveMissions() const;
    // Free-standing quests first, then the current quests of the active missions.
    ScriptRuntime::Ref<Quest> GetQuestForId(int32_t id) const;
    // The current quests of all missions first (inactive ones too), then the free-standing quests.
    ScriptRuntime::Ref<Quest> FindQuestById(int32_t id) const;
    ScriptRuntime::Ref<Quest> FindQuestBySymbol(const String& symbol) const;
    int32_t GetTotalActiveQuestCount() const;
    // Free-standing quests at the place not completed, then the quests at the place of the active
    // missions that show them (completed ones left out only when asked).
    NewList<Quest> GetQuestsForPOI(const String& place, bool skipCompleted) const;
    int32_t CountRedeemableQuestsForPOI(const String& place) const;

    // Disputes and factions.
    ScriptRuntime::Ref<Dispute> FindDisputeById(int32_t id) const;
    ScriptRuntime::Ref<Dispute> FindDisputeBySymbol(const String& symbol) const;
    ScriptRuntime::Ref<Dispute> FindDisputeByDescId(int32_t descId) const;
    ScriptRuntime::Ref<Dispute> FindDisputeByEpisode(int32_t episode) const;
    ScriptRuntime::Ref<History> FindDisputeHistoryByEpisode(int32_t episode) const;
    NewList<Dispute> GetKnownDisputes() const;
    NewList<Faction> FactionsInCurrentDisputes() const; // duplicates kept
    NewList<Dispute> CurrentDisputesForFaction(int32_t factionId) const;
    ScriptRuntime::Ref<Faction> FindFactionById(int32_t id) const;
    ScriptRuntime::Ref<Faction> FindFactionForToken(int32_t archetypeId) const;
    ScriptRuntime::Ref<Faction> GetFactionForCurrentLocation() const;
    int32_t GetFactionReputation(int32_t factionId) const;

    // Shuttles.
    ScriptRuntime::Ref<ShuttleAdventure> FindShuttleAdventureForToken(int32_t archetypeId) const;
    ScriptRuntime::Ref<Shuttle> FindShuttleAdventureOccupyingCrew(const ScriptRuntime::Ref<OwnedCrew>& member) const;
    ScriptRuntime::Ref<Shuttle> ShuttleReturningSoonest() const;
    int32_t NumShuttlesInProgress() const;
    NewList<Shuttle> AllShuttles() const;
    // Adventures whose first shuttle is completed, or in state 0 with time left.
    int32_t GetCompletedShuttleAdventuresCount() const;

    // Events, voyages, tutorial and the rest.
    ScriptRuntime::Ref<GameEvent> GetCurrentEvent() const;
    ScriptRuntime::Ref<GameEvent> FindGameEvent(int32_t id) const;
    ScriptRuntime::Ref<GameEvent> FindEvent(int32_t id) const;
    // Seconds until the nearest upcoming start or phase end; -1 without one.
    float NextGameEventBoundry() const;
    ScriptRuntime::Ref<VoyageDescription> GetVoyageDescription(const String& symbol) const;
    ScriptRuntime::Ref<Voyage> GetActiveVoyage() const;
    // The saved state id of the first record of the tutorial; null without one.
    String GetTutorialState(const String& tutorial) const;
    ScriptRuntime::Ref<Division> FindPvpDivision(int32_t id) const;
    bool HasActiveCadetChallenge() const;
    int32_t DiscountForEnergyCost(int32_t cost) const;
    bool IsFeatureUnlocked(const String& feature) const;
    bool CanClaimTodaysDailyReward() const;

    // [SECTION] Event dispatch helpers: each raises its event when it has handlers; the static
    // ones on the account's captain, nothing without one.
    static void DispatchMissionChangedEvent();
    static void DispatchQuestChangedEvent();
    static void DispatchShuttlesChangedEvent();
    static void DispatchCrewCountChanged();
    static void DispatchInventoryCountChanged();
    void DispatchDailyActivityClaimed(const ScriptRuntime::Ref<DailyActivity>& activity);
    void DispatchMissionCompleted(const ScriptRuntime::Ref<Mission>& mission);
    void DispatchDisputeCompleted(const ScriptRuntime::Ref<Dispute>& dispute);
    void DispatchCrewDeleted(const ScriptRuntime::Ref<OwnedCrew>& member);
    void DispatchCrewFused(const ScriptRuntime::Ref<OwnedCrew>& member);
    void DispatchStandardPackCrewReceived(int32_t count);
    void DispatchClaimedDailyReward();
    void DispatchGameEventResolved(const ScriptRuntime::Ref<GameEvent>& event);
    void DispatchBossFightAdded(const ScriptRuntime::Ref<BossFight>& fight);
    static void DispatchEvent(const ScriptRuntime::Delegate<void()>& action);

    // Raises BoostBoundryCrossed now when asked, then arms the in-game timer of the next boost
    // boundary (its boundary + 1 s), whose callback raises it and arms the following one.
    void SetupBoostBoundryTrigger(bool raiseNow);

    // [SECTION] The new-ship prompt: once per load that added ships, asks to switch to the newest.
    void PerformChainStateCheckForPopops();
    void AskToChangeShips();
    void SwapToLatestShip();

    // [SECTION] Fetch-on-demand and waits (CharacterFetch.cpp).
    using MissionCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)>;
    using MissionsCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Mission>>>)>;
    // onUndelivered, when given, hears none once the mission cannot be had (the callback then
    // never runs).
    void FindOrFetchMission(int32_t id, MissionCallback callback, MissionCallback onUndelivered = {});
    void FindOrFetchMissionLockUI(int32_t id, MissionCallback callback, MissionCallback onUndelivered = {});
    void FindOrFetchMission(const String& symbol, MissionCallback callback, MissionCallback onUndelivered = {});
    void FindOrFetchMissionLockUI(const String& symbol, MissionCallback callback);
    void FindOrFetchMissions(std::vector<int32_t> ids, MissionsCallback callback);
    void FindOrFetchCadet(int32_t missionId, MissionCallback callback);
    void FindOrFetchZelbo(ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ZelboWheel>)> callback);
    // Coroutines polling once a second until the record holds what they wait for.
    ScriptRuntime::IEnumeratorRef WaitForMission(String symbol, MissionCallback callback);
    ScriptRuntime::IEnumeratorRef WaitForQuest(String symbol, bool requireStarted, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Quest>)> callback);
    // True when the captain has a name; else shows the name prompt and returns false.
    bool EnsureCharacterName(const ScriptRuntime::Ref<UIPanel>& caller);
    // Queues the faction toast after the response, except during the first load.
    void RegisterFaction(const ScriptRuntime::Ref<Faction>& faction);
    static void SendFactionToast(const ScriptRuntime::Ref<Faction>& faction);

    // The local notifications (cancel the family, decide, schedule).
    void UpdateNotifications();
    void UpdateLevelNotifications();
    void UpdateEnergyNotifications();
    void UpdateEnergyBoostNotifications();
    void UpdateScanCooldownNotifications();
    static void UpdateVoyageDyingNotification();
    static void UpdateVoyageDilemmaNotification();
    static void UpdateVoyageRecalledNotification();

    // The achievements of every level from 1 to level, in order.
    void UnlockLevelAchievements();
    // Announces the first division the newest ship alone makes usable.
    void CheckForDivisionUnlock();
    // Arms the in-game timer 1 s after the next event boundary; its callback raises EventsChanged
    // and arms the following one.
    void SetupEventBoundryTrigger();
};

// Energy: regenerates one unit per secondsPerUnit from regenerationBasis (local clock; the minimum
// date and time: nothing regenerates, the energy is full) up to regenerationCap; overflow is held
// above the cap. A record with a basis and a secondsPerUnit of 0 or less counts as full (one
// warning per load).
class Character::ReplayEnergy final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ReplayEnergy, ScriptingObject)
public:
    ScriptRuntime::DateTime regenerationBasis; // local
    int32_t regenerationCap;
    int32_t secondsPerUnit;
    int32_t overflow;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<BoostWindow>>> boostWindows;
    ScriptRuntime::DateTime lastBoostClaim; // UTC; the minimum: never
    ScriptRuntime::Ref<Reward> boostReward;
    ScriptRuntime::WeakRef<Character> owner;

    // True when anything that changes the balance or the boost state was present.
    bool Serialize(IStreamSerializer& stream);

    int32_t get_SecondsFromBasis() const;
    int32_t get_Balance() const;
    bool get_Regenerating() const { return get_Balance() < regenerationCap; }
    int32_t get_SecondsToNextRegeneration() const;
    int32_t get_SecondsToRegenerationCompletion() const;
    String BuildTimerText() const;
    // The current or next window; the outputs keep their values when nothing is found.
    void NextBoostWindow(ScriptRuntime::Ref<BoostWindow>& window, bool& inWindow, int32_t& secondsUntilStart) const;
    int32_t NextBoostBoundary() const;
    static bool InBoostWindow();

    // A basis is set and the rate cannot divide it.
    bool HasUnusableRate() const;
};

// One daily boost window: times[0] its start, times[1] its end, in seconds after UTC midnight.
class Character::BoostWindow final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(BoostWindow, ScriptingObject)
public:
    // The key of the in-game notification at the next boost boundary.
    static constexpr const char* kNotificationKey = Protocol::CaptainNotification::kBoostBoundary;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> times;
    ScriptRuntime::Ref<Reward> reward;

    void Serialize(IStreamSerializer& stream) override;
    // Today's UTC midnight plus entry i, in UTC; and the same in local time.
    ScriptRuntime::DateTime WindowTime(int32_t i) const;
    ScriptRuntime::DateTime LocalWindowTime(int32_t i) const;
    ScriptRuntime::DateTime get_LocalStartTime() const { return LocalWindowTime(0); }
    ScriptRuntime::DateTime get_LocalEndTime() const { return LocalWindowTime(1); }
    // Entry i, 0 when the window has no such entry.
    int32_t Time(int32_t i) const;
};

// A ticket currency: count held, raised to refillAmount at refillTime.
class Character::Tickets final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Tickets, ScriptingObject)
public:
    int32_t count;
    int32_t refillAmount;
    Timestamp spentAt; // kept, not read here
    Timestamp refillTime;
    KORVO_RECORD_EVENT(Changed)

    int32_t get_Balance() const;
    String BuildTimerText() const;
    void Serialize(IStreamSerializer& stream) override;
};

// One stasis-vault entry: a crew archetype (under the id key) and how many of it.
class Character::StoredImmortal final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(StoredImmortal, ScriptingObject)
public:
    int32_t archetypeId;
    int32_t quantity;

    void Serialize(IStreamSerializer& stream) override;
};

void RegisterCharacterClasses(ScriptRuntime::ImageBuilder& image);
}
