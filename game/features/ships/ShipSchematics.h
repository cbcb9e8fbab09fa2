#pragma once
// The ship list: the server's schematics joined with the captain's ships into sorted preview
// entries, each with the one action that applies to it; the count of entries waiting for an action
// (the main screen's badge); and the ship, schematic and ship-room requests.

#include "game/core/serialize/DataRecord.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string_view>

namespace Game
{
class NetMsgResponse;

// One schematic as the server lists it.
KORVO_DATA_RECORD(ShipSchematicInfo)
    int32_t id = 0; // the schematic item's archetype id
    ScriptRuntime::Ref<ImageRef> icon;
    // Schematics the next build or upgrade takes; below 1 nothing more, -1 complete.
    int32_t needed = 0;
    ScriptRuntime::Ref<ShipInfo> ship;
};

KORVO_DATA_RECORD(ShipSchematicsResponse)
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipSchematicInfo>>> schematics;
};

// The numbers are stored and compared.
enum class ShipPreviewState : int32_t
{
    BuildShip = 0,
    UpgradeShip = 1,
    GetSchematics = 2,
    SwitchToShip = 3,
    Deactivate = 4,
};

// One card of the list.
class ShipPreviewEntry final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ShipPreviewEntry, ScriptingObject)
public:
    ScriptRuntime::Ref<ShipSchematicInfo> schematic;
    int32_t owned = 0; // schematic items the captain holds
    ScriptRuntime::Ref<Ship> ship; // the captain's ship of that archetype, if any
    ShipPreviewState state = ShipPreviewState::BuildShip;

    bool IsOwned() const { return bool(ship); }
    bool IsCurrentShip() const;
    bool IsNotificationAction() const { return int32_t(state) < 2; }
    // owned × 100 for every positive needed (the divisor is min(1, needed)); 100 for -1; else 0.
    int32_t PercentComplete() const;
    // Negative when this entry sorts first: current ship, then states 0 and 1, then owned, then
    // the higher PercentComplete.
    int32_t CompareTo(const ShipPreviewEntry& other) const;
};

class ShipSchematicManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ShipSchematicManager, ScriptingObject)
public:
    using Handler = ScriptRuntime::Delegate<void()>;
    using EntryArray = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipPreviewEntry>>>;

    // Made on first use; making it asks the server for the list and follows the captain's
    // current ship.
    static ScriptRuntime::Ref<ShipSchematicManager> get_instance();
    // The instance when one was made, without making it.
    static ScriptRuntime::Ref<ShipSchematicManager> Existing();
    // A manager made elsewhere, without the list request (a world without a game server).
    static void set_instance(ScriptRuntime::Ref<ShipSchematicManager> manager);
    // The count of the instance; 0 before there is one. Reading it makes nothing: only schematic
    // items can make it positive, and their load makes the instance.
    static int32_t BuildableShips();
    ~ShipSchematicManager() override;

    static void RequestSchematicsAndRefreshPreviewEntires();
    void HandleSchematicsResponse(ScriptRuntime::Ref<NetMsgResponse> response);
    // Stores the list, without schematics that name no ship or take fewer than -1 (each logged),
    // and refreshes.
    void AcceptSchematics(const ScriptRuntime::Ref<ShipSchematicsResponse>& response);
    // Rebuilds the entries; see the .cpp. Made on first use, as the item model calls it.
    static void RefreshPreviewEntries();
    void Refresh();
    EntryArray GetShipPreviewEntries() const;
    int32_t get_BuildableShips() const { return count; }

    // Raised after every refresh with a list in hand; subscribing makes no instance.
    static Handler& BuildableShipsChanged();
    static void add_BuildableShipsChanged(const Handler& handler) { BuildableShipsChanged() += handler; }
    static void remove_BuildableShipsChanged(const Handler& handler) { BuildableShipsChanged() -= handler; }
    static void DispatchEvent(const Handler& action)
    {
        if (action)
            action();
    }
    void OnCurrentShipChanged() { Refresh(); }

    // Reads the bytes as JSON into a schematic list through the load stream and rebuilds the
    // entries from it (the fuzz target's entry); the number of entries. Makes no request: without
    // an instance it makes one that has not asked the server.
    static int32_t LoadSchematicsFromJson(std::string_view json);

    // Null until the first answer.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipSchematicInfo>>> schematics;
    std::vector<ScriptRuntime::Ref<ShipPreviewEntry>> entries;
    // Entries in state BuildShip or UpgradeShip.
    int32_t count = 0;

private:
    ScriptRuntime::WeakRef<class Character> m_Captain;
    Handler m_OnCurrentShipChanged;
};

// The schematic requests.
class ShipSchematicMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static void List(Callback onSuccess, Callback onError);
    // POST with the schematic stack's item id; the answer names the ship gained or upgraded.
    static void GainShip(int32_t itemId, Callback onSuccess, Callback onError);
};

// The ship-room requests.
class ShipRoomMessages
{
public:
    using Callback = ShipSchematicMessages::Callback;
    static void Upgrade(int32_t roomId, Callback onSuccess, Callback onError);
    static void SpeedUp(int32_t roomId, Callback onSuccess, Callback onError);
    static void Complete(int32_t roomId, Callback onSuccess, Callback onError);
    static void AddCrew(int32_t roomId, int32_t slot, int32_t crewId, Callback onSuccess, Callback onError);
    static void RemoveCrew(int32_t roomId, int32_t slot, Callback onSuccess, Callback onError);
};

void RegisterShipSchematicClasses(ScriptRuntime::ImageBuilder& image);
}
