#include "game/features/ships/ShipSchematics.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace SchematicKey
{
inline constexpr char kId[] = "id"; // the id of every request here and of a schematic
inline constexpr char kIcon[] = "icon";
inline constexpr char kNeeded[] = "needed";
inline constexpr char kShip[] = "ship";
inline constexpr char kSchematics[] = "schematics";
// The same text as the store's schematics tab.
inline constexpr char kSlot[] = "schematics";
inline constexpr char kCrew[] = "crew_id";
}
namespace SchematicPath
{
inline constexpr char kList[] = "/ship/schematic/list";
inline constexpr char kGainShip[] = "/ship/schematic/gain";
inline constexpr char kRoomUpgrade[] = "/ship/room/upgrade";
inline constexpr char kRoomSpeedUp[] = "/ship/room/speedup";
inline constexpr char kRoomComplete[] = "/ship/room/complete";
inline constexpr char kRoomAddCrew[] = "/ship/room/crew/add";
inline constexpr char kRoomRemoveCrew[] = "/ship/room/crew/remove";
}

Ref<ShipSchematicManager>& SchematicInstance()
{
    static Ref<ShipSchematicManager> s_Instance;
    return s_Instance;
}
ShipSchematicManager::Handler& ChangedEvent()
{
    static ShipSchematicManager::Handler s_Changed;
    return s_Changed;
}
[[maybe_unused]] const bool s_SchematicsReset = (ScriptRuntime::RegisterResetHook("ShipSchematicManager",
                                                                                  [] {
                                                                                      SchematicInstance() = nullptr;
                                                                                      ChangedEvent() = ShipSchematicManager::Handler();
                                                                                  }),
                                                 true);

void LogSkipped(const std::string& line) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(line).Get())); }

std::string NumberText(int32_t value) { return std::to_string(value); }

using Callback = ShipSchematicMessages::Callback;

void PostWithSchematicId(const char* path, int32_t id, std::initializer_list<std::pair<const char*, int32_t>> more, Callback onSuccess,
                Callback onError)
{
    Ref<NetMsgBuilder> builder = NetMsg::Post(String(path))->Param(String(SchematicKey::kId), String(NumberText(id)));
    for (const auto& [key, value] : more)
        builder = builder->Param(String(key), String(NumberText(value)));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

ShipPreviewState PreviewStateOf(const ShipPreviewEntry& entry, bool current, int32_t& count)
{
    const int32_t needed = entry.schematic->needed;
    if (entry.ship)
    {
        if (needed < 1)
            return current ? ShipPreviewState::Deactivate : ShipPreviewState::SwitchToShip;
        if (entry.owned < needed)
            return current ? ShipPreviewState::GetSchematics : ShipPreviewState::SwitchToShip;
        ++count;
        return ShipPreviewState::UpgradeShip;
    }
    if (needed < 1 || entry.owned < needed)
        return ShipPreviewState::GetSchematics;
    ++count;
    return ShipPreviewState::BuildShip;
}
}

// [SECTION] Records
void ShipSchematicInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SchematicKey::kId, id);
    stream.Serialize(SchematicKey::kIcon, icon);
    stream.Serialize(SchematicKey::kNeeded, needed);
    stream.Serialize(SchematicKey::kShip, ship);
}

void ShipSchematicsResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(SchematicKey::kSchematics, schematics); }

bool ShipPreviewEntry::IsCurrentShip() const
{
    if (!ship)
        return false;
    const Ref<Character> captain = Character::Captain();
    return captain && captain->get_CurrentShip().Get() == ship.Get();
}

int32_t ShipPreviewEntry::PercentComplete() const
{
    if (!schematic)
        return 0;
    const int32_t needed = schematic->needed;
    if (needed == -1)
        return 100;
    if (needed <= 0)
        return 0;
    // Kept as the list has always sorted: the divisor is min(1, needed), so 1.
    return owned * 100 / std::min(1, needed);
}

int32_t ShipPreviewEntry::CompareTo(const ShipPreviewEntry& other) const
{
    const bool current = IsCurrentShip();
    if (current != other.IsCurrentShip())
        return current ? -1 : 1;
    if (IsNotificationAction() != other.IsNotificationAction())
        return IsNotificationAction() ? -1 : 1;
    if (IsOwned() != other.IsOwned())
        return IsOwned() ? -1 : 1;
    return other.PercentComplete() - PercentComplete();
}

