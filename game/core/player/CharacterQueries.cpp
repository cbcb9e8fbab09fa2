// The captain's read-only queries and the event dispatch helpers. Every query is a linear walk of
// the record's lists in list order; null lists and null entries hold nothing.
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/util/SafeEvent.h"

#include <algorithm>
#include <set>
#include <limits>

namespace Game
{
using ScriptRuntime::Ref;
using String = ScriptRuntime::String;

namespace
{
// The first non-null entry that matches, or none.
template <class T, class F>
Ref<T> First(const Character::ListOf<T>& list, F&& match)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (const Ref<T>& entry = (*list)[i]; entry && match(*entry))
            return entry;
    return nullptr;
}

template <class T, class F>
void Each(const Character::ListOf<T>& list, F&& visit)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (const Ref<T>& entry = (*list)[i])
            visit(entry);
}

template <class T, class F>
Character::NewList<T> Where(const Character::ListOf<T>& list, F&& keep)
{
    Character::NewList<T> result = ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
    Each(list, [&](const Ref<T>& entry) {
        if (keep(*entry))
            result->Add(entry);
    });
    return result;
}

template <class T>
Character::NewList<T> EmptyList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}

bool Same(const String& a, const String& b) { return !a.IsNull() && !b.IsNull() && a == b; }

// Every shuttle of every adventure, adventure by adventure.
template <class F>
void EachShuttle(const Character::ListOf<ShuttleAdventure>& adventures, F&& visit)
{
    Each(adventures, [&](const Ref<ShuttleAdventure>& adventure) { Each(adventure->shuttles, visit); });
}

// The current quests of the missions the filter keeps, in mission order.
template <class F>
Ref<Quest> FirstMissionQuest(const Character::ListOf<Mission>& missions, F&& match, bool activeOnly)
{
    for (int32_t i = 0; missions && i < missions->Count(); ++i)
        if (const Ref<Mission> mission = (*missions)[i]; mission && (!activeOnly || mission->IsActive()))
            if (const Ref<Quest> quest = mission->currentQuest; quest && match(*quest))
                return quest;
    return nullptr;
}
}

// [SECTION] Crew
Ref<OwnedCrew> Character::FindCrew(int32_t crewId) const
{
    if (crewId == 0)
        return nullptr;
    return First(crew, [crewId](const OwnedCrew& member) { return member.id == crewId; });
}

Ref<Crew> Character::FindBorrowedCrew(int32_t crewId) const
{
    return First(borrowedCrew, [crewId](const Crew& member) { return member.id == crewId; });
}

bool Character::IsCrewShared(const Ref<OwnedCrew>& member) const
{
    return member && bool(First(crewShares, [&](const CrewShare& share) { return share.id == member->id; }));
}

Ref<OwnedCrew> Character::FindFirstCrewWithSymbol(const String& symbol) const
{
    return First(crew, [&](const OwnedCrew& member) { return Same(member.symbol, symbol); });
}

Character::CrewSymbolScope::CrewSymbolScope(const Ref<Character>& character) : m_Character(character)
{
    if (!m_Character)
        return;
    if (const ListOf<OwnedCrew>& list = m_Character->crew)
    {
        m_Index.list = list.Get();
        m_Index.count = list->Count();
        m_Index.version = list->_version;
        for (int32_t i = 0; i < list->Count(); ++i)
            if (const Ref<OwnedCrew>& member = (*list)[i]; member && !member->symbol.IsNull())
                m_Index.bySymbol[std::u16string(member->symbol.Units())].emplace_back(i, member);
    }
    m_Previous = m_Character->crewSymbolIndex;
    m_Character->crewSymbolIndex = &m_Index;
}

Character::CrewSymbolScope::~CrewSymbolScope()
{
    if (m_Character)
        m_Character->crewSymbolIndex = m_Previous;
}

