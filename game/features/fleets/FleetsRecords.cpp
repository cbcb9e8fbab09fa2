#include "game/features/fleets/FleetsRecords.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/serialize/Streams.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_map>

namespace Game
{
namespace Key = Protocol::Fleets;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
using IconArray = Ref<ScriptRuntime::Array<Ref<ImageRef>>>;

struct FleetStatics
{
    Ref<ScriptRuntime::List<int64_t>> invited;
    IconArray icons;
};
FleetStatics& Statics()
{
    static FleetStatics s_Statics;
    return s_Statics;
}
// For test fixtures only: a forced restart keeps both.
[[maybe_unused]] const bool s_StaticsReset = (ScriptRuntime::RegisterResetHook("BasicFleetInfo", [] { Statics() = FleetStatics(); }), true);

bool Is(const String& text, const char* literal) { return !text.IsNull() && text.ToUTF8() == literal; }

std::u16string LowerInvariant(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& unit : lower)
        if (unit < 0xD800 || unit > 0xDFFF)
            unit = char16_t(std::towlower(wint_t(unit)));
    return lower;
}
}

// [SECTION] BasicFleetInfo
BasicFleetInfo::BasicFleetInfo() : name(Key::kDefaultName) {}

void BasicFleetInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kRank, rank);
    stream.Serialize(Key::kCreated, created);
    stream.Serialize(Key::kEnrollment, enrollment);
    stream.Serialize(Key::kIcon, iconIndex);
    stream.Serialize(Key::kMinLevel, minLevel);
    stream.Serialize(Key::kAuxValue, auxValue);
    stream.Serialize(Key::kStarbaseLevel, starbaseLevel);
}

Ref<ScriptRuntime::List<int64_t>> BasicFleetInfo::invitedPlayerIds()
{
    if (!Statics().invited)
        Statics().invited = ScriptRuntime::New<ScriptRuntime::List<int64_t>>();
    return Statics().invited;
}

int32_t BasicFleetInfo::EntrollmentStringToEnum(const String& text)
{
    static const std::unordered_map<std::u16string, int32_t> s_States = {
        {LowerInvariant(String(Key::kRestricted).Units()), Key::kRestrictedState},
        {LowerInvariant(String(Key::kOpen).Units()), Key::kOpenState},
    };
    if (text.IsNull())
        return Key::kClosedState;
    const auto found = s_States.find(LowerInvariant(text.Units()));
    if (found == s_States.end())
        return Key::kClosedState;
    return found->second == Key::kRestrictedState || found->second == Key::kOpenState ? found->second : Key::kClosedState;
}

String BasicFleetInfo::EntrollmentIntToString(int32_t index)
{
    if (index == Key::kOpenState)
        return String(Key::kOpen);
    if (index == Key::kRestrictedState)
        return String(Key::kRestricted);
    return String(Key::kClosed);
}

bool BasicFleetInfo::IsOpen() const { return Is(enrollment, Key::kOpen); }
bool BasicFleetInfo::IsRestricted() const { return Is(enrollment, Key::kRestricted); }

String BasicFleetInfo::MinLevelString() const
{
    if (minLevel == 0)
        return LanguageManager::Get(String(Key::kNoMinimumKey));
    return String(std::string(Key::kMinLevelPrefix) + std::to_string(minLevel) + Key::kMinLevelSuffix);
}

IconArray BasicFleetInfo::GetIconOptions()
{
    if (Statics().icons)
        return Statics().icons;
    const Ref<Character> captain = Account::get_Captain();
    const auto factions = captain ? captain->factions : nullptr;
    const int32_t count = factions ? factions->Count() : 0;
    IconArray icons = ScriptRuntime::NewArray<Ref<ImageRef>>(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<Faction> faction = (*factions)[i])
            (*icons)[size_t(i)] = faction->icon;
    Statics().icons = icons;
    return icons;
}

