#include "game/debug/api/AdminMessages.h"

#include "game/core/protocol/AdminApiProtocol.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace Api = Protocol::AdminApi;
using ScriptRuntime::Array;

// Key and value texts alternately, in order.
Ref<Array<String>> Pairs(std::initializer_list<String> texts)
{
    const Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const String& text : texts)
        (*kvp)[i++] = text;
    return kvp;
}

void Get(const char* path, AdminMessages::Callback onSuccess, AdminMessages::Callback onError,
         std::initializer_list<String> texts = {})
{
    NetMsg::Get(String(path), std::move(onSuccess), std::move(onError), Pairs(texts));
}

String Key(const char* key) { return String(key); }
}

String AdminMessages::Text(int32_t value) { return String(std::to_string(value)); }
String AdminMessages::Text(int64_t value) { return String(std::to_string(value)); }
String AdminMessages::Text(bool value) { return String(value ? Api::kTrueText : Api::kFalseText); }
String AdminMessages::Text(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.7G", double(value));
    return String(buffer);
}

// [SECTION] Starbase and entitlements
void AdminMessages::ClearStarbase(int64_t fleetId, Callback onSuccess, Callback onError)
{
    Get(Api::kClearStarbasePath, std::move(onSuccess), std::move(onError), {Key(Api::kFleetKey), Text(fleetId)});
}
void AdminMessages::CompleteStarbaseRoom(Callback onSuccess, Callback onError)
{
    Get(Api::kCompleteStarbaseRoomPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::DonateToRoom(String amount, String item, String room, Callback onSuccess, Callback onError)
{
    Get(Api::kDonateToRoomPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kQuantityKey), amount, Key(Api::kDonatedItemKey), item, Key(Api::kRoomKey), room});
}
void AdminMessages::GrantEntitlement(String entitlement, Callback onSuccess, Callback onError)
{
    Get(Api::kGrantEntitlementPath, std::move(onSuccess), std::move(onError), {Key(Api::kEntitlementKey), entitlement});
}
void AdminMessages::RevokeEntitlement(String entitlement, Callback onSuccess, Callback onError)
{
    Get(Api::kRevokeEntitlementPath, std::move(onSuccess), std::move(onError), {Key(Api::kEntitlementKey), entitlement});
}

// [SECTION] Items, buffs, crew, currencies and experience
void AdminMessages::GiveRandomItems(int32_t count, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveRandomItemsPath, std::move(onSuccess), std::move(onError), {Key(Api::kQuantityKey), Text(count)});
}
void AdminMessages::GiveItem(String symbol, int32_t count, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveItemPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kSymbolKey), symbol, Key(Api::kQuantityKey), Text(count)});
}
void AdminMessages::GiveItemById(int32_t archetypeId, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveItemPath, std::move(onSuccess), std::move(onError), {Key(Api::kArchetypeKey), Text(archetypeId)});
}
void AdminMessages::GiveBuff(String symbol, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveBuffPath, std::move(onSuccess), std::move(onError), {Key(Api::kSymbolKey), symbol});
}
void AdminMessages::RemoveBuff(String symbol, Callback onSuccess, Callback onError)
{
    Get(Api::kRemoveBuffPath, std::move(onSuccess), std::move(onError), {Key(Api::kSymbolKey), symbol});
}
void AdminMessages::RemoveItem(int32_t archetypeId, int32_t count, Callback onSuccess, Callback onError)
{
    Get(Api::kRemoveItemPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kSymbolKey), Text(archetypeId), Key(Api::kQuantityKey), Text(count)});
}
void AdminMessages::GiveCrew(String symbol, int32_t level, int32_t secondNumber, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveCrewPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kSymbolKey), symbol, Key(Api::kLevelKey), Text(level), Key(Api::kCrewNumberKey), Text(secondNumber)});
}
void AdminMessages::GiveMoney(Currency currency, int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveMoneyPath, std::move(onSuccess), std::move(onError), {StringForCurrency(currency), Text(amount)});
}
String AdminMessages::StringForCurrency(Currency currency)
{
    const int32_t value = static_cast<int32_t>(currency);
    if (value >= 0 && value < int32_t(std::size(Api::kCurrencyKeys)))
        return String(Api::kCurrencyKeys[value]);
    if (value == Api::kHonorCurrency)
        return String(Api::kHonorKey);
    return String();
}
void AdminMessages::GiveXp(int32_t crewId, int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveXpPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kCrewKey), Text(crewId), Key(Api::kExperienceKey), Text(amount)});
}
void AdminMessages::GiveCharacterXp(int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveCharacterXpPath, std::move(onSuccess), std::move(onError), {Key(Api::kExperienceKey), Text(amount)});
}