void Character::FindAllCrewWithSymbol(const String& symbol, std::vector<Ref<OwnedCrew>>& result, const CrewFilter& filter) const
{
    const auto keep = [&](const Ref<OwnedCrew>& member) { return Same(member->symbol, symbol) && !member->frozen && (!filter || filter(member)); };
    if (const CrewSymbolScope::Index* index = crewSymbolIndex;
        index && crew && index->list == crew.Get() && index->count == crew->Count() && index->version == crew->_version)
    {
        if (symbol.IsNull())
            return;
        const auto found = index->bySymbol.find(std::u16string(symbol.Units()));
        if (found == index->bySymbol.end())
            return;
        const auto& entries = found->second;
        if (std::all_of(entries.begin(), entries.end(), [&](const auto& entry) { return (*crew)[entry.first] == entry.second; }))
        {
            for (const auto& entry : entries)
                if (keep(entry.second))
                    result.push_back(entry.second);
            return;
        }
    }
    Each(crew, [&](const Ref<OwnedCrew>& member) {
        if (Same(member->symbol, symbol) && !member->frozen && (!filter || filter(member)))
            result.push_back(member);
    });
}

std::optional<Character::CrewOnShuttle> Character::FindCrewOnShuttle(int32_t shuttleId) const
{
    if (shuttleId == 0)
        return std::nullopt;
    CrewOnShuttle found;
    Each(crew, [&](const Ref<OwnedCrew>& member) {
        if (member->get_ActiveStatus() == CrewActiveStatus::OnShuttle && member->activeLocation.id == shuttleId)
            found.own.push_back(member);
    });
    Each(borrowedCrew, [&](const Ref<Crew>& member) {
        if (member->get_ActiveStatus() == CrewActiveStatus::OnShuttle && member->activeLocation.id == shuttleId)
            found.borrowed.push_back(member);
    });
    return found;
}

Ref<OwnedCrew> Character::FindCrewWithHighestSkill(Skill skill) const
{
    Ref<OwnedCrew> best;
    float bestValue = -1.0f;
    Each(crew, [&](const Ref<OwnedCrew>& member) {
        const float value = member->GetSkillValue(skill, true);
        if (value > bestValue)
        {
            best = member;
            bestValue = value;
        }
    });
    return best;
}

bool Character::HasCrewCapableOf(Skill skill, int32_t value) const
{
    const Ref<OwnedCrew> best = FindCrewWithHighestSkill(skill);
    const Ref<SkillValue> skillValue = best ? best->GetSkill(skill) : nullptr;
    return skillValue && int64_t(skillValue->core) + skillValue->max >= value;
}

int32_t Character::FindHighestCrewLevelForSymbol(const Ref<CrewAvatar>& archetype) const
{
    if (!archetype)
        return 0;
    int32_t highest = 0;
    if (First(storedImmortals, [&](const StoredImmortal& stored) { return stored.archetypeId == archetype->id && stored.quantity > 0; }))
        highest = 100;
    Each(crew, [&](const Ref<OwnedCrew>& member) {
        if (Same(member->symbol, archetype->symbol) && member->level > highest)
            highest = member->level;
    });
    return highest;
}

int32_t Character::FindStoredImmortalQuantityForSymbol(const String& symbol) const
{
    const Ref<Account> account = Account::get_Instance();
    std::optional<int32_t> archetypeId;
    if (account)
        Each(account->crewAvatars, [&](const Ref<CrewAvatar>& avatar) {
            if (Same(avatar->symbol, symbol))
                archetypeId = avatar->id; // the last one with the symbol
        });
    if (!archetypeId)
        return 0;
    const Ref<StoredImmortal> stored = First(storedImmortals, [&](const StoredImmortal& entry) { return entry.archetypeId == *archetypeId; });
    return stored ? stored->quantity : 0;
}

std::vector<Character::CrewLevelPair> Character::FindCrewWhichCanEquip(const Ref<Item>& item) const
{
    std::vector<CrewLevelPair> result;
    Each(crew, [&](const Ref<OwnedCrew>& member) {
        if (const int32_t needed = item ? member->CanEquipLevel(item->archetypeId) : -1; needed >= 0)
            result.push_back({member, needed});
    });
    return result;
}

std::vector<Ref<Item>> Character::EquipmentNotUsefulToCrew(const std::vector<Ref<Item>>& given) const
{
    std::vector<Ref<Item>> set;
    for (const Ref<Item>& item : given)
        if (std::find(set.begin(), set.end(), item) == set.end())
            set.push_back(item);
    std::set<int32_t> unused;
    for (const Ref<Item>& item : set)
        if (item)
            unused.insert(item->archetypeId);
    for (int32_t i = 0; crew && i < crew->Count() && !unused.empty(); ++i)
        if (const Ref<OwnedCrew> member = (*crew)[i])
            member->RemoveUsefulEquipment(unused);
    std::erase_if(set, [&](const Ref<Item>& item) { return !item || !unused.count(item->archetypeId); });
    return set;
}

