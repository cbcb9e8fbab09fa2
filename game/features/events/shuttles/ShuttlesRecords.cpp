#include "game/features/events/shuttles/ShuttlesRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace
{
namespace Member
{
inline constexpr char kState[] = "state";
inline constexpr char kReturnsIn[] = "expires_in";
inline constexpr char kTokenArchetypeId[] = "token_archetype_id";
inline constexpr char kShuttles[] = "shuttles";
}
inline constexpr char kShuttleIdMember[] = "shuttle_id";
inline constexpr char kRedeemTokenPath[] = "/shuttle/redeem_token";
}

namespace
{
// Slots beyond this are refused (server data names the slot).
constexpr int32_t kMostCrewSlots = 16;
}

void Shuttle::SetCrew(int32_t index, const ScriptRuntime::Ref<RootObject>& crew)
{
    if (index < 0 || index >= kMostCrewSlots)
        return;
    if (size_t(index) >= crewSlots.size())
        crewSlots.resize(size_t(index) + 1, 0);
    crewSlots[size_t(index)] = crew ? crew->id : 0;
}

void Shuttle::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kState, state);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kReturnsIn, returnsAt);
    if (stream.isLoading())
        AfterLoad();
}

void ShuttleAdventure::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kTokenArchetypeId, tokenArchetypeId);
    stream.Serialize(Protocol::MapMember::kX, x);
    stream.Serialize(Protocol::MapMember::kY, y);
    stream.SerializeList(Member::kShuttles, shuttles);
    if (stream.isLoading())
        AfterLoad();
}

void ShuttleStatusMarker::Set(const ScriptRuntime::Ref<Shuttle>& shown)
{
    shuttle = shown;
    StandInCalls::Record("ShuttleStatusMarker.Set(" + std::to_string(shown ? shown->id : 0) + ")");
}

void ShuttleMessages::Update(int32_t shuttleId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Get(ScriptRuntime::String(Protocol::CaptainRequest::kShuttleUpdatePath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(shuttleId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void RedeemTokenResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(kShuttleIdMember, shuttleId); }

int32_t& ShuttleBayPanel::preselectedFactionId()
{
    static int32_t s_Faction = 0;
    return s_Faction;
}
[[maybe_unused]] const bool s_BayReset = (ScriptRuntime::RegisterResetHook("ShuttleBayPanel.faction", [] { ShuttleBayPanel::preselectedFactionId() = 0; }), true);

void ShuttlePanel::SetShuttle(const ScriptRuntime::Ref<Shuttle>& shuttle)
{
    StandInCalls::Record("ShuttlePanel.SetShuttle(" + std::to_string(shuttle ? shuttle->id : 0) + ")");
}

void ShuttleMessages::RedeemToken(int32_t itemId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(kRedeemTokenPath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(itemId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RedeemTokenResponse>("", "RedeemTokenResponse").Field("shuttleId", &RedeemTokenResponse::shuttleId);
    image.Class<ShuttlePanel>("", "ShuttlePanel");
    image.Class<ShuttleBayPanel>("", "ShuttleBayPanel");
    image.Class<Shuttle>("", "Shuttle").Field("state", &Shuttle::state);
    image.Class<ShuttleStatusMarker>("", "ShuttleStatusMarker");
    image.Class<ShuttleAdventure>("", "ShuttleAdventure")
        .Field("tokenArchetypeId", &ShuttleAdventure::tokenArchetypeId)
        .Field("shuttles", &ShuttleAdventure::shuttles);
}
}
