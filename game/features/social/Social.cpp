#include "game/features/social/Social.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/core/player/CharacterPublic.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/RequestParams.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"

#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Game
{
namespace MotdKey = Protocol::MessageOfTheDay;

namespace LocationKey
{
inline constexpr char kShips[] = "ships";
inline constexpr char kIdLow[] = "id_low";
inline constexpr char kIdHigh[] = "id_high";
inline constexpr char kPlayerId[] = "player_id";
inline constexpr char kLabel[] = "label";
inline constexpr char kIconPath[] = "icon";
inline constexpr char kIconBundle[] = "icon_bundle";
inline constexpr char kModelName[] = "model";
}

void LocationInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LocationKey::kIdLow, idLow);
    stream.Serialize(LocationKey::kIdHigh, idHigh);
    stream.Serialize(LocationKey::kPlayerId, playerId);
    stream.Serialize(LocationKey::kLabel, label);
    stream.Serialize(LocationKey::kIconPath, iconPath);
    stream.Serialize(LocationKey::kIconBundle, iconBundle);
    stream.Serialize(LocationKey::kModelName, modelName);
}

LocationInfoList::LocationInfoList() : ships(ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<LocationInfo>>>()) {}

void LocationInfoList::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LocationKey::kShips, ships);
    if (!stream.isLoading())
        return;
    if (!ships)
        ships = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<LocationInfo>>>();
    // One entry per ship, each with a model to show.
    const auto kept = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<LocationInfo>>>();
    for (int32_t i = 0; i < ships->Count(); ++i)
    {
        const ScriptRuntime::Ref<LocationInfo> entry = (*ships)[i];
        if (!entry || entry->modelName.IsEmpty())
        {
            ReravUveruv::Debug::Log(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String("Location ship without a model skipped").Get()));
            continue;
        }
        bool duplicate = false;
        for (int32_t k = 0; k < kept->Count() && !duplicate; ++k)
            duplicate = (*kept)[k]->SameShip(entry->idLow, entry->idHigh);
        if (duplicate)
        {
            ReravUveruv::Debug::Log(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String("Location ship listed twice skipped").Get()));
            continue;
        }
        kept->Add(entry);
    }
    ships = kept;
    RaiseEvent(OnChanged);
}

ScriptRuntime::Ref<LocationInfo> LocationInfoList::FindShipByID(int32_t idLow, int32_t idHigh) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (const ScriptRuntime::Ref<LocationInfo> entry = (*ships)[i]; entry && entry->SameShip(idLow, idHigh))
            return entry;
    return nullptr;
}

ScriptRuntime::Ref<LocationInfo> LocationInfoList::FindShipByID(int64_t id) const
{
    return FindShipByID(int32_t(uint32_t(uint64_t(id))), int32_t(uint32_t(uint64_t(id) >> 32)));
}

ScriptRuntime::Ref<LocationInfoList> LocationInfoList::Read(std::string_view json)
{
    const ScriptRuntime::Ref<LocationInfoList> list = ScriptRuntime::New<LocationInfoList>();
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    if (!error.empty() || !value.AsDict())
        return list;
    LoadStream stream(value, 0);
    list->Serialize(stream);
    return list;
}
void MOTD::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MotdKey::kTitle, title);
    stream.Serialize(MotdKey::kBody, body);
    stream.Serialize(MotdKey::kPriority, priority);
    stream.Serialize(MotdKey::kBanner, banner);
    stream.Serialize(MotdKey::kImage, image);
    stream.Serialize(MotdKey::kUrl, url);
    if (stream.isLoading())
        RaiseEvent(OnMOTDUpdated);
}

// [SECTION] Item-issued listeners
namespace
{
struct ItemIssuedListeners
{
    GameDataUpdates::GameItemIssuedDelegate combined;
    std::vector<GameDataUpdates::GameItemIssuedDelegate> list;
};
ItemIssuedListeners& ItemIssued()
{
    static ItemIssuedListeners s_Listeners;
    return s_Listeners;
}
[[maybe_unused]] const bool s_ItemIssuedReset = (ScriptRuntime::RegisterResetHook("GameDataUpdates", [] { ItemIssued() = {}; }), true);
}

void GameDataUpdates::AddGameItemIssuedListener(const GameItemIssuedDelegate& listener)
{
    ItemIssued().list.push_back(listener);
    ItemIssued().combined += listener;
}

