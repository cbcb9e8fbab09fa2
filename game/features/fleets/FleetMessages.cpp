#include "game/features/fleets/FleetMessages.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Logging.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace Request = Protocol::FleetRequest;
using ScriptRuntime::String;

namespace
{
constexpr int32_t kGet = 0;
constexpr const char* kIdKey = Protocol::Response::kIdMember;

using Pair = std::pair<const char*, std::string>;

Ref<ScriptRuntime::Array<String>> Kvp(std::initializer_list<Pair> pairs)
{
    Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    size_t i = 0;
    for (const Pair& pair : pairs)
    {
        (*kvp)[i++] = String(pair.first);
        (*kvp)[i++] = String(pair.second);
    }
    return kvp;
}

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
std::string Decimal(int64_t value) { return std::to_string(value); }

void Send(const std::string& path, int32_t method, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<Pair> pairs)
{
    NetMsg::Send(String(path), method, std::move(onSuccess), std::move(onError), Kvp(pairs));
}
void Get(const std::string& path, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<Pair> pairs = {})
{
    Send(path, kGet, std::move(onSuccess), std::move(onError), pairs);
}
void Post(const std::string& path, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<Pair> pairs = {})
{
    Send(path, NetMsg::kPost, std::move(onSuccess), std::move(onError), pairs);
}

// A guarded request's refusal: one error line, nothing sent.
bool Refused(int64_t id, const char* message)
{
    if (id > 0)
        return false;
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(message).Get()));
    return true;
}

struct CachedCallbacks
{
    CallbackDelegate refreshSuccess;
    CallbackDelegate refreshError;
    CallbackDelegate prospectSuccess;
};
CachedCallbacks& Cached()
{
    static CachedCallbacks s_Cached;
    return s_Cached;
}
[[maybe_unused]] const bool s_CachedReset = (ScriptRuntime::RegisterResetHook("FleetMessages", [] { Cached() = CachedCallbacks(); }), true);

CallbackDelegate DoNothing() { return CallbackDelegate::From([](Ref<NetMsgResponse>) {}); }
}

// [SECTION] Fleet activities
void FleetMessages::RefreshActivities(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kActivitiesPath, std::move(onSuccess), std::move(onError));
}

void FleetMessages::ActivityContributions(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kContributionsPath, std::move(onSuccess), std::move(onError));
}

void FleetMessages::ClaimAllActivities(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kClaimPath, std::move(onSuccess), std::move(onError));
}

void FleetMessages::ClaimActivity(int32_t activityId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kClaimPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(activityId)}});
}

// [SECTION] The fleet
void FleetMessages::CheckName(String name, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kCheckNamePath, std::move(onSuccess), std::move(onError), {{Request::kName, Utf8(name)}});
}

void FleetMessages::CreateFleet(String name, String icon, String type, String minLevel, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kCreatePath, std::move(onSuccess), std::move(onError),
         {{Request::kName, Utf8(name)}, {Request::kIcon, Utf8(icon)}, {Request::kType, Utf8(type)}, {Request::kMinLevel, Utf8(minLevel)},
          {Request::kExtraCreation, ""}});
}

void FleetMessages::JoinFleet(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kJoinPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(fleetId)}});
}

void FleetMessages::RefreshFleet(CallbackDelegate onSuccess)
{
    CachedCallbacks& cached = Cached();
    if (!cached.refreshSuccess)
        cached.refreshSuccess = DoNothing();
    if (!cached.refreshError)
        cached.refreshError = CallbackDelegate::From([](Ref<NetMsgResponse> response) {
            const String error = response && response->www ? response->www->get_error() : String();
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Request::kRefreshFailed + Utf8(error)).Get()));
        });
    NetMsg::SendAndGetLast(String(Request::kRefreshPath), kGet, onSuccess ? onSuccess : cached.refreshSuccess, cached.refreshError, Kvp({}));
}

void FleetMessages::KickOrLeave(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kKickPath, std::move(onSuccess), std::move(onError),
         {{kIdKey, Decimal(guildId)}, {Request::kPlayer, Decimal(playerId)}, {Request::kRoot, Decimal(GuildRootID(guildId))}});
}

void FleetMessages::SquadLeader(int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kSquadLeaderPath, std::move(onSuccess), std::move(onError), {{Request::kPlayer, Decimal(playerId)}});
}

void FleetMessages::PromoteOfficer(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kPromoteOfficerPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kPlayer, Decimal(playerId)}});
}

void FleetMessages::DemoteOfficer(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kDemoteOfficerPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kPlayer, Decimal(playerId)}});
}

void FleetMessages::InviteByDbid(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kInvitePath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kPlayer, Decimal(playerId)}});
}

void FleetMessages::AutoJoin(CallbackDelegate onSuccess, CallbackDelegate onError) { Get(Request::kAutoJoinPath, std::move(onSuccess), std::move(onError)); }

void FleetMessages::GetFleetDetails(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kDetailsPrefix + Decimal(fleetId), std::move(onSuccess), std::move(onError));
}

void FleetMessages::SetMotd(int64_t guildId, String motd, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kSetMotdPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kMotd, Utf8(motd)}});
}

void FleetMessages::DisbandFleet(int64_t guildId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kDisbandPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kRoot, Decimal(GuildRootID(guildId))}});
}

void FleetMessages::ChangeEnrollmentState(int64_t guildId, String enrollment, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kEnrollmentPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kEnrollment, Utf8(enrollment)}});
}

