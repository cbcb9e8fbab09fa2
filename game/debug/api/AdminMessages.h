#pragma once
// The client of the game server's admin API: one GET request per operation, its parameters in
// order, integers as decimal text, booleans as True or False, floats as their general text and
// texts as given. Nothing is checked here: whether a request may act is the server's decision.
// The class keeps no state and reads no replies; each reply goes to the callbacks passed in
// (either may be null).
//
//     AdminMessages::GiveItem(String("tritanium"), 5, onSuccess, onError);

#include "game/core/net/NetMsg.h"

#include <cstdint>

namespace Game
{
enum class Currency : int32_t;

class AdminMessages
{
public:
    using Callback = CallbackDelegate;

    // [SECTION] Starbase and entitlements
    static void ClearStarbase(int64_t fleetId, Callback onSuccess, Callback onError);
    static void CompleteStarbaseRoom(Callback onSuccess, Callback onError);
    static void DonateToRoom(String amount, String item, String room, Callback onSuccess, Callback onError);
    static void GrantEntitlement(String entitlement, Callback onSuccess, Callback onError);
    static void RevokeEntitlement(String entitlement, Callback onSuccess, Callback onError);

    // [SECTION] Items, buffs, crew, currencies and experience
    static void GiveRandomItems(int32_t count, Callback onSuccess, Callback onError);
    static void GiveItem(String symbol, int32_t count, Callback onSuccess, Callback onError);
    static void GiveItemById(int32_t archetypeId, Callback onSuccess, Callback onError);
    static void GiveBuff(String symbol, Callback onSuccess, Callback onError);
    static void RemoveBuff(String symbol, Callback onSuccess, Callback onError);
    static void RemoveItem(int32_t archetypeId, int32_t count, Callback onSuccess, Callback onError);
    static void GiveCrew(String symbol, int32_t level, int32_t secondNumber, Callback onSuccess, Callback onError);
    static void GiveMoney(Currency currency, int32_t amount, Callback onSuccess, Callback onError);
    // The parameter key of the currency; null for a currency GiveMoney does not support.
    static String StringForCurrency(Currency currency);
    static void GiveXp(int32_t crewId, int32_t amount, Callback onSuccess, Callback onError);
    static void GiveCharacterXp(int32_t amount, Callback onSuccess, Callback onError);

    // [SECTION] Tickets, places, clock, energy and VIP
    static void AddCadetTickets(int32_t amount, Callback onSuccess, Callback onError);
    static void AddTickets(String kind, int32_t amount, Callback onSuccess, Callback onError);
    static void ResetTickets(String kind, Callback onSuccess, Callback onError);
    static void ResetCadetTickets(Callback onSuccess, Callback onError);
    static void ZelboReset(int32_t number, Callback onSuccess, Callback onError);
    static void ListSystems(Callback onSuccess, Callback onError);
    static void ListPlacesInSystem(String system, Callback onSuccess, Callback onError);
    static void GivePlace(String place, Callback onSuccess, Callback onError);
    static void GiveShipLoadout(String loadout, Callback onSuccess, Callback onError);
    static void SetUtcOffset(int32_t minutes, Callback onSuccess, Callback onError);
    static void AddUtcOffset(int32_t minutes, Callback onSuccess, Callback onError);
    static void SetEnergy(int32_t amount, Callback onSuccess, Callback onError);
    static void AddVipPoints(int32_t points, Callback onSuccess, Callback onError);
    static void SetVipLevel(int32_t level, Callback onSuccess, Callback onError);

    // [SECTION] Missions, resets, factions, disputes, conflicts and quests
    static void GiveMission(String mission, Callback onSuccess, Callback onError);
    // A null mission sends the key with an empty value.
    static void SkipMission(String mission, Callback onSuccess, Callback onError);
    static void ForceMastery(String id, int32_t level, int32_t secondNumber, Callback onSuccess, Callback onError);
    static void Reset(Callback onSuccess, Callback onError);
    static void ResetConflicts(Callback onSuccess, Callback onError);
    static void ModifyReputation(String faction, int32_t amount, Callback onSuccess, Callback onError);
    static void OverrideCompletedShuttleMissionCount(String faction, int32_t count, Callback onSuccess, Callback onError);
    static void StartDispute(String dispute, Callback onSuccess, Callback onError);
    static void GiveDisputePoints(String dispute, String faction, int32_t points, Callback onSuccess, Callback onError);
    static void CompleteDisputeMissions(String dispute, Callback onSuccess, Callback onError);
    static void SetDisputeLeaderboardScore(String dispute, int32_t score, Callback onSuccess, Callback onError);
    static void SkipDispute(String dispute, Callback onSuccess, Callback onError);
    static void StartConflict(String conflict, Callback onSuccess, Callback onError);
    static void Conflicts(Callback onSuccess, Callback onError);
    static void ClearQuestProgress(String quest, Callback onSuccess, Callback onError);

