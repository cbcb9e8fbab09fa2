#include "game/core/player/Character.h"
#include "game/core/player/CharacterPublic.h"
#include "game/core/player/CompletionPoller.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <vector>

namespace Game
{
namespace CharacterKey = Protocol::CharacterMember;
using ScriptRuntime::Ref;

namespace
{
template <class T>
Character::ListOf<T> NewCharacterList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}

template <class T>
int32_t CountOf(const Character::ListOf<T>& list)
{
    return list ? list->Count() : 0;
}

template <class T>
bool Contains(const Character::ListOf<T>& list, const T* item)
{
    for (int32_t i = 0; i < CountOf(list); ++i)
        if ((*list)[i].Get() == item)
            return true;
    return false;
}

// Raises the event of the record after the whole response has been applied.
void RaiseAfterResponse(Character& character, ScriptRuntime::Delegate<void()> Character::*event)
{
    const ScriptRuntime::WeakRef<Character> self(&character);
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([self, event](Ref<NetMsgResponse>) {
        if (const Ref<Character> alive = self.Lock())
            RaiseEvent((*alive).*event);
    }));
}

// Highest status first; equal statuses keep their order.
void SortByStatus(const Character::ListOf<GameEvent>& events)
{
    if (CountOf(events) < 2)
        return;
    std::vector<Ref<GameEvent>> sorted;
    for (int32_t i = 0; i < events->Count(); ++i)
        sorted.push_back((*events)[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<GameEvent>& a, const Ref<GameEvent>& b) {
        return (b ? b->status : 0) < (a ? a->status : 0);
    });
    for (int32_t i = 0; i < events->Count(); ++i)
        (*events)[i] = sorted[size_t(i)];
}
}

void Character::Init()
{
    level = 1;
    location = ScriptRuntime::New<Location>();
    destination = ScriptRuntime::New<Location>();
    items = NewCharacterList<Item>();
    crew = NewCharacterList<OwnedCrew>();
    borrowedCrew = NewCharacterList<Crew>();
    crewShares = NewCharacterList<CrewShare>();
    storedImmortals = NewCharacterList<StoredImmortal>();
    openPacks = NewCharacterList<OpenPack>();
    ships = NewCharacterList<Ship>();
    missions = NewCharacterList<Mission>();
    freestandingQuests = NewCharacterList<Quest>();
    shuttleAdventures = NewCharacterList<ShuttleAdventure>();
    disputes = NewCharacterList<Dispute>();
    dailyActivities = NewCharacterList<DailyActivity>();
    disputeHistories = NewCharacterList<History>();
    tutorialProgress = NewCharacterList<TutorialProgress>();
    fleetActivities = NewCharacterList<FleetActivity>();
    voyages = NewCharacterList<Voyage>();
    crewSnapshot = NewCharacterList<OwnedCrew>();
    roster = ScriptRuntime::New<Roster>();
    replayEnergy = ScriptRuntime::New<ReplayEnergy>();
    replayEnergy->owner = this;
    previousLevel = -1;
    previousShipCount = -1;
    missionFetcher = MissionFetcher::New(Ref<Character>(this));
}

