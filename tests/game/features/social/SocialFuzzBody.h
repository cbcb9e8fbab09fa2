#pragma once
// The social records' fuzz body: arbitrary JSON loaded as one record, its reader chosen by the
// first byte, then every rule read on the result. Shared by the fuzz target and the replay of its
// seeds in the ordinary test run.
//   0 the friends summary, 1 a public profile with its relation, 2 the where-now answer,
//   3 a mailbox counter, 4 a message list with bodies, 5 the starbase with its rooms (through the
//   captain), 6 the fleet records: a fleet, its details, a member and a refusal body

#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cmath>
#include <cstdint>
#include <string>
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
        Game::StarbaseMainPanel::CheckForBlockedRooms(rooms);
    }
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
    {
        const Ref<Game::FleetInfo> fleet = LoadInResponse<Game::FleetInfo>(value);
        (void)fleet->IsLeader();
        (void)fleet->IsOfficer();
        (void)fleet->IsOpen();
        (void)fleet->IsRestricted();
        // (The rank's display text is localised, which the fuzz world without the engine has not.)
        (void)LoadInResponse<Game::FleetDetails>(value)->IsInvitation();
        const Ref<Game::FleetMember> member = LoadInResponse<Game::FleetMember>(value);
        (void)member->IsInSquad();
        (void)member->IsFleetLeaderOrOfficer();
        (void)member->ActiveRecently();
        (void)member->ActivitySeconds();
        break;
    }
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
}
}
