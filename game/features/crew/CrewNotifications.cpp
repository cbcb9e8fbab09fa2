#include "game/features/crew/CrewRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/EquipmentSlot.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/RecipeTree.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <unordered_set>

namespace Game
{
using ScriptRuntime::String;

namespace
{
Ref<CrewNotificationManager>& Manager()
{
    static Ref<CrewNotificationManager> s_Manager;
    return s_Manager;
}
[[maybe_unused]] const bool s_ManagerReset =
    (ScriptRuntime::RegisterResetHook("CrewNotificationManager", [] { Manager() = nullptr; }), true);

int32_t Clamp01(int32_t value) { return std::clamp(value, 0, 1); }

void Log(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(text.c_str()).Get())); }

// Runs the work after the current response (NetMsg logs and drops it outside one).
void Queue(std::function<void(CrewNotificationManager&)> work)
{
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([work = std::move(work)](Ref<NetMsgResponse>) {
        work(*CrewNotificationManager::get_instance());
    }));
}

bool Hydrating() { return CrewNotificationManager::get_instance()->performingInitialHydration; }
}

// [SECTION] Records
Demands::Demands(const Crew& crew, int32_t fusableFlag) : fusable(fusableFlag), atMaxRank(crew.get_AtMaxEquipmentRank())
{
    for (int32_t i = 0; i < Crew::kSlotCount; ++i)
    {
        equipment[size_t(i)] = crew.EquipmentAt(i);
        const Ref<EquipmentSlot> slot = crew.SlotAt(i);
        slotArchetypes[size_t(i)] = slot ? slot->archetypeId : 0;
    }
}

bool Demands::SlotsFull() const
{
    return std::all_of(equipment.begin(), equipment.end(), [](int32_t entry) { return entry != 0; });
}

int32_t Demands::NotificationCount() const
{
    int32_t count = fusable + SlotsFullNotification();
    for (const ItemUse state : slotStates)
        count += state != ItemUse::None ? 1 : 0;
    return count;
}

int32_t Subscription::CompareTo(const Subscription& other) const
{
    if (crewId != other.crewId)
        return crewId < other.crewId ? -1 : 1;
    return slot < other.slot ? -1 : (slot > other.slot ? 1 : 0);
}

std::string Subscription::DebugInfo() const
{
    return (crew && !crew->name.IsNull() ? crew->name.ToUTF8() : std::string()) + " / " + std::to_string(crewId) + " / " + std::to_string(slot);
}

// [SECTION] Entry points
Ref<CrewNotificationManager> CrewNotificationManager::get_instance()
{
    if (!Manager())
        Manager() = ScriptRuntime::New<CrewNotificationManager>();
    return Manager();
}

void CrewNotificationManager::set_PerformingInitialHydration(bool value)
{
    if (performingInitialHydration == value)
        return;
    performingInitialHydration = value;
    if (value)
        Queue([](CrewNotificationManager& manager) { manager.set_PerformingInitialHydration(false); });
    else
        BulkRegisterCrew();
}

void CrewNotificationManager::RegisterCrew(const Ref<Crew>& crew)
{
    if (!Hydrating() && crew)
        Queue([crew](CrewNotificationManager& manager) { manager.RegisterCrewInner(crew); });
}

void CrewNotificationManager::DeregisterCrew(const Ref<Crew>& crew, bool force)
{
    if (!Hydrating() && crew)
        Queue([crew, force](CrewNotificationManager& manager) { manager.DeregisterCrewInner(crew, force); });
}

void CrewNotificationManager::RegisterCrewDemands(const Ref<Crew>& crew)
{
    if (!Hydrating() && crew)
        Queue([crew](CrewNotificationManager& manager) { manager.RegisterCrewDemandsInner(crew); });
}

void CrewNotificationManager::RegisterInventory(const Ref<Item>& item)
{
    if (!performingInitialHydration && item)
        Queue([item](CrewNotificationManager& manager) { manager.InventoryChange(item); });
}

void CrewNotificationManager::DeregisterInventory(const Ref<Item>& item) { RegisterInventory(item); }

Demands& CrewNotificationManager::GetDemands(const Ref<Crew>& crew)
{
    std::shared_ptr<Demands>& record = demands[crew->id];
    if (!record)
        record = std::make_shared<Demands>(*crew, 0);
    return *record;
}

// [SECTION] The work
void CrewNotificationManager::DispatchNotificationsChanged(const Ref<Crew>& crew)
{
    if (performingInitialHydration || Changed.Count() == 0)
        return;
    RaiseEvent(Changed);
    if (crew && crew->get_IsOwned())
        static_cast<OwnedCrew&>(*crew).DispatchNotificationsChanged();
}