void Character::Serialize(IStreamSerializer& stream)
{
    const bool loading = stream.isLoading();
    // A key's reactions (events, notifications, achievements) follow a load or a delete, never a
    // save: writing the record back changes nothing.
    const bool saving = stream.isSaving();
    const auto present = [saving](bool visited) { return visited && !saving; };
    if (loading)
    {
        initialLoad = id == 0;
        if (initialLoad)
            CrewNotificationManager::get_instance()->set_PerformingInitialHydration(true);
        previousLevel = level;
        previousShipCount = CountOf(ships);
    }

    RootObject::Serialize(stream); // 1
    stream.Serialize(CharacterKey::kItemLimit, itemLimit);
    stream.Serialize(CharacterKey::kCrewLimitIncrement, crewLimitIncrement);
    if (present(stream.Serialize(CharacterKey::kCrewLimit, crewLimit)))
        RaiseEvent(CrewLimitChanged);
    if (present(stream.Serialize(CharacterKey::kNextCrewLimitCost, nextCrewLimitCost)))
        RaiseEvent(NextCostCrewLimitIncreaseChanged);
    if (present(stream.Serialize(CharacterKey::kCrewLimitPurchasable, crewLimitPurchasable)))
        RaiseEvent(NextCostCrewLimitIncreaseChanged);
    if (present(stream.Serialize(CharacterKey::kShuttleBays, shuttleBays)))
        RaiseAfterResponse(*this, &Character::ShuttleBaysChanged);
    if (present(stream.Serialize(CharacterKey::kNextShuttleBayCost, nextShuttleBayCost)))
        RaiseEvent(NextCostShuttleBayChanged);
    if (present(stream.Serialize(CharacterKey::kShuttleBayPurchasable, shuttleBayPurchasable)))
        RaiseEvent(NextCostShuttleBayChanged);
    if (present(stream.SerializeList(CharacterKey::kGauntlets, gauntlets))) // 10
        RaiseEvent(GauntletDataChanged);
    stream.Serialize(CharacterKey::kNeedsName, needsName);
    if (present(stream.Serialize(CharacterKey::kDisplayName, displayName)))
        RaiseEvent(DisplayNameChanged);
    if (present(stream.Serialize(CharacterKey::kLevel, level)))
    {
        if (!initialLoad && previousLevel < level)
        {
            levelUpPending = true;
            RaiseEvent(LevelChanged);
            UpdateLevelNotifications();
        }
        UnlockLevelAchievements();
    }
    stream.Serialize(CharacterKey::kMaxLevel, maxLevel);
    stream.Serialize(CharacterKey::kXpLevelStart, xpLevelStart); // 15
    stream.Serialize(CharacterKey::kXpNextLevel, xpNextLevel);
    if (present(stream.Serialize(CharacterKey::kXp, xp)))
        RaiseEvent(XpChanged);
    if (present(stream.Serialize(CharacterKey::kLocation, location)))
        RaiseEvent(LocationChanged);
    if (present(stream.Serialize(CharacterKey::kDestination, destination)) && destination && !destination->place.IsEmpty())
        RaiseEvent(DestinationChanged);
    if (present(stream.SerializeList(CharacterKey::kShips, ships)) && !initialLoad && previousShipCount < CountOf(ships)) // 20
    {
        newShipPending = true;
        CheckForDivisionUnlock();
    }
    if (present(stream.Serialize(CharacterKey::kNavMap, navMap)))
        RaiseEvent(NavMapChanged);
    bool snapshotTaken = false; // 22
    if (loading && loadedOnce)
    {
        if (!crewSnapshot)
            crewSnapshot = NewCharacterList<OwnedCrew>();
        crewSnapshot->Clear();
        for (int32_t i = 0; i < CountOf(crew); ++i)
            crewSnapshot->Add((*crew)[i]);
        snapshotTaken = true;
    }
    if (present(stream.SerializeList(CharacterKey::kCrew, crew)))
    {
        if (snapshotTaken)
            for (int32_t i = 0; i < CountOf(crew); ++i)
                if (const Ref<OwnedCrew> member = (*crew)[i]; member && !Contains(crewSnapshot, member.Get()))
                    TutorialStateMachineManager::get_Instance()->FireEvent(
                        {{CharacterKey::kTutorialEventKey, CharacterKey::kTutorialCrewReceived},
                         {CharacterKey::kTutorialSymbolKey, member->symbol.IsNull() ? std::string() : member->symbol.ToUTF8()}});
        RaiseEvent(CrewChanged);
    }
    stream.SerializeList(CharacterKey::kBorrowedCrew, borrowedCrew);
    stream.SerializeList(CharacterKey::kCrewShares, crewShares); // 25
    stream.SerializeArray(CharacterKey::kCrewSellValues, crewSellValues);
    if (present(stream.SerializeList(CharacterKey::kItems, items)))
        RaiseEvent(ItemsChanged);
    if (present(stream.SerializeList(CharacterKey::kEvents, events)))
    {
        SortByStatus(events);
        RaiseEvent(EventsChanged);
        SetupEventBoundryTrigger();
    }
    stream.SerializeList(CharacterKey::kFactions, factions);
    if (present(stream.SerializeList(CharacterKey::kMissions, missions))) // 30
        RaiseEvent(MissionsChanged);
    if (present(stream.SerializePolymorphicList<Quest>(CharacterKey::kFreestandingQuests, freestandingQuests, &Quest::QuestFactory)))
        RaiseEvent(FreestandingQuestsChanged);
    if (present(stream.SerializeList(CharacterKey::kShuttleAdventures, shuttleAdventures)))
        RaiseAfterResponse(*this, &Character::ShuttlesChanged);
    if (present(stream.SerializeList(CharacterKey::kDisputes, disputes)))
        RaiseEvent(DisputesChanged);
    if (present(stream.Serialize(CharacterKey::kCurrentShipId, currentShipId)))
        RaiseEvent(CurrentShipChanged);
    stream.SerializeList(CharacterKey::kOpenPacks, openPacks); // 35
    if (replayEnergy && present(replayEnergy->Serialize(stream)))
    {
        RaiseEvent(EnergyDataUpdated);
        UpdateEnergyNotifications();
        UpdateEnergyBoostNotifications();
    }
    stream.Serialize(CharacterKey::kCadetTickets, cadetTickets);
    stream.Serialize(CharacterKey::kPvpTickets, pvpTickets);
    stream.Serialize(CharacterKey::kThirdTickets, thirdTickets);
    stream.SerializeList(CharacterKey::kStoredImmortals, storedImmortals); // 40
    const bool scan = JsonSerializableExtensions::SerializeTimestamp(stream, CharacterKey::kScanCooldown, scanCooldown);
    stream.Serialize(CharacterKey::kScansToday, scanSpeedupsToday);
    if (scan)
    {
        RaiseEvent(ScanDataUpdated);
        UpdateScanCooldownNotifications();
    }
    stream.Serialize(CharacterKey::kConflictProgress, conflictProgress);
    stream.Serialize(CharacterKey::kHiddenGameLevel, hiddenGameLevel);
    JsonSerializableExtensions::SerializeTimestamp(stream, CharacterKey::kDailyActivitiesRefresh, dailyActivitiesRefresh); // 45
    JsonSerializableExtensions::SerializeTimestamp(stream, CharacterKey::kNextStarbaseDonationReset, nextStarbaseDonationReset);
    if (present(stream.SerializeList(CharacterKey::kDailyActivities, dailyActivities)))
    {
        RaiseEvent(DailyActivitiesChanged);
        if (initialLoad || stream.Mode() == 1)
            RaiseEvent(DailyActivitiesRefreshed);
    }
    stream.SerializeList(CharacterKey::kStarbases, starbases);
    stream.SerializeList(CharacterKey::kStarbaseRooms, starbaseRooms);
    stream.SerializeList(CharacterKey::kVoyageDescriptions, voyageDescriptions); // 50
    stream.SerializeList(CharacterKey::kVoyages, voyages);
    stream.Serialize(CharacterKey::kVoyageSummaryFlavor, voyageSummaryFlavor);
    JsonSerializableExtensions::SerializeTimestamp(stream, CharacterKey::kFleetActivitiesRefresh, fleetActivitiesRefresh);
    if (present(stream.SerializeList(CharacterKey::kFleetActivities, fleetActivities)))
        RaiseEvent(FleetActivitiesChanged);
    if (present(stream.Serialize(CharacterKey::kCrewAvatar, crewAvatar))) // 55
        RaiseEvent(CrewAvatarChanged);
    if (present(stream.Serialize(CharacterKey::kDailyRewardsState, dailyRewardsState)))
        RaiseEvent(DailyRewardsStateChanged);
    stream.SerializeList(CharacterKey::kPvpDivisions, pvpDivisions);
    stream.Serialize(CharacterKey::kPvpRewardTimer, pvpRewardTimer);
    if (present(stream.SerializeList(CharacterKey::kDisputeHistories, disputeHistories)))
        RaiseEvent(DisputeHistoriesChanged);
    if (present(stream.Serialize(CharacterKey::kCadetSchedule, cadetSchedule))) // 60
        RaiseEvent(CadetScheduleChanged);
    stream.Serialize(CharacterKey::kZelboWheel, zelboWheel);
    if (present(stream.Serialize(CharacterKey::kStimPack, stimPack)))
        RaiseEvent(StimPackChanged);
    stream.Serialize(CharacterKey::kStimpackNotice, stimpackNotice);
    stream.SerializeList(CharacterKey::kBossFights, bossFights);
    stream.SerializeList(CharacterKey::kTutorialProgress, tutorialProgress); // 65
    stream.Serialize(CharacterKey::kLocationChannel, locationChannel);

    loadedOnce = loadedOnce || loading;
    if (loading)
        AfterLoad();
}