Ref<ImageRef> BasicFleetInfo::GetIconRef() const
{
    const IconArray icons = GetIconOptions();
    if (iconIndex < 0 || size_t(iconIndex) >= icons->GetLength() || !(*icons)[size_t(iconIndex)])
        return ScriptRuntime::New<ImageRef>();
    return (*icons)[size_t(iconIndex)];
}

int32_t BasicFleetInfo::GetMaxFleetSize() { return Key::kMaxFleetSize; }
int32_t BasicFleetInfo::GetMaxSquadSize() { return Key::kMaxSquadSize; }

String BasicFleetInfo::toString() const
{
    return String(std::string(Key::kDebugIdLabel) + std::to_string(id) + Key::kDebugNameLabel + name.ToUTF8() + Key::kDebugRankLabel +
                  rank.ToUTF8());
}

// [SECTION] FleetInfo
void FleetInfo::Serialize(IStreamSerializer& stream)
{
    BasicFleetInfo::Serialize(stream);
    RaiseEvent(OnFleetLoaded);
    PushHandlers::Chat::Update();
}

bool FleetInfo::IsLeader() const { return IsMember() && Is(rank, Key::kLeaderRank); }
bool FleetInfo::IsOfficer() const { return IsMember() && Is(rank, Key::kOfficerRank); }

// [SECTION] FleetDetails, FleetChannels, FleetError
void FleetChannels::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kChannelA, channelA);
    stream.Serialize(Key::kChannelB, channelB);
}

void FleetDetails::Serialize(IStreamSerializer& stream)
{
    BasicFleetInfo::Serialize(stream);
    stream.Serialize(Key::kDescription, description);
    stream.Serialize(Key::kMotd, motd);
    stream.Serialize(Key::kChannels, channels);
    stream.Serialize(Key::kSpareCount, spareCount);
    stream.Serialize(Key::kMemberCount, memberCount);
    stream.Serialize(Key::kMaxMembers, maxMembers);
    stream.Serialize(Key::kCreatedMs, createdMs);
    stream.Serialize(Key::kInvitationId, invitationId);
    stream.Serialize(Key::kLeaderboardEntry, leaderboardEntry);
    stream.Serialize(Key::kLeaderboardRank, leaderboardRank);
}

String FleetDetails::GetRankString() const
{
    if (leaderboardRank > 0)
        return String(std::to_string(leaderboardRank));
    return LanguageManager::Get(String(Key::kUnrankedKey));
}

void FleetError::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kErrorCode, code); }

Ref<FleetError> FleetError::FromBody(std::string_view body)
{
    const Ref<FleetError> error = ScriptRuntime::New<FleetError>();
    std::string problem;
    const Json::Value value = Json::Read(body, &problem);
    if (problem.empty() && value.AsDict())
        JsonSerializable::Deserialize(error.Get(), value, 0);
    return error;
}

// [SECTION] FleetMember
void FleetMember::Serialize(IStreamSerializer& stream)
{
    PlayerBasic::Serialize(stream);
    stream.Serialize(Key::kRank, rank);
    stream.Serialize(Key::kSquadRank, squadRank);
    stream.Serialize(Key::kCrewAvatar, crewAvatar);
    stream.Serialize(Key::kExtraValue, extraValue);
    stream.Serialize(Key::kDailyActivity, dailyActivity);
    stream.Serialize(Key::kLeaderboardRank, leaderboardRank);
    stream.Serialize(Key::kSquadId, squadId);
}

bool FleetMember::IsFleetLeader() const { return Is(rank, Key::kLeaderRank); }
bool FleetMember::IsFleetLeaderOrOfficer() const { return Is(rank, Key::kLeaderRank) || Is(rank, Key::kOfficerRank); }
bool FleetMember::IsSquadLeader() const { return Is(squadRank, Key::kLeaderRank); }
bool FleetMember::IsSquadLeaderOrOfficer() const { return Is(squadRank, Key::kLeaderRank) || Is(squadRank, Key::kOfficerRank); }