bool CrewNotificationManager::Recount(Demands& record, const Ref<Crew>& crew)
{
    const int32_t now = crew->frozen ? 0 : Clamp01(record.NotificationCount());
    const int32_t delta = now - record.counted;
    record.counted = now;
    totalNotifications += delta;
    return delta != 0;
}

std::vector<Ref<Crew>> CrewNotificationManager::UpdateLikeArchetypeCrewFusability(const Ref<Crew>& crew)
{
    std::vector<Ref<Crew>> changed;
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return changed;
    std::vector<Ref<OwnedCrew>> alike;
    captain->FindAllCrewWithSymbol(crew->symbol, alike, nullptr);
    for (const Ref<OwnedCrew>& member : alike)
    {
        Demands& record = GetDemands(Ref<Crew>(member));
        const int32_t fusable = Clamp01(int32_t(member->FindCrewToFuse(false).size()));
        if (fusable != record.fusable)
        {
            record.fusable = fusable;
            changed.push_back(Ref<Crew>(member));
        }
    }
    return changed;
}

void CrewNotificationManager::RegisterCrewInner(const Ref<Crew>& crew)
{
    if (!crew || crew->frozen)
        return;
    bool self = false;
    for (const Ref<Crew>& member : UpdateLikeArchetypeCrewFusability(crew))
    {
        Recount(GetDemands(member), member);
        DispatchNotificationsChanged(member); // its fusable flag, and so its count, changed
        self = self || member == crew;
    }
    if (!self && Recount(GetDemands(crew), crew))
        DispatchNotificationsChanged(crew);
}

void CrewNotificationManager::DeregisterCrewInner(const Ref<Crew>& crew, bool force)
{
    if (!crew || (crew->frozen && !force))
        return;
    // The others of the symbol: the one leaving is no candidate any more (frozen or deleted).
    for (const Ref<Crew>& member : UpdateLikeArchetypeCrewFusability(crew))
        if (member != crew)
        {
            Recount(GetDemands(member), member);
            DispatchNotificationsChanged(member);
        }
    if (DeregisterCrewDemands(crew))
        DispatchNotificationsChanged(crew);
}

bool CrewNotificationManager::DeregisterCrewDemands(const Ref<Crew>& crew)
{
    const auto found = demands.find(crew->id);
    if (found == demands.end())
        return false;
    const std::shared_ptr<Demands> record = found->second;
    demands.erase(found);
    for (int32_t slot = 0; slot < Crew::kSlotCount; ++slot)
        for (const int32_t id : std::vector<int32_t>(record->watched[size_t(slot)]))
            RemoveFromWatchlist(id, crew, slot);
    totalNotifications -= record->counted;
    return record->counted != 0;
}

void CrewNotificationManager::RegisterCrewDemandsInner(const Ref<Crew>& crew)
{
    if (!crew)
        return;
    const int32_t fusable = GetDemands(crew).fusable;
    const int32_t before = GetDemands(crew).NotificationCount();
    const bool removed = DeregisterCrewDemands(crew);
    std::shared_ptr<Demands> record = std::make_shared<Demands>(*crew, fusable);
    demands[crew->id] = record;
    if (!crew->frozen)
        for (int32_t slot = 0; slot < Crew::kSlotCount; ++slot)
            EvaluateCrewSlot(*record, crew, slot);
    const bool added = Recount(*record, crew);
    if (removed || added || record->NotificationCount() != before)
        DispatchNotificationsChanged(crew);
}

void CrewNotificationManager::EvaluateCrewSlot(Demands& record, const Ref<Crew>& crew, int32_t slot)
{
    std::vector<int32_t>& watched = record.watched[size_t(slot)];
    watched.clear();
    record.slotStates[size_t(slot)] = ItemUse::None;
    const Ref<EquipmentSlot> equipmentSlot = crew->SlotAt(slot);
    if (equipmentSlot && crew->EquipmentAt(slot) == 0 && crew->level >= equipmentSlot->level)
    {
        if (equipmentSlot->CanBeFilled(Account::get_Captain()))
        {
            watched.push_back(equipmentSlot->archetypeId);
            record.slotStates[size_t(slot)] = ItemUse::InInventory;
        }
        else
        {
            std::unordered_set<int32_t> visited;
            if (equipmentSlot->CanFillViaCraft(ConfigFromServer::get_RecipeTree(), visited))
                record.slotStates[size_t(slot)] = ItemUse::Craftable;
            watched.assign(visited.begin(), visited.end());
            std::sort(watched.begin(), watched.end());
        }
    }
    for (const int32_t id : watched)
        AddToWatchlist(id, crew, slot);
}