// [SECTION] Queries
Ref<Starbase> Character::get_Starbase() const
{
    if (CountOf(starbases) == 0)
        return nullptr;
    const Ref<Starbase> starbase = (*starbases)[0];
    if (starbase)
        starbase->set_Rooms(starbaseRooms);
    return starbase;
}

Ref<Gauntlet> Character::ActiveGauntlet() const { return CountOf(gauntlets) > 0 ? (*gauntlets)[0] : nullptr; }

bool Character::HasCrewInBuyBack() const
{
    for (int32_t i = 0; i < CountOf(crew); ++i)
        if ((*crew)[i] && (*crew)[i]->frozen)
            return true;
    return false;
}

int32_t Character::CrewCountWithOverFlow() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < CountOf(crew); ++i)
        if (!(*crew)[i] || !(*crew)[i]->frozen)
            ++count;
    return count;
}

void Character::ClearStarbase()
{
    if (starbases)
        starbases->Clear();
    if (starbaseRooms)
        starbaseRooms->Clear();
    starbases = nullptr;
    starbaseRooms = nullptr;
}

Ref<Character::Tickets> Character::GetTickets(Currency currency) const
{
    switch (currency)
    {
    case Currency::CadetTickets:
        return cadetTickets;
    case Currency::MatchTickets:
        return pvpTickets;
    case Currency::ExpeditionTickets:
        return thirdTickets;
    default:
        return nullptr;
    }
}