void FleetMessages::InviteByEmail(int64_t guildId, String email, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kInviteByEmailPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kEmail, Utf8(email)}});
}

void FleetMessages::UpdateProspectivePlayer()
{
    if (!Cached().prospectSuccess)
        Cached().prospectSuccess = DoNothing();
    Get(Request::kProspectivePath, Cached().prospectSuccess,
        ErrorPanel::StandardErrorCallback());
}

void FleetMessages::SearchFleet(int32_t start, int32_t count, String query, String filter, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kSearchPath, std::move(onSuccess), std::move(onError),
        {{Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}, {Request::kType, Utf8(filter)}, {Request::kQuery, Utf8(query)}});
}

void FleetMessages::FindProspectivePlayers(int32_t minLevel, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kFindProspectsPath, std::move(onSuccess), std::move(onError), {{Request::kProspectLevel, Decimal(minLevel)}});
}

void FleetMessages::SearchProspectivePlayers(String text, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kSearchProspectsPath, std::move(onSuccess), std::move(onError), {{Request::kPlayerSearch, Utf8(text)}});
}

void FleetMessages::Leaderboard(int32_t page, int64_t fleetId, int64_t squadId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kLeaderboardPath, std::move(onSuccess), std::move(onError),
         {{Request::kFleetId, Decimal(fleetId)}, {Protocol::Fleets::kSquadId, Decimal(squadId)}, {Request::kPage, Decimal(page)}});
}

void FleetMessages::GetCompleteMemberInfo(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    if (Refused(fleetId, Request::kNoGuildId))
        return;
    Post(Request::kCompleteMembersPath, std::move(onSuccess), std::move(onError), {{Request::kFleetId, Decimal(fleetId)}});
}

void FleetMessages::GetFleetMembersWithRank(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kMembersWithRankPrefix + Decimal(fleetId), std::move(onSuccess), std::move(onError),
        {{Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}});
}

void FleetMessages::GetFleetMembers(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kMembersPrefix + Decimal(fleetId), std::move(onSuccess), std::move(onError),
        {{Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}});
}

void FleetMessages::PromoteLeader(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kPromoteLeaderPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(guildId)}, {Request::kPlayer, Decimal(playerId)}});
}

void FleetMessages::UpdateSettings(int32_t icon, int32_t minLevel, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kSettingsPath, std::move(onSuccess), std::move(onError),
         {{Request::kIcon, Decimal(icon)}, {Request::kMinLevel, Decimal(minLevel)}, {Request::kSettingsTarget, Decimal(fleetId)}});
}

void FleetMessages::UpdateDescription(String description, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kDescriptionPath, std::move(onSuccess), std::move(onError),
         {{Protocol::Fleets::kDescription, Utf8(description)}, {Request::kSettingsTarget, Decimal(fleetId)}});
}

// [SECTION] Squadrons
void FleetMessages::JoinSquad(int64_t squadId, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Post(Request::kJoinPath, std::move(onSuccess), std::move(onError), {{kIdKey, Decimal(squadId)}, {Request::kRoot, Decimal(fleetId)}});
}

void FleetMessages::CreateSquad(int64_t parentId, String name, String description, String type, CallbackDelegate onSuccess,
                                CallbackDelegate onError)
{
    if (Refused(parentId, Request::kNoGuildId))
        return;
    Post(Request::kCreateSquadPath, std::move(onSuccess), std::move(onError),
         {{Request::kName, Utf8(name)}, {Request::kSquadDescription, Utf8(description)}, {Request::kType, Utf8(type)},
          {Request::kGuild, Decimal(parentId)}});
}

void FleetMessages::MakeEligible(bool eligible)
{
    if (eligible)
        Post(Request::kEligiblePath, nullptr, nullptr, {{Request::kEligibility, Request::kEligibleValue}});
    else
        Post(Request::kEligiblePath, nullptr, nullptr);
}

void FleetMessages::SearchSquad(int64_t fleetId, int32_t start, int32_t count, String query, String filter, CallbackDelegate onSuccess,
                                CallbackDelegate onError)
{
    if (Refused(fleetId, Request::kSearchSquadNoFleet))
        return;
    Get(Request::kSearchSquadPath, std::move(onSuccess), std::move(onError),
        {{Request::kGuild, Decimal(fleetId)}, {Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}, {Request::kType, Utf8(filter)},
         {Request::kQuery, Utf8(query)}});
}

void FleetMessages::GetSquads(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    if (Refused(fleetId, Request::kGetSquadsNoFleet))
        return;
    Get(Request::kSquadsPath, std::move(onSuccess), std::move(onError),
        {{Request::kGuild, Decimal(fleetId)}, {Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}});
}

void FleetMessages::GetFleetAndSquadDetails(int64_t fleetId, int64_t squadId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kFleetAndSquadPath, std::move(onSuccess), std::move(onError), {{Request::kGuild, Decimal(squadId)}, {Request::kRoot, Decimal(fleetId)}});
}

void FleetMessages::GetSquadEligibleMembers(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    Get(Request::kEligibleMembersPrefix + Decimal(fleetId), std::move(onSuccess), std::move(onError),
        {{Request::kStart, Decimal(start)}, {Request::kCount, Decimal(count)}});
}

int64_t FleetMessages::GuildRootID(int64_t guildId)
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || account->GetSquadId() != guildId)
        return 0;
    return account->GetFleetId();
}
}