void Character::ClearAllTiredCrew()
{
    Each(crew, [](const Ref<OwnedCrew>& member) { member->set_Tired(false); });
}

std::optional<std::vector<Ref<Crew>>> Character::FillInCrewBorrows(const Ref<ScriptRuntime::Array<Ref<Crew>>>& candidates) const
{
    if (!candidates)
        return std::nullopt;
    const size_t wanted = candidates->GetLength();
    std::vector<Ref<Crew>> result;
    const size_t borrowed = borrowedCrew ? size_t(borrowedCrew->Count()) : 0;
    for (size_t i = 0; i < std::min(borrowed, wanted); ++i)
        result.push_back((*borrowedCrew)[int32_t(i)]);
    for (size_t i = 0; i < wanted && result.size() < wanted; ++i)
    {
        const Ref<Crew> candidate = (*candidates)[i];
        if (!candidate || !FindBorrowedCrew(candidate->id))
            result.push_back(candidate);
    }
    return result;
}

// [SECTION] Items, packs and ships
Ref<Item> Character::FindItem(int32_t itemId) const
{
    if (itemId == 0)
        return nullptr;
    return First(items, [itemId](const Item& item) { return item.id == itemId; });
}

Ref<Item> Character::FindItemByArchetypeId(int32_t archetypeId) const
{
    if (archetypeId == 0)
        return nullptr;
    return First(items, [archetypeId](const Item& item) { return item.get_ArchetypeId() == archetypeId; });
}

Character::ItemCountScope::ItemCountScope(const Ref<Character>& character) : m_Character(character)
{
    if (!m_Character)
        return;
    Each(m_Character->items, [&](const Ref<Item>& item) { m_Counts[item->get_ArchetypeId()] += item->get_Quantity(); });
    m_Previous = m_Character->itemCountIndex;
    m_Character->itemCountIndex = &m_Counts;
}

Character::ItemCountScope::~ItemCountScope()
{
    if (m_Character)
        m_Character->itemCountIndex = m_Previous;
}

