#pragma once
// The fleet's starbase as the server sends it: the starbase with its donation limits and the items
// that can be donated, its rooms with their levels and upgrades, each upgrade's donation costs;
// the rules that derive a room's state and sort priority; the starbase and buff requests.
//
// The client never edits these records: every change arrives as server objects applied by NetMsg.
// A room's state is cached: each read derives it again unless it holds Blocked, which only the
// blocked-room check (StarbaseRules::CheckForBlockedRooms, run by the starbase screen) lifts.

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Cost;
class ImageRef;
class Item;

template <class T>
using StarbaseList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

enum class RoomState : int32_t
{
    Donating = 0,        // the next level still lacks donations
    ReadyToUpgrade = 1,  // donations complete; the player (officer or leader) may start the upgrade
    AwaitingOfficer = 2, // donations complete; the player is an ordinary member
    Blocked = 3,         // donations complete, but another room is upgrading
    Upgrading = 4,       // locked in a running upgrade
    AtMaxLevel = 5,
};

// One item a level asks for: the item's symbol, the amount needed and what the fleet gave so far.
KORVO_DATA_RECORD(DonationCost)
    ScriptRuntime::String itemSymbol;
    int32_t totalRequired;
    int32_t currentPoints;

    // Met when the points reach the total; a total of 0 or less asks for nothing.
    bool IsComplete() const { return totalRequired <= 0 || currentPoints >= totalRequired; }
};

// One level of a room: its texts, how long its upgrade takes, the buffs it grants and its costs.
KORVO_DATA_RECORD(StarbaseRoomUpgrade)
    ScriptRuntime::String name;
    ScriptRuntime::String shortDescription;
    ScriptRuntime::String longDescription;
    int32_t timeToUpgrade; // seconds
    StarbaseList<Item> buffs;
    StarbaseList<DonationCost> donationCosts;

    void Init();
};

class StarbaseRoomData : public RootObject
{
    KORVO_SCRIPT_CLASS(StarbaseRoomData, RootObject)
public:
    int32_t roomTypeId; // sent by donate and the upgrade steps; the room's identity on screen
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String shortDescription;
    ScriptRuntime::String longDescription;
    int32_t level; // 0: not built yet
    int32_t maxLevel;
    bool locked;   // upgrading
    Timestamp upgradedFinishTime;
    bool recommended;
    RoomState state; // the cache of get_State, never serialized
    StarbaseList<StarbaseRoomUpgrade> upgrades; // index = level
    ScriptRuntime::String background;

    void Init();
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kStarbaseRoomData); }
    void Serialize(IStreamSerializer& stream) override;

    int32_t get_Id() const { return roomTypeId; }
    // The entry of upgrades at the level, or null.
    ScriptRuntime::Ref<StarbaseRoomUpgrade> get_CurrentUpgrade() const;
    // The entry after the level; an empty upgrade (no costs) at or past the last entry.
    ScriptRuntime::Ref<StarbaseRoomUpgrade> get_NextUpgrade() const;
    ScriptRuntime::Ref<ImageRef> get_Background() const; // a new reference on every call
    // Derives the state and stores it, unless the stored state is Blocked.
    RoomState get_State();
    void set_State(RoomState value) { state = value; }
    // The screen sorts rooms by it, largest first.
    int32_t get_Priority();
};

class Starbase : public RootObject
{
    KORVO_SCRIPT_CLASS(Starbase, RootObject)
public:
    ScriptRuntime::String symbol;
    StarbaseList<Item> fleetItems; // what can be donated; ids are item archetype ids
    int32_t donationLimit;         // items a member may donate per donation period
    int32_t donationsToday;
    ScriptRuntime::Ref<Cost> donationResetCost;
    int32_t accelerationCost; // in the premium currency
    int32_t accelerationRate;
    ScriptRuntime::Delegate<void()> OnChanged; // raised at the end of every pass
    StarbaseList<StarbaseRoomData> rooms;      // not serialized: the captain's room list

    void Init();
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kStarbase); }
    void Serialize(IStreamSerializer& stream) override;

    const StarbaseList<Item>& get_FleetItems() const { return fleetItems; }
    const StarbaseList<StarbaseRoomData>& get_Rooms() const { return rooms; }
    void set_Rooms(const StarbaseList<StarbaseRoomData>& value) { rooms = value; }
    // Not clamped: zero or negative once the limit is used up (callers treat below 1 as exhausted).
    int32_t get_DonationsRemaining() const { return int32_t(int64_t(donationLimit) - int64_t(donationsToday)); }
    // Every item of the buff type the captain holds (none without a captain).
    static StarbaseList<Item> get_Buffs();
};

// The starbase screen's rule over its rooms (StarbaseMainPanel runs it on every redraw):
// while some room upgrades, every finished-donation room is Blocked; once none does, a Blocked
// room is ready for a leader or officer and awaits one otherwise.
class StarbaseRules
{
public:
    static void CheckForBlockedRooms(const StarbaseList<StarbaseRoomData>& rooms);
};

// The starbase requests; each passes the caller's callbacks to NetMsg unchanged.
class StarbaseMessages
{
public:
    static Ref<NetMsg> Status(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Donate(int32_t roomTypeId, int32_t itemId, int32_t amount, CallbackDelegate onSuccess, CallbackDelegate onError);
    // 1 marks the room object as recommended, 0 unmarks it.
    static Ref<NetMsg> SetRecommended(int32_t recommended, int32_t roomId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> StartUpgrade(int32_t roomTypeId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> CompleteUpgrade(int32_t roomTypeId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> PurchaseDonationLimitReset(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> PurchaseSpeedUp(int32_t roomId, ScriptRuntime::String roomName, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RefreshTimer(CallbackDelegate onSuccess, CallbackDelegate onError);
};

class BuffMessages
{
public:
    // The buff items come back as server objects; either callback may be none.
    static Ref<NetMsg> UpdateBuffs(CallbackDelegate onSuccess, CallbackDelegate onError);
};

void RegisterStarbaseClasses(ScriptRuntime::ImageBuilder& image);
}