// [SECTION] Tickets, places, clock, energy and VIP
void AdminMessages::AddCadetTickets(int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kAddCadetTicketsPath, std::move(onSuccess), std::move(onError), {Key(Api::kValueKey), Text(amount)});
}
void AdminMessages::AddTickets(String kind, int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kAddTicketsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kTicketKindKey), kind, Key(Api::kValueKey), Text(amount)});
}
void AdminMessages::ResetTickets(String kind, Callback onSuccess, Callback onError)
{
    Get(Api::kResetTicketsPath, std::move(onSuccess), std::move(onError), {Key(Api::kTicketKindKey), kind});
}
void AdminMessages::ResetCadetTickets(Callback onSuccess, Callback onError)
{
    Get(Api::kResetCadetTicketsPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ZelboReset(int32_t number, Callback onSuccess, Callback onError)
{
    Get(Api::kZelboResetPath, std::move(onSuccess), std::move(onError), {Key(Api::kZelboKey), Text(number)});
}
void AdminMessages::ListSystems(Callback onSuccess, Callback onError)
{
    Get(Api::kListSystemsPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ListPlacesInSystem(String system, Callback onSuccess, Callback onError)
{
    Get(Api::kListPlacesInSystemPath, std::move(onSuccess), std::move(onError), {Key(Api::kSystemKey), system});
}
void AdminMessages::GivePlace(String place, Callback onSuccess, Callback onError)
{
    Get(Api::kGivePlacePath, std::move(onSuccess), std::move(onError), {Key(Api::kPlaceKey), place});
}
void AdminMessages::GiveShipLoadout(String loadout, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveShipLoadoutPath, std::move(onSuccess), std::move(onError), {Key(Api::kLoadoutKey), loadout});
}
void AdminMessages::SetUtcOffset(int32_t minutes, Callback onSuccess, Callback onError)
{
    Get(Api::kUtcOffsetPath, std::move(onSuccess), std::move(onError), {Key(Api::kValueKey), Text(minutes)});
}
void AdminMessages::AddUtcOffset(int32_t minutes, Callback onSuccess, Callback onError)
{
    Get(Api::kUtcOffsetPath, std::move(onSuccess), std::move(onError), {Key(Api::kOffsetDeltaKey), Text(minutes)});
}
void AdminMessages::SetEnergy(int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kSetEnergyPath, std::move(onSuccess), std::move(onError), {Key(Api::kValueKey), Text(amount)});
}
void AdminMessages::AddVipPoints(int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kAddVipPointsPath, std::move(onSuccess), std::move(onError), {Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::SetVipLevel(int32_t level, Callback onSuccess, Callback onError)
{
    Get(Api::kSetVipLevelPath, std::move(onSuccess), std::move(onError), {Key(Api::kLevelKey), Text(level)});
}

// [SECTION] Missions, resets, factions, disputes, conflicts and quests
void AdminMessages::GiveMission(String mission, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveMissionPath, std::move(onSuccess), std::move(onError), {Key(Api::kMissionKey), mission});
}
void AdminMessages::SkipMission(String mission, Callback onSuccess, Callback onError)
{
    Get(Api::kSkipMissionPath, std::move(onSuccess), std::move(onError), {Key(Api::kMissionKey), mission});
}
void AdminMessages::ForceMastery(String id, int32_t level, int32_t secondNumber, Callback onSuccess, Callback onError)
{
    Get(Api::kForceMasteryPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), id, Key(Api::kLevelKey), Text(level), Key(Api::kMasteryNumberKey), Text(secondNumber)});
}
void AdminMessages::Reset(Callback onSuccess, Callback onError) { Get(Api::kResetPath, std::move(onSuccess), std::move(onError)); }
void AdminMessages::ResetConflicts(Callback onSuccess, Callback onError)
{
    Get(Api::kResetConflictsPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ModifyReputation(String faction, int32_t amount, Callback onSuccess, Callback onError)
{
    Get(Api::kModifyReputationPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kFactionKey), faction, Key(Api::kValueKey), Text(amount)});
}
void AdminMessages::OverrideCompletedShuttleMissionCount(String faction, int32_t count, Callback onSuccess, Callback onError)
{
    Get(Api::kShuttleMissionCountPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kFactionKey), faction, Key(Api::kShuttleCountKey), Text(count)});
}
void AdminMessages::StartDispute(String dispute, Callback onSuccess, Callback onError)
{
    Get(Api::kStartDisputePath, std::move(onSuccess), std::move(onError), {Key(Api::kDisputeKey), dispute});
}
void AdminMessages::GiveDisputePoints(String dispute, String faction, int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveDisputePointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kDisputeKey), dispute, Key(Api::kFactionKey), faction, Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::CompleteDisputeMissions(String dispute, Callback onSuccess, Callback onError)
{
    Get(Api::kCompleteDisputeMissionsPath, std::move(onSuccess), std::move(onError), {Key(Api::kDisputeKey), dispute});
}
void AdminMessages::SetDisputeLeaderboardScore(String dispute, int32_t score, Callback onSuccess, Callback onError)
{
    Get(Api::kDisputeLeaderboardScorePath, std::move(onSuccess), std::move(onError),
        {Key(Api::kDisputeKey), dispute, Key(Api::kScoreKey), Text(score)});
}
void AdminMessages::SkipDispute(String dispute, Callback onSuccess, Callback onError)
{
    Get(Api::kSkipDisputePath, std::move(onSuccess), std::move(onError), {Key(Api::kDisputeKey), dispute});
}
void AdminMessages::StartConflict(String conflict, Callback onSuccess, Callback onError)
{
    Get(Api::kStartConflictPath, std::move(onSuccess), std::move(onError), {Key(Api::kConflictKey), conflict});
}
void AdminMessages::Conflicts(Callback onSuccess, Callback onError)
{
    Get(Api::kConflictsPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ClearQuestProgress(String quest, Callback onSuccess, Callback onError)
{
    Get(Api::kClearQuestProgressPath, std::move(onSuccess), std::move(onError), {Key(Api::kQuestKey), quest});
}

// [SECTION] Player-versus-player, daily activities, scans, rewards and echoes
void AdminMessages::GeneratePvpTraffic(String text, Callback onSuccess, Callback onError)
{
    Get(Api::kGeneratePvpTrafficPath, std::move(onSuccess), std::move(onError), {Key(Api::kTrafficKey), text});
}
void AdminMessages::SeedPvpLeaderboards(bool first, bool second, Callback onSuccess, Callback onError)
{
    const Ref<NetMsg::Builder> builder = NetMsg::Get(String(Api::kSeedPvpLeaderboardsPath));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError));
    if (first)
        builder->Param(Key(Api::kFirstSwitchKey), String(Api::kTrueText));
    if (second)
        builder->Param(Key(Api::kSecondSwitchKey), String(Api::kTrueText));
    builder->Send();
}
void AdminMessages::FlushPvpDefs(Callback onSuccess, Callback onError)
{
    Get(Api::kFlushPvpDefsPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::GiveDailyActivityProgress(int32_t dailyActivityId, Callback onSuccess, Callback onError)
{
    Get(Api::kGiveDailyActivityProgressPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kDailyActivityKey), Text(dailyActivityId)});
}
void AdminMessages::ResetDailyActivities(int32_t number, bool flag, Callback onSuccess, Callback onError)
{
    Get(Api::kResetDailyActivitiesPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kNumberOptionKey), Text(number), Key(Api::kFlagOptionKey), Text(flag)});
}
void AdminMessages::Scan(String text, Callback onSuccess, Callback onError)
{
    Get(Api::kScanPath, std::move(onSuccess), std::move(onError), {Key(Api::kScanKey), text});
}
void AdminMessages::ScanReset(Callback onSuccess, Callback onError)
{
    Get(Api::kScanResetPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ResetReplicator(Callback onSuccess, Callback onError)
{
    Get(Api::kResetReplicatorPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::GetRewards(String reward, int32_t xp, int32_t crewXp, Callback onSuccess, Callback onError)
{
    Get(Api::kGetRewardsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), reward, Key(Api::kRewardXpKey), Text(xp), Key(Api::kRewardCrewXpKey), Text(crewXp)});
}
void AdminMessages::StartFreestandingQuest(String quest, Callback onSuccess, Callback onError)
{
    Get(Api::kStartFreestandingQuestPath, std::move(onSuccess), std::move(onError), {Key(Api::kQuestKey), quest});
}
void AdminMessages::DailyRewardsOverride(String first, String second, String third, Callback onSuccess, Callback onError)
{
    Get(Api::kDailyRewardsOverridePath, std::move(onSuccess), std::move(onError),
        {Key(Api::kFirstOverrideKey), first, Key(Api::kSecondOverrideKey), second, Key(Api::kThirdOverrideKey), third});
}
void AdminMessages::DailyRewardsIncrementOverride(Callback onSuccess, Callback onError)
{
    Get(Api::kDailyRewardsIncrementOverridePath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::EchoAPIResponse(String text, Callback onSuccess, Callback onError)
{
    Get(Api::kEchoApiResponsePath, std::move(onSuccess), std::move(onError), {Key(Api::kEchoKey), text});
}
void AdminMessages::EtPhoneHome(String text) { Get(Api::kEtPhoneHomePath, {}, {}, {Key(Api::kMessageKey), text}); }

// [SECTION] Energy boosts, stimpacks and events
void AdminMessages::ResetEnergyBoost(Callback onSuccess, Callback onError)
{
    Get(Api::kResetEnergyBoostPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::ExtendStimpack(int32_t duration, Callback onSuccess, Callback onError)
{
    const Ref<NetMsg::Builder> builder = NetMsg::Get(String(Api::kExtendStimpackPath));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Param(Key(Api::kMultiPurposeKey), duration);
    builder->Send();
}
void AdminMessages::ResetStimpack(Callback onSuccess, Callback onError)
{
    const Ref<NetMsg::Builder> builder = NetMsg::Get(String(Api::kResetStimpackPath));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}
void AdminMessages::ScheduleEvent(String id, float number, Callback onSuccess, Callback onError)
{
    Get(Api::kScheduleEventPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), id, Key(Api::kNumberOptionKey), Text(number)});
}
void AdminMessages::StartEventNow(int32_t eventId, Callback onSuccess, Callback onError)
{
    Get(Api::kStartEventNowPath, std::move(onSuccess), std::move(onError), {Key(Api::kEventKey), Text(eventId)});
}
void AdminMessages::EndEventNow(int32_t eventId, Callback onSuccess, Callback onError)
{
    Get(Api::kEndEventNowPath, std::move(onSuccess), std::move(onError), {Key(Api::kEventKey), Text(eventId)});
}
void AdminMessages::GiveEventVictoryPoints(int32_t eventId, int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kEventVictoryPointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::GiveEventSquadPoints(int32_t eventId, int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kEventSquadPointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::GiveEventCommunalGoalPoints(int32_t eventId, String faction, int32_t points, Callback onSuccess,
                                                Callback onError)
{
    Get(Api::kEventCommunalGoalPointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kFactionKey), faction, Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::GiveEventVotePoints(int32_t eventId, String voteId, int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kEventVotePointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kIdKey), voteId, Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::GiveEventVotePointsForPlayer(int32_t eventId, int32_t points, Callback onSuccess, Callback onError)
{
    Get(Api::kEventVotePointsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kPlayerVoteKey), String(Api::kTrueText), Key(Api::kPointsKey), Text(points)});
}
void AdminMessages::SetCrewDebuffs(int32_t eventId, int32_t crewId, int32_t count, Callback onSuccess, Callback onError)
{
    Get(Api::kSetCrewDebuffsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kEventKey), Text(eventId), Key(Api::kCrewKey), Text(crewId), Key(Api::kDebuffKey), Text(count)});
}
void AdminMessages::ResetVideoAds(Callback onSuccess, Callback onError)
{
    Get(Api::kResetVideoAdsPath, std::move(onSuccess), std::move(onError));
}

// [SECTION] Gauntlets, errors and fleet activities
void AdminMessages::ExitGauntlet(Callback onSuccess, Callback onError)
{
    Get(Api::kExitGauntletPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::SeedGauntlet(Callback onSuccess, Callback onError)
{
    Get(Api::kSeedGauntletPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::FillDailyGauntlet(int32_t number, Callback onSuccess, Callback onError)
{
    Get(Api::kFillDailyGauntletPath, std::move(onSuccess), std::move(onError), {Key(Api::kFillKey), Text(number)});
}
void AdminMessages::ReplaceDailyGauntlet(String id, Callback onSuccess, Callback onError)
{
    if (id.IsEmpty())
        Get(Api::kReplaceDailyGauntletPath, std::move(onSuccess), std::move(onError));
    else
        Get(Api::kReplaceDailyGauntletPath, std::move(onSuccess), std::move(onError), {Key(Api::kIdKey), id});
}
void AdminMessages::DestroyDailyGauntlet(String text, Callback onSuccess, Callback onError)
{
    Get(Api::kDestroyDailyGauntletPath, std::move(onSuccess), std::move(onError), {Key(Api::kDestroyKey), text});
}
void AdminMessages::CauseError(Callback onSuccess, Callback onError)
{
    Get(Api::kCauseErrorPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::EndPlayersGauntlet(Callback onSuccess, Callback onError)
{
    Get(Api::kEndPlayersGauntletPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::GauntletSkipCrewTimer(String text, Callback onSuccess, Callback onError)
{
    Get(Api::kGauntletSkipCrewTimerPath, std::move(onSuccess), std::move(onError), {Key(Api::kMultiPurposeKey), text});
}
void AdminMessages::ExpirePlayersGauntlet(Callback onSuccess, Callback onError)
{
    Get(Api::kExpirePlayersGauntletPath, std::move(onSuccess), std::move(onError));
}
void AdminMessages::SetFleetActivityContribution(String activity, int32_t value, Callback onSuccess, Callback onError)
{
    Get(Api::kFleetActivityContributionPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), activity, Key(Api::kValueKey), Text(value)});
}
void AdminMessages::SetFleetActivityClaims(String activity, int32_t claims, Callback onSuccess, Callback onError)
{
    Get(Api::kFleetActivityClaimsPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), activity, Key(Api::kClaimsKey), Text(claims)});
}
void AdminMessages::ResetFleetActivity(String activity, Callback onSuccess, Callback onError)
{
    Get(Api::kResetFleetActivityPath, std::move(onSuccess), std::move(onError), {Key(Api::kIdKey), activity});
}
void AdminMessages::ExpireFactionWinners(int32_t number, Callback onSuccess, Callback onError)
{
    Get(Api::kExpireFactionWinnersPath, std::move(onSuccess), std::move(onError), {Key(Api::kMultiPurposeKey), Text(number)});
}
void AdminMessages::UpdateBossFight(int32_t id, String state, int32_t value, Callback onSuccess, Callback onError)
{
    Get(Api::kUpdateBossFightPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kIdKey), Text(id), Key(Api::kBossFightStateKey), state, Key(Api::kValueKey), Text(value)});
}
void AdminMessages::CreateBossFight(String symbol, int32_t value, String name, Callback onSuccess, Callback onError)
{
    Get(Api::kCreateBossFightPath, std::move(onSuccess), std::move(onError),
        {Key(Api::kSymbolKey), symbol, Key(Api::kValueKey), Text(value), Key(Api::kBossFightNameKey), name});
}
}