String FleetMember::LocalizedRank() const
{
    if (Is(rank, Key::kLeaderRank))
        return LanguageManager::Get(String(Key::kLeaderLabelKey));
    if (Is(rank, Key::kOfficerRank))
        return LanguageManager::Get(String(Key::kOfficerLabelKey));
    return LanguageManager::Get(String(Key::kMemberLabelKey));
}

// [SECTION] Replies
void InnerFleetMembersResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kMembers, members); }
void GetFleetMembersResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::AccountMember::kFleet, fleet); }
void GetFleetAllMembersAllSquadsResponse::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Key::kMembers, members);
    stream.SerializeList(Key::kSquads, squads);
}
void GetFleetAndSquadResponse::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::AccountMember::kFleet, fleet);
    stream.Serialize(Protocol::AccountMember::kSquadron, squad);
}
void SearchFleetResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kFleets, fleets); }
void SearchSquadResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kSquads, squads); }
void GuildLeaderResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

ScriptRuntime::Ref<GuildLeaderResponse> GuildLeaderResponse::From(const ScriptRuntime::Ref<NetMsgResponse>& response)
{
    const ScriptRuntime::Ref<GuildLeaderResponse> leader = ScriptRuntime::New<GuildLeaderResponse>();
    if (response)
        response->DeserializeInto(Protocol::Fleets::kLeaderboardEntry, leader.Get());
    return leader;
}
void FleetPlayerSearch::Serialize(IStreamSerializer& stream) { stream.SerializeArray(Key::kPlayers, players); }

FleetActivityMilestone::FleetActivityMilestone() : rewards(ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>()) {}

void FleetActivityMilestone::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kMilestoneThreshold, threshold);
    stream.Serialize(Key::kMilestoneClaimed, claimed);
    stream.Serialize(Key::kMilestoneClaimable, claimable);
    stream.SerializeList(Key::kMilestoneRewards, rewards);
}

FleetActivity::FleetActivity() : milestones(ScriptRuntime::New<ScriptRuntime::List<Ref<FleetActivityMilestone>>>()) {}

void FleetActivity::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Starbase::kId, id);
    stream.Serialize(Protocol::Starbase::kLongDescription, description);
    stream.Serialize(Protocol::Starbase::kName, name);
    ISerializableExtension::SerializeEnum(stream, Key::kActivityCategory, category);
    stream.Serialize(Key::kActivityIcon, icon);
    stream.Serialize(Key::kActivityExtraText, extraText);
    stream.Serialize(Key::kActivityGoal, goal);
    stream.Serialize(Key::kActivityProgress, progress);
    stream.Serialize(Key::kActivityClaimableCount, claimableCount);
    stream.SerializeList(Key::kActivityMilestones, milestones);
}

float FleetActivity::MarkerFraction(int32_t threshold, int32_t goal)
{
    if (goal <= 0)
        return 1.0f;
    return float(std::clamp(double(threshold) / double(goal), 0.0, 1.0));
}

float FleetActivity::BarFill(int32_t progress, int32_t goal) { return MarkerFraction(progress, goal); }

void FleetActivityContribution::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kContributionPlayerName, playerName);
    stream.Serialize(Key::kContributionAvatar, avatar);
    stream.Serialize(Protocol::Starbase::kCurrentPoints, points);
}

FleetActivityContributionsResponse::FleetActivityContributionsResponse()
    : contributions(ScriptRuntime::New<ScriptRuntime::List<Ref<FleetActivityContribution>>>())
{
}

void FleetActivityContributionsResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kContributions, contributions); }

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BasicFleetInfo>("", "BasicFleetInfo")
        .Field("id", &BasicFleetInfo::id)
        .Field("name", &BasicFleetInfo::name)
        .Field("rank", &BasicFleetInfo::rank)
        .Field("enrollment", &BasicFleetInfo::enrollment)
        .Field("iconIndex", &BasicFleetInfo::iconIndex)
        .Field("minLevel", &BasicFleetInfo::minLevel)
        .Field("starbaseLevel", &BasicFleetInfo::starbaseLevel);
    image.Class<FleetInfo>("", "FleetInfo");
    image.Class<FleetChannels>("", "FleetChannels").Field("channelA", &FleetChannels::channelA).Field("channelB", &FleetChannels::channelB);
    image.Class<FleetDetails>("", "FleetDetails")
        .Field("description", &FleetDetails::description)
        .Field("motd", &FleetDetails::motd)
        .Field("channels", &FleetDetails::channels)
        .Field("memberCount", &FleetDetails::memberCount)
        .Field("maxMembers", &FleetDetails::maxMembers)
        .Field("leaderboardEntry", &FleetDetails::leaderboardEntry);
    image.Class<FleetError>("", "FleetError").Field("code", &FleetError::code);
    image.Class<FleetMember>("", "FleetMember")
        .Field("rank", &FleetMember::rank)
        .Field("squadRank", &FleetMember::squadRank)
        .Field("crewAvatar", &FleetMember::crewAvatar)
        .Field("squadId", &FleetMember::squadId);
    image.Class<InnerFleetMembersResponse>("", "InnerFleetMembersResponse").Field("members", &InnerFleetMembersResponse::members);
    image.Class<GetFleetMembersResponse>("", "GetFleetMembersResponse").Field("fleet", &GetFleetMembersResponse::fleet);
    image.Class<GetFleetAllMembersAllSquadsResponse>("", "GetFleetAllMembersAllSquadsResponse")
        .Field("members", &GetFleetAllMembersAllSquadsResponse::members)
        .Field("squads", &GetFleetAllMembersAllSquadsResponse::squads);
    image.Class<GetFleetAndSquadResponse>("", "GetFleetAndSquadResponse")
        .Field("fleet", &GetFleetAndSquadResponse::fleet)
        .Field("squad", &GetFleetAndSquadResponse::squad);
    image.Class<GetFleetDetailsResponse>("", "GetFleetDetailsResponse");
    image.Class<SearchFleetResponse>("", "SearchFleetResponse").Field("fleets", &SearchFleetResponse::fleets);
    image.Class<SearchSquadResponse>("", "SearchSquadResponse").Field("squads", &SearchSquadResponse::squads);
    image.Class<GuildLeaderResponse>("", "GuildLeaderResponse").Field("id", &GuildLeaderResponse::id);
    image.Class<FleetPlayerSearch>("", "FleetPlayerSearch").Field("players", &FleetPlayerSearch::players);
    image.Class<FleetActivityMilestone>("", "FleetActivityMilestone")
        .Field("threshold", &FleetActivityMilestone::threshold)
        .Field("claimed", &FleetActivityMilestone::claimed)
        .Field("claimable", &FleetActivityMilestone::claimable)
        .Field("rewards", &FleetActivityMilestone::rewards);
    image.Class<FleetActivity>("", "FleetActivity")
        .Field("id", &FleetActivity::id)
        .Field("description", &FleetActivity::description)
        .Field("name", &FleetActivity::name)
        .Field("icon", &FleetActivity::icon)
        .Field("extraText", &FleetActivity::extraText)
        .Field("goal", &FleetActivity::goal)
        .Field("progress", &FleetActivity::progress)
        .Field("claimableCount", &FleetActivity::claimableCount)
        .Field("milestones", &FleetActivity::milestones);
    image.Class<FleetActivityContribution>("", "FleetActivityContribution")
        .Field("playerName", &FleetActivityContribution::playerName)
        .Field("avatar", &FleetActivityContribution::avatar)
        .Field("points", &FleetActivityContribution::points);
    image.Class<FleetActivityContributionsResponse>("", "FleetActivityContributionsResponse")
        .Field("contributions", &FleetActivityContributionsResponse::contributions);
}
}
