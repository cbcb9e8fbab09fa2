// Arbitrary JSON as every social record: the fleet records and replies, fleet members, the player
// records and the leaderboard row, each loaded twice (fresh and over itself), then every rule read on
// the result. No crash, no NaN colour and no out-of-range conversion (the sanitizer build traps one).
// The localised texts are left out: the fuzz world has no player preferences for the language.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/friends/FriendsRecords.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

template <class T>
Ref<T> Loaded(const Json::Value& data)
{
    const Ref<T> record = ScriptRuntime::New<T>();
    JsonSerializable::Deserialize(record.Get(), data, 0);
    JsonSerializable::Deserialize(record.Get(), data, 1);
    return record;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void ReadPlayer(const Ref<PlayerBasic>& player)
{
    if (!player)
        return;
    const int64_t seconds = player->ActivitySeconds();
    Check(seconds >= 0);
    const ReravUveruv::Color colour = PlayerBasic::ActivityColor(seconds);
    Check(std::isfinite(colour.r) && std::isfinite(colour.g) && std::isfinite(colour.b));
    if (seconds >= PlayerBasic::kRecentActivityWindow)
        (void)PlayerBasic::ActivityText(seconds).Length();
    (void)player->ActiveRecently();
    (void)player->displayName.Length();
}

void ReadFleet(const Ref<BasicFleetInfo>& fleet)
{
    if (!fleet)
        return;
    const int32_t state = fleet->EntrollmentState();
    Check(state >= 0 && state <= 2);
    Check(!(fleet->IsOpen() && fleet->IsRestricted()));
    (void)BasicFleetInfo::EntrollmentIntToString(fleet->iconIndex).Length();
    if (fleet->minLevel != 0)
        (void)fleet->MinLevelString().Length();
    Check(bool(fleet->GetIconRef()));
    (void)fleet->toString().Length();
}

void ReadDetails(const Ref<FleetDetails>& details)
{
    if (!details)
        return;
    ReadFleet(details);
    if (details->leaderboardRank > 0)
        (void)details->GetRankString().Length();
    (void)details->IsInvitation();
    ReadPlayer(details->leaderboardEntry);
    if (details->channels)
        (void)details->channels->channelA.Length();
}

void ReadMember(const Ref<FleetMember>& member)
{
    if (!member)
        return;
    ReadPlayer(member);
    (void)(member->IsFleetLeader() + member->IsFleetLeaderOrOfficer() + member->IsSquadLeader() + member->IsSquadLeaderOrOfficer());
    Check(member->IsInSquad() == (member->squadId > 0));
}

template <class List, class F>
void Each(const List& list, F read)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        read((*list)[i]);
}

void LoadEverything(const Json::Value& data)
{
    ReadPlayer(Loaded<PlayerBasic>(data));
    ReadPlayer(Loaded<LeaderboardEntry>(data));
    ReadMember(Loaded<FleetMember>(data));
    const Ref<FleetInfo> own = Loaded<FleetInfo>(data);
    ReadFleet(own);
    (void)(own->IsLeader() + own->IsOfficer() + own->IsMember());
    ReadDetails(Loaded<FleetDetails>(data));
    ReadDetails(Loaded<GetFleetDetailsResponse>(data));

    const Ref<GetFleetAndSquadResponse> both = Loaded<GetFleetAndSquadResponse>(data);
    ReadDetails(both->fleet);
    ReadDetails(both->squad);
    const Ref<GetFleetMembersResponse> members = Loaded<GetFleetMembersResponse>(data);
    if (members->fleet)
        Each(members->fleet->members, ReadMember);
    const Ref<GetFleetAllMembersAllSquadsResponse> all = Loaded<GetFleetAllMembersAllSquadsResponse>(data);
    Each(all->members, ReadMember);
    Each(all->squads, ReadDetails);
    Each(Loaded<SearchFleetResponse>(data)->fleets, ReadDetails);
    Each(Loaded<SearchSquadResponse>(data)->squads, ReadDetails);
    (void)Loaded<GuildLeaderResponse>(data)->IsLeader();
    const Ref<FleetPlayerSearch> players = Loaded<FleetPlayerSearch>(data);
    for (size_t i = 0; players->players && i < players->players->GetLength(); ++i)
        ReadPlayer((*players->players)[i]);

    const Ref<PlayerPublic> profile = Loaded<PlayerPublic>(data);
    ReadFleet(profile->fleet);
    if (profile->onlineStatus)
        (void)profile->onlineStatus->secondsSinceSeen;
    if (profile->status)
        (void)profile->status->blocked;
    (void)Loaded<PlayerBrief>(data)->displayName.Length();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        std::vector<uint8_t> bytes(data, data + size);
        const Json::Value parsed = Json::Deserialize(bytes.data(), bytes.size());
        LoadEverything(parsed);
        (void)FleetError::FromBody(std::string_view(reinterpret_cast<const char*>(data), size))->code;
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
