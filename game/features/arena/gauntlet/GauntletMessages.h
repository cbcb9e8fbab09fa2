#pragma once
// The gauntlet requests: one NetMsg call each, parameters in order, integers in decimal and flags
// as "True" or "False".
//
//     GauntletMessages::ExecuteCrewContest(gauntlet->gauntletId, crew->id, opponent->id, fighter->id, false, onSuccess, onError);

#include "game/core/net/NetMsg.h"

#include <array>
#include <cstdint>

namespace Game
{
class GauntletMessages
{
public:
    // Always sent with -1: the current gauntlet.
    static Ref<NetMsg> Status(int32_t gauntletId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> YourRankings(int32_t gauntletId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    static Ref<NetMsg> TopRankings(int32_t gauntletId, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // One key per crew slot.
    static Ref<NetMsg> EnterCrewContestGauntlet(int32_t gauntletId, const std::array<int32_t, 5>& crewIds, CallbackDelegate onSuccess = {},
                                                CallbackDelegate onError = {});
    // An answer whose results are missing or have fewer than six rolls or critical flags a side
    // goes to onError, as a failed request.
    static Ref<NetMsg> ExecuteCrewContest(int32_t gauntletId, int32_t crewId, int32_t opponentId, int32_t opponentCrewId, bool flag,
                                          CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
    // paid: the bought refresh of the pool; false: the free call when the join view closes.
    static Ref<NetMsg> RefreshOpponentPoolAndReviveCrew(int32_t gauntletId, bool paid, CallbackDelegate onSuccess = {},
                                                        CallbackDelegate onError = {});
    static Ref<NetMsg> ReviveAfterCrewContestLoss(int32_t gauntletId, int32_t crewId, bool preserveStreak, CallbackDelegate onSuccess = {},
                                                  CallbackDelegate onError = {});
    // Marks the gauntlet for an update first.
    static Ref<NetMsg> ClaimRankRewards(CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
};
}
