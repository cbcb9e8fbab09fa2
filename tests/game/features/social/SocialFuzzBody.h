#pragma once
// The social records' fuzz body: arbitrary JSON loaded as one record, its reader chosen by the
// first byte, then every rule read on the result. Shared by the fuzz target and the replay of its
// seeds in the ordinary test run.
//   0 the friends summary, 1 a public profile with its relation, 2 the where-now answer,
//   3 a mailbox counter, 4 a message list with bodies, 5 the starbase with its rooms (through the
//   captain), 6 the fleet and player records: every fleet reply, members, profiles, the
//   leaderboard row, each loaded fresh and over itself, and the text as a refusal body

#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GameTests::SocialFuzz
{
using ScriptRuntime::Ref;

// A result that must be a number: never NaN.
inline void Finite(float value)
{
    if (std::isnan(value))
        __builtin_trap();
}

inline void AskTheFriendRules(const Ref<Game::Friends::Summary>& summary)
{
    (void)summary->FriendTotalCount();
    (void)summary->FriendOnlineCount();
    for (int64_t dbid : {int64_t(0), int64_t(-1), int64_t(1), INT64_MAX})
        (void)summary->IsPlayerMuted(dbid);
    for (int32_t i = 0; summary->friends && i < summary->friends->Count(); ++i)
        if (const Ref<Game::Friends::Player> player = (*summary->friends)[i])
            (void)summary->IsPlayerBlocked(player->dbid);
}

inline void AskTheRoomRules(const Game::StarbaseList<Game::StarbaseRoomData>& rooms)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int32_t i = 0; rooms && i < rooms->Count(); ++i)
            if (const Ref<Game::StarbaseRoomData> room = (*rooms)[i])
            {
                (void)room->get_State();
                (void)room->get_Priority();
                (void)room->get_CurrentUpgrade();
                (void)room->get_NextUpgrade();
                (void)room->get_Background();
                Finite(room->upgradedFinishTime.SecondsFromNow());
            }
        Game::StarbaseRules::CheckForBlockedRooms(rooms);
    }
}

using FuzzWorld::Check;
using FuzzWorld::Loaded;

inline void ReadPlayer(const Ref<Game::PlayerBasic>& player)
{
    if (!player)
        return;
    const int64_t seconds = player->ActivitySeconds();
    Check(seconds >= 0);
    const ReravUveruv::Color colour = Game::PlayerBasic::ActivityColor(seconds);
    Check(std::isfinite(colour.r) && std::isfinite(colour.g) && std::isfinite(colour.b));
    if (seconds >= Game::PlayerBasic::kRecentActivityWindow)
        (void)Game::PlayerBasic::ActivityText(seconds).Length();
    (void)player->ActiveRecently();
    (void)player->displayName.Length();
}

inline void ReadFleet(const Ref<Game::BasicFleetInfo>& fleet)
{
    if (!fleet)
        return;
    const int32_t state = fleet->EntrollmentState();
    Check(state >= 0 && state <= 2);
    Check(!(fleet->IsOpen() && fleet->IsRestricted()));
    (void)Game::BasicFleetInfo::EntrollmentIntToString(fleet->iconIndex).Length();
    if (fleet->minLevel != 0)
        (void)fleet->MinLevelString().Length();
    Check(bool(fleet->GetIconRef()));
    (void)fleet->toString().Length();
}

// (The rank's display text is localised, which the fuzz world without the engine has not.)
inline void ReadDetails(const Ref<Game::FleetDetails>& details)
{
    if (!details)
        return;
    ReadFleet(details);
    (void)details->IsInvitation();
    ReadPlayer(details->leaderboardEntry);
    if (details->channels)
        (void)details->channels->channelA.Length();
}

inline void ReadMember(const Ref<Game::FleetMember>& member)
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

inline void ReadFleetRecords(const Game::Json::Value& data)
{
    using namespace Game;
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

inline void ReadValue(uint8_t reader, const Game::Json::Value& value)
{
    using FuzzWorld::LoadInResponse;
    switch (reader % 7)
    {
    case 0:
        AskTheFriendRules(LoadInResponse<Game::Friends::Summary>(value));
        break;
    case 1:
        if (const Ref<Game::PlayerPublic> profile = LoadInResponse<Game::PlayerPublic>(value); profile->status)
        {
            (void)profile->status->friendship;
            (void)profile->status->invitation;
        }
        break;
    case 2:
        try
        {
            (void)Game::FriendStatus::New(value);
        }
        catch (const ScriptRuntime::ThrownScriptException&)
        {
        }
        break;
    case 3:
        (void)LoadInResponse<Game::Counts>(value)->get_received();
        break;
    case 4:
        if (const Ref<Game::Mail::ListBodyResponse> list = LoadInResponse<Game::Mail::ListBodyResponse>(value); list->messages)
            for (int32_t i = 0; i < list->messages->Count(); ++i)
                if (const Ref<Game::MessageDetails> message = (*list->messages)[i])
                {
                    (void)message->GetDateString();
                    (void)message->HasExpiry();
                    (void)message->FromGame();
                }
        break;
    case 5:
    {
        const Ref<Game::Account> account = Game::Account::get_Instance();
        if (!account || !account->character)
            break;
        Game::NetMsg::StartedProcessingResponse();
        Game::JsonSerializable::Deserialize(account->character.Get(), value, 0);
        Game::NetMsg::FinishedProcessingResponse(nullptr);
        if (const Ref<Game::Starbase> starbase = account->character->get_Starbase())
        {
            (void)starbase->get_DonationsRemaining();
            AskTheRoomRules(starbase->get_Rooms());
        }
        (void)Game::Starbase::get_Buffs();
        break;
    }
    default:
        ReadFleetRecords(value);
        break;
    }
}

// The account with its captain, filed as a first player response would, for the starbase reader.
inline void FileAccountWithCaptain()
{
    Game::NetMsg::ApplyResponse(Game::Json::Read(R"({"action":"update","player":{"id":1,"character":{"id":2}}})"),
                                Game::NetMsgResponse::New(nullptr));
}

inline void ReadFromBytes(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    FileAccountWithCaptain();
    std::vector<uint8_t> bytes(data + 1, data + size); // the parser works in place
    ReadValue(data[0], Game::Json::Deserialize(bytes.data(), bytes.size()));
    if (data[0] % 7 == 6)
        (void)Game::FleetError::FromBody(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))->code;
}
}