void CrewNotificationManager::AddToWatchlist(int32_t archetypeId, const Ref<Crew>& crew, int32_t slot)
{
    std::vector<Subscription>& list = watchlist[archetypeId];
    const Subscription entry(crew, slot);
    const auto at = std::lower_bound(list.begin(), list.end(), entry, [](const Subscription& a, const Subscription& b) { return a.CompareTo(b) < 0; });
    if (at == list.end() || at->CompareTo(entry) != 0)
        list.insert(at, entry);
}

void CrewNotificationManager::RemoveFromWatchlist(int32_t archetypeId, const Ref<Crew>& crew, int32_t slot)
{
    const auto found = watchlist.find(archetypeId);
    if (found == watchlist.end())
    {
        Log("Crew notifications: archetype " + std::to_string(archetypeId) + " has no watch for crew " + std::to_string(crew->id) + " slot " +
            std::to_string(slot));
        return;
    }
    std::vector<Subscription>& list = found->second;
    const Subscription entry(crew, slot);
    const auto at = std::lower_bound(list.begin(), list.end(), entry, [](const Subscription& a, const Subscription& b) { return a.CompareTo(b) < 0; });
    if (at != list.end() && at->CompareTo(entry) == 0)
    {
        list.erase(at);
        if (list.empty())
            watchlist.erase(found);
    }
}

void CrewNotificationManager::InventoryChange(const Ref<Item>& item)
{
    if (!item || !item->CraftInputType())
        return;
    const auto found = watchlist.find(item->archetypeId);
    if (found == watchlist.end())
        return;
    const std::vector<Subscription> subscriptions = found->second; // re-evaluation changes the list
    const Character::ItemCountScope counts(Account::get_Captain()); // the inventory holds still meanwhile
    for (const Subscription& subscription : subscriptions)
        ReevaluateCrew(subscription.crew, subscription.slot);
}

void CrewNotificationManager::ReevaluateCrew(const Ref<Crew>& crew, int32_t slot)
{
    if (!crew)
        return;
    Demands& record = GetDemands(crew);
    const int32_t before = record.NotificationCount();
    for (const int32_t id : std::vector<int32_t>(record.watched[size_t(slot)]))
        RemoveFromWatchlist(id, crew, slot);
    record.watched[size_t(slot)].clear();
    record.slotStates[size_t(slot)] = ItemUse::None;
    if (!crew->frozen)
        EvaluateCrewSlot(record, crew, slot);
    if (Recount(record, crew) || record.NotificationCount() != before)
        DispatchNotificationsChanged(crew);
}

void CrewNotificationManager::BulkRegisterCrew()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !captain->crew)
        return;
    std::vector<Ref<OwnedCrew>> crew; // a handler may change the list
    for (int32_t i = 0; i < captain->crew->Count(); ++i)
        crew.push_back((*captain->crew)[i]);
    const Character::ItemCountScope counts(captain); // the inventory holds still meanwhile
    for (const Ref<OwnedCrew>& member : crew)
        if (member)
        {
            RegisterCrewInner(Ref<Crew>(member));
            RegisterCrewDemandsInner(Ref<Crew>(member));
        }
}

int32_t CrewNotificationManager::ItemUsefulness(int32_t archetypeId, bool unmetSlotsOnly)
{
    const auto found = watchlist.find(archetypeId);
    if (found == watchlist.end())
        return 0;
    const Ref<RecipeTree> tree = ConfigFromServer::get_RecipeTree();
    int32_t result = 0;
    for (const Subscription& subscription : std::vector<Subscription>(found->second))
    {
        if (!subscription.crew)
            continue;
        const Demands& record = GetDemands(subscription.crew);
        const size_t slot = size_t(subscription.slot);
        const bool met = record.slotStates[slot] != ItemUse::None;
        if (unmetSlotsOnly)
        {
            if (met)
                continue;
            if (record.slotArchetypes[slot] == archetypeId)
                return 2;
            if (tree && tree->CanUse(archetypeId, record.slotArchetypes[slot]))
                result = 1;
        }
        else
        {
            if (!met)
                continue;
            result = 1;
            if (record.slotArchetypes[slot] == archetypeId)
                return 2;
        }
    }
    return result;
}

std::string CrewNotificationManager::DebugInfo()
{
    const Ref<CrewNotificationManager> manager = get_instance();
    std::string text = "Crew notifications\n";
    text += "Total: " + std::to_string(manager->totalNotifications) + "\n";
    text += "Watchlist\n";
    for (const auto& [archetypeId, subscriptions] : manager->watchlist)
    {
        text += std::to_string(archetypeId) + ":";
        for (const Subscription& subscription : subscriptions)
            text += " [" + subscription.DebugInfo() + "]";
        text += "\n";
    }
    return text;
}
}