int32_t Character::GetItemCount(int32_t archetypeId) const
{
    int64_t count = 0;
    if (itemCountIndex)
    {
        const auto found = itemCountIndex->find(archetypeId);
        count = found == itemCountIndex->end() ? 0 : found->second;
    }
    else
        Each(items, [&](const Ref<Item>& item) {
            if (item->get_ArchetypeId() == archetypeId)
                count += item->get_Quantity();
        });
    return int32_t(std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

Ref<Item> Character::FindSmallestStack(int32_t archetypeId) const
{
    Ref<Item> smallest;
    int32_t least = std::numeric_limits<int32_t>::max();
    Each(items, [&](const Ref<Item>& item) {
        if (item->get_ArchetypeId() == archetypeId && item->get_Quantity() < least)
        {
            smallest = item;
            least = item->get_Quantity();
        }
    });
    return smallest;
}

bool Character::HasItemOfType(ItemType type) const
{
    return bool(First(items, [type](const Item& item) { return item.get_Type() == type; }));
}

Character::NewList<Item> Character::GetAllItemsOfType(ItemType type) const
{
    return Where(items, [type](const Item& item) { return item.get_Type() == type; });
}

Ref<Item> Character::GetItem(ItemType type, int32_t rarity) const
{
    return First(items, [&](const Item& item) { return item.get_Type() == type && item.rarity == rarity; });
}

std::vector<int32_t> Character::GetAllShuttleTokenArchetypeIds() const
{
    std::vector<int32_t> ids;
    Each(items, [&](const Ref<Item>& item) {
        if (item->get_Type() == ItemType::ShuttleToken && std::find(ids.begin(), ids.end(), item->get_ArchetypeId()) == ids.end())
            ids.push_back(item->get_ArchetypeId());
    });
    return ids;
}

int32_t Character::GetIdForSymbol(const String& symbol) const
{
    if (const Ref<OwnedCrew> member = FindFirstCrewWithSymbol(symbol))
        return member->id;
    if (const Ref<Item> item = First(items, [&](const Item& entry) { return Same(entry.symbol, symbol); }))
        return item->id;
    const Ref<Mission> mission = GetMissionBySymbol(symbol);
    return mission ? mission->id : 0;
}

Ref<OpenPack> Character::FindOpenPack(int32_t packId) const
{
    if (packId == 0)
        return nullptr;
    return First(openPacks, [packId](const OpenPack& pack) { return pack.id == packId; });
}

Ref<Ship> Character::FindShip(int32_t shipId) const
{
    if (shipId == 0)
        return nullptr;
    return First(ships, [shipId](const Ship& ship) { return ship.id == shipId; });
}

Ref<Ship> Character::FindShipByArchetypeId(int32_t archetypeId) const
{
    if (archetypeId == 0)
        return nullptr;
    return First(ships, [archetypeId](const Ship& ship) { return ship.archetypeId == archetypeId; });
}

Ref<Ship> Character::get_CurrentShip() const
{
    return First(ships, [this](const Ship& ship) { return ship.id == currentShipId; });
}

Ref<Ship> Character::GetNewestShip() const
{
    Ref<Ship> newest;
    Each(ships, [&](const Ref<Ship>& ship) {
        if (!newest || ship->id > newest->id)
            newest = ship;
    });
    return newest;
}

// [SECTION] Missions and quests
Ref<Mission> Character::GetMissionById(int32_t missionId) const
{
    if (missionId == 0)
        return nullptr;
    return First(missions, [missionId](const Mission& mission) { return mission.id == missionId; });
}

Ref<Mission> Character::GetMissionBySymbol(const String& symbol) const
{
    if (symbol.IsNull())
        return nullptr;
    return First(missions, [&](const Mission& mission) { return Same(mission.symbol, symbol); });
}

Character::NewList<Mission> Character::GetActiveMissions() const
{
    return Where(missions, [](const Mission& mission) { return mission.IsActive(); });
}

Ref<Quest> Character::GetQuestForId(int32_t questId) const
{
    const auto match = [questId](const Quest& quest) { return quest.id == questId; };
    if (const Ref<Quest> quest = First(freestandingQuests, match))
        return quest;
    return FirstMissionQuest(missions, match, true);
}

Ref<Quest> Character::FindQuestById(int32_t questId) const
{
    const auto match = [questId](const Quest& quest) { return quest.id == questId; };
    if (const Ref<Quest> quest = FirstMissionQuest(missions, match, false))
        return quest;
    return First(freestandingQuests, match);
}

Ref<Quest> Character::FindQuestBySymbol(const String& symbol) const
{
    const auto match = [&](const Quest& quest) { return Same(quest.symbol, symbol); };
    if (const Ref<Quest> quest = FirstMissionQuest(missions, match, false))
        return quest;
    return First(freestandingQuests, match);
}

int32_t Character::GetTotalActiveQuestCount() const
{
    int32_t count = 0;
    Each(freestandingQuests, [&](const Ref<Quest>& quest) { count += quest->status != Quest::kCompleted; });
    Each(missions, [&](const Ref<Mission>& mission) {
        count += mission->IsActive() && mission->currentQuest && mission->currentQuest->status != Quest::kCompleted;
    });
    return count;
}

Character::NewList<Quest> Character::GetQuestsForPOI(const String& place, bool skipCompleted) const
{
    NewList<Quest> result = Where(freestandingQuests, [&](const Quest& quest) {
        return Same(quest.place, place) && quest.status != Quest::kCompleted;
    });
    Each(missions, [&](const Ref<Mission>& mission) {
        if (!mission->IsActive() || !mission->ShowQuests())
            return;
        const Ref<Quest> quest = mission->currentQuest;
        if (quest && Same(quest->place, place) && !(skipCompleted && quest->status == Quest::kCompleted))
            result->Add(quest);
    });
    return result;
}

int32_t Character::CountRedeemableQuestsForPOI(const String& place) const
{
    int32_t count = 0;
    Each(missions, [&](const Ref<Mission>& mission) {
        count += mission->IsActive() && mission->currentQuest && mission->currentQuest->CanRedeemAt(place);
    });
    return count;
}

// [SECTION] Disputes and factions
Ref<Dispute> Character::FindDisputeById(int32_t disputeId) const
{
    return First(disputes, [disputeId](const Dispute& dispute) { return dispute.id == disputeId; });
}

Ref<Dispute> Character::FindDisputeBySymbol(const String& symbol) const
{
    return First(disputes, [&](const Dispute& dispute) { return Same(dispute.symbol, symbol); });
}

Ref<Dispute> Character::FindDisputeByDescId(int32_t descId) const
{
    return First(disputes, [descId](const Dispute& dispute) { return dispute.descId == descId; });
}

Ref<Dispute> Character::FindDisputeByEpisode(int32_t episode) const
{
    return First(disputes, [episode](const Dispute& dispute) { return dispute.episode == episode; });
}

Ref<History> Character::FindDisputeHistoryByEpisode(int32_t episode) const
{
    return First(disputeHistories, [episode](const History& history) { return history.episode == episode; });
}

Character::NewList<Dispute> Character::GetKnownDisputes() const
{
    return Where(disputes, [](const Dispute& dispute) { return bool(dispute.systems); });
}

Character::NewList<Faction> Character::FactionsInCurrentDisputes() const
{
    NewList<Faction> result = EmptyList<Faction>();
    Each(disputes, [&](const Ref<Dispute>& dispute) {
        // The factions of the dispute's entries this character holds, in the entries' order.
        for (int32_t i = 0; dispute->factions && i < dispute->factions->Count(); ++i)
            if (const Ref<FactionData>& entry = (*dispute->factions)[i])
                if (const Ref<Faction> faction = FindFactionById(entry->id))
                    result->Add(faction);
    });
    return result;
}

Character::NewList<Dispute> Character::CurrentDisputesForFaction(int32_t factionId) const
{
    return Where(disputes, [factionId](const Dispute& dispute) { return bool(dispute.GetFactionData(factionId)); });
}

Ref<Faction> Character::FindFactionById(int32_t factionId) const
{
    return First(factions, [factionId](const Faction& faction) { return faction.id == factionId; });
}

Ref<Faction> Character::FindFactionForToken(int32_t archetypeId) const
{
    return First(factions, [archetypeId](const Faction& faction) { return faction.shuttleTokenArchetypeId == archetypeId; });
}

Ref<Faction> Character::GetFactionForCurrentLocation() const
{
    if (!location)
        return nullptr;
    return First(factions, [this](const Faction& faction) { return Same(faction.homeSystem, location->system); });
}

int32_t Character::GetFactionReputation(int32_t factionId) const
{
    const Ref<Faction> faction = FindFactionById(factionId);
    return faction ? faction->reputation : 0;
}

// [SECTION] Shuttles
Ref<ShuttleAdventure> Character::FindShuttleAdventureForToken(int32_t archetypeId) const
{
    return First(shuttleAdventures, [archetypeId](const ShuttleAdventure& adventure) { return adventure.tokenArchetypeId == archetypeId; });
}

Ref<Shuttle> Character::FindShuttleAdventureOccupyingCrew(const Ref<OwnedCrew>& member) const
{
    if (!member)
        return nullptr;
    Ref<Shuttle> found;
    EachShuttle(shuttleAdventures, [&](const Ref<Shuttle>& shuttle) {
        if (!found && shuttle->id == member->activeLocation.id)
            found = shuttle;
    });
    return found;
}

Ref<Shuttle> Character::ShuttleReturningSoonest() const
{
    Ref<Shuttle> soonest;
    EachShuttle(shuttleAdventures, [&](const Ref<Shuttle>& shuttle) {
        if (shuttle->state == 1 && (!soonest || shuttle->returnsAt < soonest->returnsAt))
            soonest = shuttle;
    });
    return soonest;
}

int32_t Character::NumShuttlesInProgress() const
{
    int32_t count = 0;
    EachShuttle(shuttleAdventures, [&](const Ref<Shuttle>& shuttle) { count += shuttle->state == 1; });
    return count;
}

Character::NewList<Shuttle> Character::AllShuttles() const
{
    NewList<Shuttle> result = EmptyList<Shuttle>();
    EachShuttle(shuttleAdventures, [&](const Ref<Shuttle>& shuttle) {
        if (shuttle->state != 3)
            result->Add(shuttle);
    });
    return result;
}

int32_t Character::GetCompletedShuttleAdventuresCount() const
{
    int32_t count = 0;
    Each(shuttleAdventures, [&](const Ref<ShuttleAdventure>& adventure) {
        if (!adventure->shuttles || adventure->shuttles->Count() == 0)
            return;
        const Ref<Shuttle> first = (*adventure->shuttles)[0];
        count += first && (first->state == 2 || (first->state == 0 && first->returnsAt.get_SecondsFromNow() > 0.0f));
    });
    return count;
}

// [SECTION] Events, voyages, tutorial and the rest
Ref<GameEvent> Character::GetCurrentEvent() const { return events && events->Count() > 0 ? (*events)[0] : nullptr; }

Ref<GameEvent> Character::FindGameEvent(int32_t eventId) const
{
    return First(events, [eventId](const GameEvent& event) { return event.id == eventId; });
}

Ref<GameEvent> Character::FindEvent(int32_t eventId) const { return FindGameEvent(eventId); }

float Character::NextGameEventBoundry() const
{
    float result = -1.0f;
    Each(events, [&](const Ref<GameEvent>& event) {
        float candidate;
        if (event->start.get_IsIncomplete())
            candidate = event->start.get_SecondsFromNow();
        else if (event->get_NextEnd().get_IsIncomplete())
            candidate = event->get_NextEnd().get_SecondsFromNow();
        else
            return;
        if (result == -1.0f || result > candidate)
            result = candidate;
    });
    return result;
}

Ref<VoyageDescription> Character::GetVoyageDescription(const String& symbol) const
{
    return First(voyageDescriptions, [&](const VoyageDescription& description) { return Same(description.symbol, symbol); });
}

Ref<Voyage> Character::GetActiveVoyage() const { return voyages && voyages->Count() > 0 ? (*voyages)[voyages->Count() - 1] : nullptr; }

String Character::GetTutorialState(const String& tutorial) const
{
    const Ref<TutorialProgress> progress = First(tutorialProgress, [&](const TutorialProgress& entry) { return Same(entry.get_Tutorial(), tutorial); });
    return progress ? progress->get_State() : String();
}

Ref<Division> Character::FindPvpDivision(int32_t divisionId) const
{
    return First(pvpDivisions, [divisionId](const Division& division) { return division.id == divisionId; });
}

bool Character::HasActiveCadetChallenge() const
{
    return cadetSchedule && cadetSchedule->currentMissionId > 0 && cadetSchedule->currentEnd.get_IsIncomplete();
}

int32_t Character::DiscountForEnergyCost(int32_t cost) const { return stimPack ? stimPack->DiscountForEnergyCost(cost) : 0; }

bool Character::IsFeatureUnlocked(const String& feature) const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const int32_t unlockLevel = config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(feature) : 0;
    return level >= unlockLevel;
}

bool Character::CanClaimTodaysDailyReward() const { return dailyRewardsState && dailyRewardsState->nextRewardTime.get_IsComplete(); }

// [SECTION] Event dispatch helpers
namespace
{
void RaiseOnCaptain(ScriptRuntime::Delegate<void()> Character::*event)
{
    if (const Ref<Character> captain = Character::Captain())
        RaiseEvent((*captain).*event);
}
}

void Character::DispatchMissionChangedEvent() { RaiseOnCaptain(&Character::MissionsChanged); }
void Character::DispatchQuestChangedEvent() { RaiseOnCaptain(&Character::QuestsChanged); }
void Character::DispatchShuttlesChangedEvent() { RaiseOnCaptain(&Character::ShuttlesChanged); }
void Character::DispatchCrewCountChanged() { RaiseOnCaptain(&Character::CrewCountChanged); }
void Character::DispatchInventoryCountChanged() { RaiseOnCaptain(&Character::ItemCountChanged); }
void Character::DispatchDailyActivityClaimed(const Ref<DailyActivity>& activity) { RaiseEvent(DailyActivityClaimed, activity); }
void Character::DispatchMissionCompleted(const Ref<Mission>& mission) { RaiseEvent(MissionCompleted, mission); }
void Character::DispatchDisputeCompleted(const Ref<Dispute>& dispute) { RaiseEvent(DisputeCompleted, dispute); }
void Character::DispatchCrewDeleted(const Ref<OwnedCrew>& member) { RaiseEvent(CrewDeleted, member); }
void Character::DispatchCrewFused(const Ref<OwnedCrew>& member) { RaiseEvent(CrewFused, member); }
void Character::DispatchStandardPackCrewReceived(int32_t count) { RaiseEvent(StandardPackCrewReceived, count); }
void Character::DispatchClaimedDailyReward() { RaiseEvent(ClaimedDailyReward, dailyRewardsState); }
void Character::DispatchGameEventResolved(const Ref<GameEvent>& event) { RaiseEvent(GameEventResolved, event); }
}
