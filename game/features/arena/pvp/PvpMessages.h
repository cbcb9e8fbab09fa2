#pragma once
// The arena requests: one NetMsg call each with its own path, the division named by id under the
// one division key, numbers in decimal. Failures go to the caller's error callback; none retries.
//
//     PvpMessages::Opponents(division->id, onOpponents, CallbackDelegate::From(&ErrorPanel::DoStandardErrorUnlockUI));

#include "game/core/net/NetMsg.h"

#include <cstdint>

namespace Game
{
class InflatedShipSetup;

class PvpMessages
{
public:
    // GET; the answer brings a new timer inside the captain's record.
    static Ref<NetMsg> RewardTimer(CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // POST: the division, the ship's id under the ship's type name, then one seat key per filled
    // station of the ship. A setup without a ship is not sent: onError runs with a null response.
    static Ref<NetMsg> SetShipSetup(int32_t division, const ScriptRuntime::Ref<InflatedShipSetup>& setup, CallbackDelegate onSuccess = {},
                                    CallbackDelegate onError = {});
    static Ref<NetMsg> Rewards(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> PlayerRank(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // The leaderboards answer with a PVPLeaderboard under the arena results key.
    static Ref<NetMsg> PvpRankings(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> YourRankings(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // The answer's plain data is an OpponentsResponse.
    static Ref<NetMsg> Opponents(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> FriendRankings(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> FleetmateRankings(int32_t division, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // The defender's setup as an OpponentInfo under the defender key.
    static Ref<NetMsg> InspectDefender(int32_t division, int32_t playerId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});

    // The seat key of battle station i ("crew_<i>_id").
    static String SeatKey(int32_t station);
};
}