    // [SECTION] Player-versus-player, daily activities, scans, rewards and echoes
    static void GeneratePvpTraffic(String text, Callback onSuccess, Callback onError);
    // Each switch that is on adds its key with the true text; both off send none.
    static void SeedPvpLeaderboards(bool first, bool second, Callback onSuccess, Callback onError);
    static void FlushPvpDefs(Callback onSuccess, Callback onError);
    static void GiveDailyActivityProgress(int32_t dailyActivityId, Callback onSuccess, Callback onError);
    static void ResetDailyActivities(int32_t number, bool flag, Callback onSuccess, Callback onError);
    static void Scan(String text, Callback onSuccess, Callback onError);
    static void ScanReset(Callback onSuccess, Callback onError);
    static void ResetReplicator(Callback onSuccess, Callback onError);
    static void GetRewards(String reward, int32_t xp, int32_t crewXp, Callback onSuccess, Callback onError);
    static void StartFreestandingQuest(String quest, Callback onSuccess, Callback onError);
    static void DailyRewardsOverride(String first, String second, String third, Callback onSuccess, Callback onError);
    static void DailyRewardsIncrementOverride(Callback onSuccess, Callback onError);
    static void EchoAPIResponse(String text, Callback onSuccess, Callback onError);
    // No callbacks: the reply is processed and dropped, failures are silent. It fits a console
    // output listener.
    static void EtPhoneHome(String text);

    // [SECTION] Energy boosts, stimpacks and events
    static void ResetEnergyBoost(Callback onSuccess, Callback onError);
    static void ExtendStimpack(int32_t duration, Callback onSuccess, Callback onError);
    static void ResetStimpack(Callback onSuccess, Callback onError);
    static void ScheduleEvent(String id, float number, Callback onSuccess, Callback onError);
    static void StartEventNow(int32_t eventId, Callback onSuccess, Callback onError);
    static void EndEventNow(int32_t eventId, Callback onSuccess, Callback onError);
    static void GiveEventVictoryPoints(int32_t eventId, int32_t points, Callback onSuccess, Callback onError);
    static void GiveEventSquadPoints(int32_t eventId, int32_t points, Callback onSuccess, Callback onError);
    static void GiveEventCommunalGoalPoints(int32_t eventId, String faction, int32_t points, Callback onSuccess,
                                            Callback onError);
    static void GiveEventVotePoints(int32_t eventId, String voteId, int32_t points, Callback onSuccess, Callback onError);
    static void GiveEventVotePointsForPlayer(int32_t eventId, int32_t points, Callback onSuccess, Callback onError);
    static void SetCrewDebuffs(int32_t eventId, int32_t crewId, int32_t count, Callback onSuccess, Callback onError);
    static void ResetVideoAds(Callback onSuccess, Callback onError);

    // [SECTION] Gauntlets, errors and fleet activities
    static void ExitGauntlet(Callback onSuccess, Callback onError);
    static void SeedGauntlet(Callback onSuccess, Callback onError);
    static void FillDailyGauntlet(int32_t number, Callback onSuccess, Callback onError);
    // A null or empty id sends no parameter.
    static void ReplaceDailyGauntlet(String id, Callback onSuccess, Callback onError);
    static void DestroyDailyGauntlet(String text, Callback onSuccess, Callback onError);
    static void CauseError(Callback onSuccess, Callback onError);
    static void EndPlayersGauntlet(Callback onSuccess, Callback onError);
    static void GauntletSkipCrewTimer(String text, Callback onSuccess, Callback onError);
    static void ExpirePlayersGauntlet(Callback onSuccess, Callback onError);
    static void SetFleetActivityContribution(String activity, int32_t value, Callback onSuccess, Callback onError);
    static void SetFleetActivityClaims(String activity, int32_t claims, Callback onSuccess, Callback onError);
    static void ResetFleetActivity(String activity, Callback onSuccess, Callback onError);
    static void ExpireFactionWinners(int32_t number, Callback onSuccess, Callback onError);
    // The boss fight tools of the console.
    static void UpdateBossFight(int32_t id, String state, int32_t value, Callback onSuccess, Callback onError);
    static void CreateBossFight(String symbol, int32_t value, String name, Callback onSuccess, Callback onError);

    // The value texts.
    static String Text(int32_t value);
    static String Text(int64_t value);
    static String Text(bool value);
    static String Text(float value);
};
}
