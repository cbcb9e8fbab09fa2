#pragma once
// Every admin request with one representative set of arguments: its name, how to send it with a
// pair of callbacks, and the path and ordered key/value texts the server must see, written from
// the protocol vocabulary. The scripted-transport tests compare the URLs; the loopback tests send
// each row to the game-server double.

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/debug/api/AdminMessages.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
struct AdminRequestRow
{
    const char* name;
    std::function<void(Game::CallbackDelegate, Game::CallbackDelegate)> send;
    std::string path;
    std::vector<std::pair<std::string, std::string>> pairs;
};

inline std::vector<AdminRequestRow> AdminRequestRows()
{
    namespace Api = Game::Protocol::AdminApi;
    using Game::AdminMessages;
    using Game::CallbackDelegate;
    using ScriptRuntime::String;
    using C = CallbackDelegate;
    const auto money = [](int currency) { return static_cast<Game::Currency>(currency); };
    return {
        {"ClearStarbase", [](C s, C e) { AdminMessages::ClearStarbase(3000000000LL, s, e); }, Api::kClearStarbasePath, {{Api::kFleetKey, "3000000000"}}},
        {"CompleteStarbaseRoom", [](C s, C e) { AdminMessages::CompleteStarbaseRoom(s, e); }, Api::kCompleteStarbaseRoomPath, {}},
        {"DonateToRoom", [](C s, C e) { AdminMessages::DonateToRoom(String("12"), String("lithonite"), String("3"), s, e); }, Api::kDonateToRoomPath,
         {{Api::kQuantityKey, "12"}, {Api::kDonatedItemKey, "lithonite"}, {Api::kRoomKey, "3"}}},
        {"GrantEntitlement", [](C s, C e) { AdminMessages::GrantEntitlement(String("admin"), s, e); }, Api::kGrantEntitlementPath, {{Api::kEntitlementKey, "admin"}}},
        {"RevokeEntitlement", [](C s, C e) { AdminMessages::RevokeEntitlement(String("vip"), s, e); }, Api::kRevokeEntitlementPath, {{Api::kEntitlementKey, "vip"}}},
        {"GiveRandomItems", [](C s, C e) { AdminMessages::GiveRandomItems(4, s, e); }, Api::kGiveRandomItemsPath, {{Api::kQuantityKey, "4"}}},
        {"GiveItem", [](C s, C e) { AdminMessages::GiveItem(String("tritanium"), 5, s, e); }, Api::kGiveItemPath, {{Api::kSymbolKey, "tritanium"}, {Api::kQuantityKey, "5"}}},
        {"GiveItemById", [](C s, C e) { AdminMessages::GiveItemById(701, s, e); }, Api::kGiveItemPath, {{Api::kArchetypeKey, "701"}}},
        {"GiveBuff", [](C s, C e) { AdminMessages::GiveBuff(String("boost_xp"), s, e); }, Api::kGiveBuffPath, {{Api::kSymbolKey, "boost_xp"}}},
        {"RemoveBuff", [](C s, C e) { AdminMessages::RemoveBuff(String("boost_xp"), s, e); }, Api::kRemoveBuffPath, {{Api::kSymbolKey, "boost_xp"}}},
        {"RemoveItem", [](C s, C e) { AdminMessages::RemoveItem(77, 2, s, e); }, Api::kRemoveItemPath, {{Api::kSymbolKey, "77"}, {Api::kQuantityKey, "2"}}},
        {"GiveCrew", [](C s, C e) { AdminMessages::GiveCrew(String("ensign"), 10, 2, s, e); }, Api::kGiveCrewPath,
         {{Api::kSymbolKey, "ensign"}, {Api::kLevelKey, "10"}, {Api::kCrewNumberKey, "2"}}},
        {"GiveMoney", [money](C s, C e) { AdminMessages::GiveMoney(money(1), 250, s, e); }, Api::kGiveMoneyPath, {{Api::kCurrencyKeys[1], "250"}}},
        {"GiveXp", [](C s, C e) { AdminMessages::GiveXp(9, 300, s, e); }, Api::kGiveXpPath, {{Api::kCrewKey, "9"}, {Api::kExperienceKey, "300"}}},
        {"GiveCharacterXp", [](C s, C e) { AdminMessages::GiveCharacterXp(-5, s, e); }, Api::kGiveCharacterXpPath, {{Api::kExperienceKey, "-5"}}},
        {"AddCadetTickets", [](C s, C e) { AdminMessages::AddCadetTickets(3, s, e); }, Api::kAddCadetTicketsPath, {{Api::kValueKey, "3"}}},
        {"AddTickets", [](C s, C e) { AdminMessages::AddTickets(String("match"), 6, s, e); }, Api::kAddTicketsPath, {{Api::kTicketKindKey, "match"}, {Api::kValueKey, "6"}}},
        {"ResetTickets", [](C s, C e) { AdminMessages::ResetTickets(String("match"), s, e); }, Api::kResetTicketsPath, {{Api::kTicketKindKey, "match"}}},
        {"ResetCadetTickets", [](C s, C e) { AdminMessages::ResetCadetTickets(s, e); }, Api::kResetCadetTicketsPath, {}},
        {"ZelboReset", [](C s, C e) { AdminMessages::ZelboReset(2, s, e); }, Api::kZelboResetPath, {{Api::kZelboKey, "2"}}},
        {"ListSystems", [](C s, C e) { AdminMessages::ListSystems(s, e); }, Api::kListSystemsPath, {}},
        {"ListPlacesInSystem", [](C s, C e) { AdminMessages::ListPlacesInSystem(String("vesta"), s, e); }, Api::kListPlacesInSystemPath, {{Api::kSystemKey, "vesta"}}},
        {"GivePlace", [](C s, C e) { AdminMessages::GivePlace(String("vesta_b"), s, e); }, Api::kGivePlacePath, {{Api::kPlaceKey, "vesta_b"}}},
        {"GiveShipLoadout", [](C s, C e) { AdminMessages::GiveShipLoadout(String("raider"), s, e); }, Api::kGiveShipLoadoutPath, {{Api::kLoadoutKey, "raider"}}},
        {"SetUtcOffset", [](C s, C e) { AdminMessages::SetUtcOffset(330, s, e); }, Api::kUtcOffsetPath, {{Api::kValueKey, "330"}}},
        {"AddUtcOffset", [](C s, C e) { AdminMessages::AddUtcOffset(61, s, e); }, Api::kUtcOffsetPath, {{Api::kOffsetDeltaKey, "61"}}},
        {"SetEnergy", [](C s, C e) { AdminMessages::SetEnergy(120, s, e); }, Api::kSetEnergyPath, {{Api::kValueKey, "120"}}},
        {"AddVipPoints", [](C s, C e) { AdminMessages::AddVipPoints(40, s, e); }, Api::kAddVipPointsPath, {{Api::kPointsKey, "40"}}},
        {"SetVipLevel", [](C s, C e) { AdminMessages::SetVipLevel(3, s, e); }, Api::kSetVipLevelPath, {{Api::kLevelKey, "3"}}},
        {"GiveMission", [](C s, C e) { AdminMessages::GiveMission(String("m1"), s, e); }, Api::kGiveMissionPath, {{Api::kMissionKey, "m1"}}},
        {"SkipMission", [](C s, C e) { AdminMessages::SkipMission(String("m2"), s, e); }, Api::kSkipMissionPath, {{Api::kMissionKey, "m2"}}},
        {"ForceMastery", [](C s, C e) { AdminMessages::ForceMastery(String("q7"), 2, 1, s, e); }, Api::kForceMasteryPath,
         {{Api::kIdKey, "q7"}, {Api::kLevelKey, "2"}, {Api::kMasteryNumberKey, "1"}}},
        {"Reset", [](C s, C e) { AdminMessages::Reset(s, e); }, Api::kResetPath, {}},
        {"ResetConflicts", [](C s, C e) { AdminMessages::ResetConflicts(s, e); }, Api::kResetConflictsPath, {}},
        {"ModifyReputation", [](C s, C e) { AdminMessages::ModifyReputation(String("guild"), -20, s, e); }, Api::kModifyReputationPath,
         {{Api::kFactionKey, "guild"}, {Api::kValueKey, "-20"}}},
        {"OverrideCompletedShuttleMissionCount", [](C s, C e) { AdminMessages::OverrideCompletedShuttleMissionCount(String("guild"), 8, s, e); },
         Api::kShuttleMissionCountPath, {{Api::kFactionKey, "guild"}, {Api::kShuttleCountKey, "8"}}},
        {"StartDispute", [](C s, C e) { AdminMessages::StartDispute(String("d1"), s, e); }, Api::kStartDisputePath, {{Api::kDisputeKey, "d1"}}},
        {"GiveDisputePoints", [](C s, C e) { AdminMessages::GiveDisputePoints(String("d1"), String("guild"), 15, s, e); }, Api::kGiveDisputePointsPath,
         {{Api::kDisputeKey, "d1"}, {Api::kFactionKey, "guild"}, {Api::kPointsKey, "15"}}},
        {"CompleteDisputeMissions", [](C s, C e) { AdminMessages::CompleteDisputeMissions(String("d1"), s, e); }, Api::kCompleteDisputeMissionsPath,
         {{Api::kDisputeKey, "d1"}}},
        {"SetDisputeLeaderboardScore", [](C s, C e) { AdminMessages::SetDisputeLeaderboardScore(String("d1"), 900, s, e); },
         Api::kDisputeLeaderboardScorePath, {{Api::kDisputeKey, "d1"}, {Api::kScoreKey, "900"}}},
        {"SkipDispute", [](C s, C e) { AdminMessages::SkipDispute(String("d1"), s, e); }, Api::kSkipDisputePath, {{Api::kDisputeKey, "d1"}}},
        {"StartConflict", [](C s, C e) { AdminMessages::StartConflict(String("c4"), s, e); }, Api::kStartConflictPath, {{Api::kConflictKey, "c4"}}},
        {"Conflicts", [](C s, C e) { AdminMessages::Conflicts(s, e); }, Api::kConflictsPath, {}},
        {"ClearQuestProgress", [](C s, C e) { AdminMessages::ClearQuestProgress(String("q7"), s, e); }, Api::kClearQuestProgressPath, {{Api::kQuestKey, "q7"}}},
        {"GeneratePvpTraffic", [](C s, C e) { AdminMessages::GeneratePvpTraffic(String("busy"), s, e); }, Api::kGeneratePvpTrafficPath, {{Api::kTrafficKey, "busy"}}},
        {"SeedPvpLeaderboards", [](C s, C e) { AdminMessages::SeedPvpLeaderboards(true, true, s, e); }, Api::kSeedPvpLeaderboardsPath,
         {{Api::kFirstSwitchKey, Api::kTrueText}, {Api::kSecondSwitchKey, Api::kTrueText}}},
        {"FlushPvpDefs", [](C s, C e) { AdminMessages::FlushPvpDefs(s, e); }, Api::kFlushPvpDefsPath, {}},
        {"GiveDailyActivityProgress", [](C s, C e) { AdminMessages::GiveDailyActivityProgress(31, s, e); }, Api::kGiveDailyActivityProgressPath,
         {{Api::kDailyActivityKey, "31"}}},
        {"ResetDailyActivities", [](C s, C e) { AdminMessages::ResetDailyActivities(3, true, s, e); }, Api::kResetDailyActivitiesPath,
         {{Api::kNumberOptionKey, "3"}, {Api::kFlagOptionKey, "True"}}},
        {"Scan", [](C s, C e) { AdminMessages::Scan(String("deep"), s, e); }, Api::kScanPath, {{Api::kScanKey, "deep"}}},
        {"ScanReset", [](C s, C e) { AdminMessages::ScanReset(s, e); }, Api::kScanResetPath, {}},
        {"ResetReplicator", [](C s, C e) { AdminMessages::ResetReplicator(s, e); }, Api::kResetReplicatorPath, {}},
        {"GetRewards", [](C s, C e) { AdminMessages::GetRewards(String("chest"), 50, 25, s, e); }, Api::kGetRewardsPath,
         {{Api::kIdKey, "chest"}, {Api::kRewardXpKey, "50"}, {Api::kRewardCrewXpKey, "25"}}},
        {"StartFreestandingQuest", [](C s, C e) { AdminMessages::StartFreestandingQuest(String("q9"), s, e); }, Api::kStartFreestandingQuestPath,
         {{Api::kQuestKey, "q9"}}},
        {"DailyRewardsOverride", [](C s, C e) { AdminMessages::DailyRewardsOverride(String("a"), String("b"), String("c"), s, e); },
         Api::kDailyRewardsOverridePath, {{Api::kFirstOverrideKey, "a"}, {Api::kSecondOverrideKey, "b"}, {Api::kThirdOverrideKey, "c"}}},
        {"DailyRewardsIncrementOverride", [](C s, C e) { AdminMessages::DailyRewardsIncrementOverride(s, e); }, Api::kDailyRewardsIncrementOverridePath, {}},
        {"EchoAPIResponse", [](C s, C e) { AdminMessages::EchoAPIResponse(String("hello"), s, e); }, Api::kEchoApiResponsePath, {{Api::kEchoKey, "hello"}}},
        {"EtPhoneHome", [](C, C) { AdminMessages::EtPhoneHome(String("a line")); }, Api::kEtPhoneHomePath, {{Api::kMessageKey, "a line"}}},
        {"ResetEnergyBoost", [](C s, C e) { AdminMessages::ResetEnergyBoost(s, e); }, Api::kResetEnergyBoostPath, {}},
        {"ExtendStimpack", [](C s, C e) { AdminMessages::ExtendStimpack(3600, s, e); }, Api::kExtendStimpackPath, {{Api::kMultiPurposeKey, "3600"}}},
        {"ResetStimpack", [](C s, C e) { AdminMessages::ResetStimpack(s, e); }, Api::kResetStimpackPath, {}},
        {"ScheduleEvent", [](C s, C e) { AdminMessages::ScheduleEvent(String("e5"), 0.5f, s, e); }, Api::kScheduleEventPath,
         {{Api::kIdKey, "e5"}, {Api::kNumberOptionKey, "0.5"}}},
        {"StartEventNow", [](C s, C e) { AdminMessages::StartEventNow(5, s, e); }, Api::kStartEventNowPath, {{Api::kEventKey, "5"}}},
        {"EndEventNow", [](C s, C e) { AdminMessages::EndEventNow(5, s, e); }, Api::kEndEventNowPath, {{Api::kEventKey, "5"}}},
        {"GiveEventVictoryPoints", [](C s, C e) { AdminMessages::GiveEventVictoryPoints(5, 100, s, e); }, Api::kEventVictoryPointsPath,
         {{Api::kEventKey, "5"}, {Api::kPointsKey, "100"}}},
        {"GiveEventSquadPoints", [](C s, C e) { AdminMessages::GiveEventSquadPoints(5, 60, s, e); }, Api::kEventSquadPointsPath,
         {{Api::kEventKey, "5"}, {Api::kPointsKey, "60"}}},
        {"GiveEventCommunalGoalPoints", [](C s, C e) { AdminMessages::GiveEventCommunalGoalPoints(5, String("guild"), 70, s, e); },
         Api::kEventCommunalGoalPointsPath, {{Api::kEventKey, "5"}, {Api::kFactionKey, "guild"}, {Api::kPointsKey, "70"}}},
        {"GiveEventVotePoints", [](C s, C e) { AdminMessages::GiveEventVotePoints(5, String("v2"), 80, s, e); }, Api::kEventVotePointsPath,
         {{Api::kEventKey, "5"}, {Api::kIdKey, "v2"}, {Api::kPointsKey, "80"}}},
        {"GiveEventVotePointsForPlayer", [](C s, C e) { AdminMessages::GiveEventVotePointsForPlayer(5, 90, s, e); }, Api::kEventVotePointsPath,
         {{Api::kEventKey, "5"}, {Api::kPlayerVoteKey, Api::kTrueText}, {Api::kPointsKey, "90"}}},
        {"SetCrewDebuffs", [](C s, C e) { AdminMessages::SetCrewDebuffs(5, 9, 2, s, e); }, Api::kSetCrewDebuffsPath,
         {{Api::kEventKey, "5"}, {Api::kCrewKey, "9"}, {Api::kDebuffKey, "2"}}},
        {"ResetVideoAds", [](C s, C e) { AdminMessages::ResetVideoAds(s, e); }, Api::kResetVideoAdsPath, {}},
        {"ExitGauntlet", [](C s, C e) { AdminMessages::ExitGauntlet(s, e); }, Api::kExitGauntletPath, {}},
        {"SeedGauntlet", [](C s, C e) { AdminMessages::SeedGauntlet(s, e); }, Api::kSeedGauntletPath, {}},
        {"FillDailyGauntlet", [](C s, C e) { AdminMessages::FillDailyGauntlet(12, s, e); }, Api::kFillDailyGauntletPath, {{Api::kFillKey, "12"}}},
        {"ReplaceDailyGauntlet", [](C s, C e) { AdminMessages::ReplaceDailyGauntlet(String("g3"), s, e); }, Api::kReplaceDailyGauntletPath, {{Api::kIdKey, "g3"}}},
        {"DestroyDailyGauntlet", [](C s, C e) { AdminMessages::DestroyDailyGauntlet(String("all"), s, e); }, Api::kDestroyDailyGauntletPath, {{Api::kDestroyKey, "all"}}},
        {"CauseError", [](C s, C e) { AdminMessages::CauseError(s, e); }, Api::kCauseErrorPath, {}},
        {"EndPlayersGauntlet", [](C s, C e) { AdminMessages::EndPlayersGauntlet(s, e); }, Api::kEndPlayersGauntletPath, {}},
        {"GauntletSkipCrewTimer", [](C s, C e) { AdminMessages::GauntletSkipCrewTimer(String("crew9"), s, e); }, Api::kGauntletSkipCrewTimerPath,
         {{Api::kMultiPurposeKey, "crew9"}}},
        {"ExpirePlayersGauntlet", [](C s, C e) { AdminMessages::ExpirePlayersGauntlet(s, e); }, Api::kExpirePlayersGauntletPath, {}},
        {"SetFleetActivityContribution", [](C s, C e) { AdminMessages::SetFleetActivityContribution(String("fa1"), 44, s, e); },
         Api::kFleetActivityContributionPath, {{Api::kIdKey, "fa1"}, {Api::kValueKey, "44"}}},
        {"SetFleetActivityClaims", [](C s, C e) { AdminMessages::SetFleetActivityClaims(String("fa1"), 2, s, e); }, Api::kFleetActivityClaimsPath,
         {{Api::kIdKey, "fa1"}, {Api::kClaimsKey, "2"}}},
        {"ResetFleetActivity", [](C s, C e) { AdminMessages::ResetFleetActivity(String("fa1"), s, e); }, Api::kResetFleetActivityPath, {{Api::kIdKey, "fa1"}}},
        {"ExpireFactionWinners", [](C s, C e) { AdminMessages::ExpireFactionWinners(1, s, e); }, Api::kExpireFactionWinnersPath, {{Api::kMultiPurposeKey, "1"}}},
        {"UpdateBossFight", [](C s, C e) { AdminMessages::UpdateBossFight(7, String("won"), -2, s, e); }, Api::kUpdateBossFightPath,
         {{Api::kIdKey, "7"}, {Api::kBossFightStateKey, "won"}, {Api::kValueKey, "-2"}}},
        {"CreateBossFight", [](C s, C e) { AdminMessages::CreateBossFight(String("kraken"), 3, String("console"), s, e); }, Api::kCreateBossFightPath,
         {{Api::kSymbolKey, "kraken"}, {Api::kValueKey, "3"}, {Api::kBossFightNameKey, "console"}}},
    };
}
}
