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
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>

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
class ShuttleAdventure;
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
    bool seenOfferPopup; // kept, not read here

    // Client-side state, never loaded.
    bool initialLoad;      // a load runs on a record whose id was 0
    bool loadedOnce;       // the first loading pass has ended
    int32_t previousLevel; // at the start of the running load; -1 after construction
    int32_t previousShipCount;
    ListOf<OwnedCrew> crewSnapshot;
    bool levelUpPending;
    bool newShipPending;
    bool stimpackNotice; // the login queue shows the stimpack notice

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

    // Queries of the lists; a null or empty list holds nothing.
    ScriptRuntime::Ref<Starbase> get_Starbase() const;
    ScriptRuntime::Ref<Gauntlet> ActiveGauntlet() const;
    bool HasCrewInBuyBack() const;
    int32_t CrewCountWithOverFlow() const;
    void ClearStarbase();
    // The current timed event (the first, events being sorted by status), or none.
    ScriptRuntime::Ref<GameEvent> GetCurrentEvent() const;
    // The freestanding quest of that id, or none.
    ScriptRuntime::Ref<Quest> FindQuestById(int32_t questId) const;
    // The tickets of currency 4, 5 or 6; none for any other.
    ScriptRuntime::Ref<Tickets> GetTickets(Currency currency) const;
    // The highest level among the player's crew of the avatar's symbol (0 without any).
    static int32_t FindHighestCrewLevelForSymbol(const ScriptRuntime::Ref<CrewAvatar>& avatar);
    void DispatchBossFightAdded(const ScriptRuntime::Ref<BossFight>& fight);
    static void DispatchEvent(const ScriptRuntime::Delegate<void()>& action);

    // Raises BoostBoundryCrossed now when asked, then arms the in-game timer of the next boost
    // boundary (its boundary + 1 s), whose callback raises it and arms the following one.
    void SetupBoostBoundryTrigger(bool raiseNow);

    // The local notifications (cancel the family, decide, schedule).
    void UpdateNotifications();
    void UpdateLevelNotifications();
    void UpdateEnergyNotifications();
    void UpdateEnergyBoostNotifications();
    void UpdateScanCooldownNotifications();
    static void UpdateVoyageDyingNotification();
    static void UpdateVoyageDilemmaNotification();
    static void UpdateVoyageRecalledNotification();

    // The level achievements, the division check and the event-boundary timer (recorded until
    // they land).
    void UnlockLevelAchievements();
    void CheckForDivisionUnlock();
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