// [SECTION] Manager
Ref<ShipSchematicManager> ShipSchematicManager::get_instance()
{
    if (SchematicInstance())
        return SchematicInstance();
    SchematicInstance() = ScriptRuntime::New<ShipSchematicManager>();
    const Ref<ShipSchematicManager> manager = SchematicInstance();
    if (const Ref<Character> captain = Character::Captain())
    {
        const ScriptRuntime::WeakRef<ShipSchematicManager> weak(manager);
        manager->m_Captain = captain;
        manager->m_OnCurrentShipChanged = Handler::From([weak] {
            if (const Ref<ShipSchematicManager> alive = weak.Lock())
                alive->OnCurrentShipChanged();
        });
        captain->add_CurrentShipChanged(manager->m_OnCurrentShipChanged);
    }
    RequestSchematicsAndRefreshPreviewEntires();
    return manager;
}

Ref<ShipSchematicManager> ShipSchematicManager::Existing() { return SchematicInstance(); }

void ShipSchematicManager::set_instance(Ref<ShipSchematicManager> manager) { SchematicInstance() = std::move(manager); }

int32_t ShipSchematicManager::BuildableShips()
{
    const Ref<ShipSchematicManager>& manager = SchematicInstance();
    return manager ? manager->count : 0;
}

ShipSchematicManager::Handler& ShipSchematicManager::BuildableShipsChanged() { return ChangedEvent(); }

ShipSchematicManager::~ShipSchematicManager()
{
    if (const Ref<Character> captain = m_Captain.Lock())
        captain->remove_CurrentShipChanged(m_OnCurrentShipChanged);
}

void ShipSchematicManager::RequestSchematicsAndRefreshPreviewEntires()
{
    // Making the instance sends the request.
    if (!SchematicInstance())
    {
        get_instance();
        return;
    }
    ShipSchematicMessages::List(Callback::From([](Ref<NetMsgResponse> response) {
                                    if (const Ref<ShipSchematicManager> manager = SchematicInstance())
                                        manager->HandleSchematicsResponse(response);
                                }),
                                ErrorPanel::StandardErrorCallback());
}

void ShipSchematicManager::HandleSchematicsResponse(Ref<NetMsgResponse> response)
{
    const Ref<ShipSchematicsResponse> read = ScriptRuntime::New<ShipSchematicsResponse>();
    if (response)
        response->DeserializeInto(read.Get());
    AcceptSchematics(read);
}