void GameDataUpdates::RemoveGameItemIssuedListener(const GameItemIssuedDelegate& listener)
{
    auto& list = ItemIssued().list;
    if (const auto found = std::find(list.begin(), list.end(), listener); found != list.end())
        list.erase(found);
    ItemIssued().combined -= listener;
}

void GameDataUpdates::RemoveAllGameItemIssuedListeners()
{
    for (const GameItemIssuedDelegate& listener : ItemIssued().list)
        ItemIssued().combined -= listener;
    ItemIssued().list.clear();
}

void GameDataUpdates::GameItemIssued(const ScriptRuntime::String& itemId)
{
    if (const GameItemIssuedDelegate combined = ItemIssued().combined)
        combined(itemId);
}

size_t GameDataUpdates::ListenerCount() { return ItemIssued().list.size(); }

bool Notification::IsPlayerOnline(int64_t lastHeartbeat)
{
    constexpr int64_t kTicksPerSecond = 10000000;
    const int64_t now =
        (ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()) - ReravUveruv::kDateTimeTicksAtUnixEpoch) / kTicksPerSecond;
    return now - Protocol::Friends::kOnlineSeconds < lastHeartbeat;
}


namespace
{
// Made once and reused: the answer reaches the game through the objects it carries.
CallbackDelegate& IgnoredLocationAnswer()
{
    static CallbackDelegate s_Handler;
    return s_Handler;
}
[[maybe_unused]] const bool s_LocationReset = (ScriptRuntime::RegisterResetHook("LocationMessage", [] { IgnoredLocationAnswer() = {}; }), true);
}

void LocationMessage::GetLocationPlayers(int32_t count)
{
    std::string path = Protocol::Push::kLocationPlayersPath;
    path.replace(path.find("{0}"), 3, std::to_string(count));
    CallbackDelegate& ignored = IgnoredLocationAnswer();
    if (!ignored)
        ignored = CallbackDelegate::From([](ScriptRuntime::Ref<NetMsgResponse>) {});
    NetMsg::SendAndGetLast(ScriptRuntime::String(path), 0, ignored, ignored, RequestParams({}));
}

namespace
{
PlayerInspection::OpenEntry s_OpenInspector = nullptr;
PlayerInspection::FleetOptionsEntry s_OpenInspectorWithFleetOptions = nullptr;
}

void PlayerInspection::Install(OpenEntry open, FleetOptionsEntry withFleetOptions)
{
    s_OpenInspector = open;
    s_OpenInspectorWithFleetOptions = withFleetOptions;
}

ScriptRuntime::Ref<PlayerPublic> PlayerInspection::ProfileOf(const ScriptRuntime::Ref<NetMsgResponse>& response, std::string_view key)
{
    const ScriptRuntime::Ref<PlayerPublic> player = ScriptRuntime::New<PlayerPublic>();
    if (response)
        response->DeserializeInto(key, player.Get());
    return player;
}

void PlayerInspection::Open(const ScriptRuntime::Ref<PlayerPublic>& player)
{
    if (s_OpenInspector)
        s_OpenInspector(player);
}

void PlayerInspection::OpenWithFleetOptions(const ScriptRuntime::Ref<PlayerPublic>& player, const ScriptRuntime::Ref<FleetMember>& member,
                                            const FleetOptions& options)
{
    if (s_OpenInspectorWithFleetOptions)
        s_OpenInspectorWithFleetOptions(player, member, options);
}

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<Notification> notification = image.Class<Notification>("", "Notification");
    SingletonMessages(notification);
    notification.Method<&Notification::Update>("Update").Method<&Notification::OnDisable>("OnDisable");
    image.Class<NotificationMsg>("", "NotificationMsg");
    image.Class<LocationMsg>("", "LocationMsg");
    RegisterChatClasses(image);
    RegisterNotificationDefClasses(image);
    image.Class<LocationInfo>("", "LocationInfo");
    image.Class<LocationInfoList>("", "LocationInfoList");
    RegisterPlayerRecordClasses(image);
    Friends::RegisterFriendsClasses(image);
    image.Class<MOTD>("", "MOTD").Field("title", &MOTD::title).Field("body", &MOTD::body).Field("url", &MOTD::url);
}
}
