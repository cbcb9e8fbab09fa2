#pragma once
// FleetMessages: every fleet, squadron, fleet-activity and fleet-search request. Each builds one
// request with the caller's callbacks; the only state is three default callbacks, made once.

#include "game/core/net/NetMsg.h"

#include <cstdint>

namespace Game
{
class FleetMessages
{
public:
    // [SECTION] Fleet activities
    static void RefreshActivities(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void ActivityContributions(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void ClaimAllActivities(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void ClaimActivity(int32_t activityId, CallbackDelegate onSuccess, CallbackDelegate onError);

    // [SECTION] The fleet
    static void CheckName(String name, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void CreateFleet(String name, String icon, String type, String minLevel, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void JoinFleet(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Only the latest refresh counts; failures are a log line. No success callback: one that does
    // nothing.
    static void RefreshFleet(CallbackDelegate onSuccess = {});
    static void KickOrLeave(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void SquadLeader(int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void PromoteOfficer(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void DemoteOfficer(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void InviteByDbid(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void AutoJoin(CallbackDelegate onSuccess, CallbackDelegate onError);
    static void GetFleetDetails(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void SetMotd(int64_t guildId, String motd, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void DisbandFleet(int64_t guildId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void ChangeEnrollmentState(int64_t guildId, String enrollment, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void InviteByEmail(int64_t guildId, String email, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Success does nothing; errors show the standard error.
    static void UpdateProspectivePlayer();
    static void SearchFleet(int32_t start, int32_t count, String query, String filter, CallbackDelegate onSuccess,
                            CallbackDelegate onError);
    static void FindProspectivePlayers(int32_t minLevel, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void SearchProspectivePlayers(String text, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void Leaderboard(int32_t page, int64_t fleetId, int64_t squadId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Guarded: an id of 0 or less logs and sends nothing.
    static void GetCompleteMemberInfo(int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void GetFleetMembersWithRank(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess,
                                        CallbackDelegate onError);
    static void GetFleetMembers(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void PromoteLeader(int64_t guildId, int64_t playerId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void UpdateSettings(int32_t icon, int32_t minLevel, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void UpdateDescription(String description, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);

    // [SECTION] Squadrons
    static void JoinSquad(int64_t squadId, int64_t fleetId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Guarded like GetCompleteMemberInfo.
    static void CreateSquad(int64_t parentId, String name, String description, String type, CallbackDelegate onSuccess,
                            CallbackDelegate onError);
    // No callbacks; false sends the path without parameters.
    static void MakeEligible(bool eligible);
    // Guarded: a fleet id of 0 or less logs and sends nothing.
    static void SearchSquad(int64_t fleetId, int32_t start, int32_t count, String query, String filter, CallbackDelegate onSuccess,
                            CallbackDelegate onError);
    static void GetSquads(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void GetFleetAndSquadDetails(int64_t fleetId, int64_t squadId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static void GetSquadEligibleMembers(int64_t fleetId, int32_t start, int32_t count, CallbackDelegate onSuccess,
                                        CallbackDelegate onError);

    // The player's fleet id when the id is the player's own squadron, else 0.
    static int64_t GuildRootID(int64_t guildId);
};
}