void Character::DispatchBossFightAdded(const Ref<BossFight>& fight) { RaiseEvent(BossFightAdded, fight, initialLoad); }

void Character::DispatchEvent(const ScriptRuntime::Delegate<void()>& action) { RaiseEvent(action); }

void Character::SetupBoostBoundryTrigger(bool raiseNow)
{
    if (raiseNow)
        RaiseEvent(BoostBoundryCrossed);
    const int32_t boundary = replayEnergy ? replayEnergy->NextBoostBoundary() : -1;
    if (boundary < 0)
        return;
    const ScriptRuntime::WeakRef<Character> self(this);
    Notification::ScheduleInGameNotification(ScriptRuntime::String(BoostWindow::kNotificationKey), ScriptRuntime::String(""),
                                             double(boundary) + 1.0, InGameNotificationCB::From([self](ScriptRuntime::String, ScriptRuntime::String) {
                                                 if (const Ref<Character> alive = self.Lock())
                                                 {
                                                     RaiseEvent(alive->BoostBoundryCrossed);
                                                     alive->SetupBoostBoundryTrigger(false);
                                                 }
                                             }));
}

void RegisterCharacterClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterCharacterPublicClasses(image);
    RegisterCompletionPollerClasses(image);
    image.Class<Character::BoostWindow>("", "Character/BoostWindow").Field("times", &Character::BoostWindow::times);
    image.Class<Character::ReplayEnergy>("", "Character/ReplayEnergy")
        .Field("regenerationCap", &Character::ReplayEnergy::regenerationCap)
        .Field("secondsPerUnit", &Character::ReplayEnergy::secondsPerUnit)
        .Field("overflow", &Character::ReplayEnergy::overflow);
    image.Class<Character::Tickets>("", "Character/Tickets")
        .Field("count", &Character::Tickets::count)
        .Field("refillAmount", &Character::Tickets::refillAmount);
    image.Class<Character::StoredImmortal>("", "Character/StoredImmortal")
        .Field("archetypeId", &Character::StoredImmortal::archetypeId)
        .Field("quantity", &Character::StoredImmortal::quantity);
    image.Class<Character>("", "Character")
        .Constructor<&Character::Init>()
        .Field("displayName", &Character::displayName)
        .Field("level", &Character::level)
        .Field("xp", &Character::xp)
        .Field("crewAvatar", &Character::crewAvatar)
        .Field("location", &Character::location)
        .Field("destination", &Character::destination)
        .Field("crew", &Character::crew)
        .Field("items", &Character::items)
        .Field("ships", &Character::ships)
        .Field("replayEnergy", &Character::replayEnergy);
}
}