void ShipSchematicManager::AcceptSchematics(const Ref<ShipSchematicsResponse>& response)
{
    std::vector<Ref<ShipSchematicInfo>> kept;
    const auto& list = response ? response->schematics : decltype(response->schematics)();
    for (size_t i = 0; list && i < list->GetLength(); ++i)
    {
        const Ref<ShipSchematicInfo>& schematic = (*list)[i];
        if (!schematic || !schematic->ship)
            LogSkipped("Ship schematic " + NumberText(schematic ? schematic->id : 0) + " names no ship; skipped");
        else if (schematic->needed < -1)
            LogSkipped("Ship schematic " + NumberText(schematic->id) + " needs " + NumberText(schematic->needed) + "; skipped");
        else
            kept.push_back(schematic);
    }
    schematics = ScriptRuntime::NewArray<Ref<ShipSchematicInfo>>(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        (*schematics)[i] = kept[i];
    Refresh();
}

void ShipSchematicManager::RefreshPreviewEntries() { get_instance()->Refresh(); }

void ShipSchematicManager::Refresh()
{
    // Handlers below may drop the instance; the entries stay with this one.
    const Ref<ShipSchematicManager> self(this);
    const Ref<Character> captain = Character::Captain();
    entries.clear();
    if (captain && captain->ships)
        for (int32_t i = 0; i < captain->ships->Count(); ++i)
        {
            const Ref<Ship> ship = (*captain->ships)[i];
            if (!ship)
                continue;
            const Ref<ShipSchematicInfo> own = ScriptRuntime::New<ShipSchematicInfo>();
            own->id = ship->schematicId;
            own->icon = ship->schematicIcon;
            own->needed = ship->schematicsNeeded;
            own->ship = ship;
            const Ref<ShipPreviewEntry> entry = ScriptRuntime::New<ShipPreviewEntry>();
            entry->schematic = own;
            entry->owned = captain->GetItemCount(ship->schematicId);
            entry->ship = ship;
            entries.push_back(entry);
        }
    if (!schematics)
        return;

    for (size_t i = 0; i < schematics->GetLength(); ++i)
    {
        const Ref<ShipSchematicInfo>& schematic = (*schematics)[i];
        if (!schematic || !schematic->ship)
            continue;
        if (captain && captain->FindShipByArchetypeId(schematic->ship->archetypeId))
            continue;
        const Ref<ShipPreviewEntry> entry = ScriptRuntime::New<ShipPreviewEntry>();
        entry->schematic = schematic;
        entry->owned = captain ? captain->GetItemCount(schematic->id) : 0;
        entries.push_back(entry);
    }

    count = 0;
    const Ref<Ship> current = captain ? captain->get_CurrentShip() : nullptr;
    for (const Ref<ShipPreviewEntry>& entry : entries)
        if (entry->schematic)
            entry->state = PreviewStateOf(*entry, entry->ship && entry->ship.Get() == current.Get(), count);

    // Keys computed once; the comparison is CompareTo's.
    struct Keyed
    {
        Ref<ShipPreviewEntry> entry;
        bool current, notification, owned;
        int32_t percent;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const Ref<ShipPreviewEntry>& entry : entries)
        keyed.push_back({entry, entry->ship && entry->ship.Get() == current.Get(), entry->IsNotificationAction(), entry->IsOwned(),
                         entry->PercentComplete()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.current != b.current)
            return a.current;
        if (a.notification != b.notification)
            return a.notification;
        if (a.owned != b.owned)
            return a.owned;
        return a.percent > b.percent;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].entry;

    DispatchEvent(Handler(BuildableShipsChanged()));
}

ShipSchematicManager::EntryArray ShipSchematicManager::GetShipPreviewEntries() const
{
    EntryArray copy = ScriptRuntime::NewArray<Ref<ShipPreviewEntry>>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        (*copy)[i] = entries[i];
    return copy;
}

int32_t ShipSchematicManager::LoadSchematicsFromJson(std::string_view json)
{
    const Ref<ShipSchematicsResponse> read = ScriptRuntime::New<ShipSchematicsResponse>();
    JsonSerializable::Deserialize(read.Get(), Json::Read(json), 0);
    // Without a server to ask: an instance made here sends nothing.
    Ref<ShipSchematicManager> manager = SchematicInstance();
    if (!manager)
        set_instance(manager = ScriptRuntime::New<ShipSchematicManager>());
    manager->AcceptSchematics(read);
    return int32_t(manager->entries.size());
}

// [SECTION] Requests
void ShipSchematicMessages::List(Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(SchematicPath::kList))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void ShipSchematicMessages::GainShip(int32_t itemId, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kGainShip, itemId, {}, std::move(onSuccess), std::move(onError));
}

void ShipRoomMessages::Upgrade(int32_t roomId, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kRoomUpgrade, roomId, {}, std::move(onSuccess), std::move(onError));
}

void ShipRoomMessages::SpeedUp(int32_t roomId, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kRoomSpeedUp, roomId, {}, std::move(onSuccess), std::move(onError));
}

void ShipRoomMessages::Complete(int32_t roomId, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kRoomComplete, roomId, {}, std::move(onSuccess), std::move(onError));
}

void ShipRoomMessages::AddCrew(int32_t roomId, int32_t slot, int32_t crewId, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kRoomAddCrew, roomId, {{SchematicKey::kSlot, slot}, {SchematicKey::kCrew, crewId}}, std::move(onSuccess), std::move(onError));
}

void ShipRoomMessages::RemoveCrew(int32_t roomId, int32_t slot, Callback onSuccess, Callback onError)
{
    PostWithSchematicId(SchematicPath::kRoomRemoveCrew, roomId, {{SchematicKey::kSlot, slot}}, std::move(onSuccess), std::move(onError));
}

void RegisterShipSchematicClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipSchematicInfo>("", "ShipSchematicInfo")
        .Field("id", &ShipSchematicInfo::id)
        .Field("needed", &ShipSchematicInfo::needed)
        .Field("ship", &ShipSchematicInfo::ship);
    image.Class<ShipSchematicsResponse>("", "ShipSchematicsResponse");
    image.Class<ShipPreviewEntry>("", "ShipPreviewEntry")
        .Field("schematic", &ShipPreviewEntry::schematic)
        .Field("owned", &ShipPreviewEntry::owned)
        .Field("ship", &ShipPreviewEntry::ship);
    image.Class<ShipSchematicManager>("", "ShipSchematicManager").Field("count", &ShipSchematicManager::count);
}
}
