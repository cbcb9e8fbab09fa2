#pragma once
// The replayable road's servers: the game server, the account service and the content server (over
// a data folder's bundle folder), each on 127.0.0.1 with a port of its own, answering one
// scenario. Overrides() are the player preferences, under the configuration keys of the base
// addresses, that point the client at them; CallLog() is what the game server and the account
// service were asked, in order (requests the client sends together in one frame in the order it
// sends them), with the values that change from run to run (the cache-buster, tokens) masked.
//
// Scenarios: "new-guest" (no stored token: a guest is provisioned; a second run on the same home
// reuses the stored token, or refreshes it once ExpireStoredToken moved its expiry past; the
// player's fixture has known balances, three mails (the mailbox lists them), fleet invitations and a running event, the captain's
// map a sector of two systems, a place in each whose location scene the start-up content holds
// (kStartupLocations), the captain at kWarpFrom, and the HUD's start is answered), "ban"
// (403 on the player), "config-failure" (503 on the configuration), "manifest-failure" (the
// bundle manifest is missing), "refused-player" (the game server refuses the player request
// with 401), "ship-battle" (the new guest's road, and the battle requests: a battle created for
// the debug console's request once SendBattle gave one, its completion and resignation answered),
// "quest-battle" (the same, the battle started for a quest's start request instead, and its
// completion answered with the quest's rewards: kQuestBattleXp experience), "warp" (the new
// guest's road; the
// navigate request answered with the captain's destination set to kWarpTo, the arrival answered),
// "voyage" (the new guest's road with a voyage under way, kRoadVoyageId with two seated crew; the
// voyage routes of VoyageRoutes, each refresh bringing its log of kRoadVoyageEntries entries),
// "feature-gates" (the new guest's road, the configuration's unlock levels gating kRoadGatedFeatures,
// the arena and the gauntlet turned on in the player's environment),
// "level-6" (the new guest's road with the captain at level 6, past the tutorial's level checks),
// "new-player" (the new guest's road with a fresh captain at level 1, the new-player experience
// not done, its map the captain's place (NewPlayerNavMap): the tutorial definitions hold the
// new-player machine joined from the segments of NewPlayerSegments.h, entered as the game starts;
// the captain owns the crew and the started
// battle quest the first segment names, and the routes of the tutorial's server steps answer: the
// mission accepted, the crew seated, the tutorial's bundle bought with kNewPlayerBundleLoot
// rewards, the featured offers refreshed, the saved states, and each segment's own; the HUD's
// level locks of NewPlayerHudLocks.h), "new-player-2" to "new-player-5" (the same, the account
// where the tests before that segment leave it).
// "store" (the new guest's road with the store fronts of StoreScenario, the honour store on; its
// purchases take their honour from the balances the admin's grants raise; the captain meets
// DisputeScenario's dispute on a first visit).
// "dispute" (the new guest's road with the roster, dispute and conflict replies of DisputeScenario).
// "gauntlet" (the new guest's road with the gauntlet on and the road form of GauntletScenario: the
// gauntlet open for joining, the crew grants, the join, the opponents, the contests, the end and the
// rank rewards).
// "fleet" (the new guest's road with the fleet hub's captain and routes: FleetScenario.h).
// "events" and "events-intro" (the new guest's road with the captain's event running or about to
// begin, and the event routes: EventsScenario.h).
// "social" (the new guest's road with the ships, friends and inspected player of SocialScenario.h).
// "starbase" (the new guest's road with the captain in a fleet and its starbase: StarbaseScenario.h).
// "cadet" and "arena" (the new guest's road with a feature's captain: CadetScenario.h, ArenaScenario.h;
// a premium exchange into the feature's tickets answered with the new counts).
// In every scenario the guest holds the admin right: its account claims the admin entitlement (so
// the console's admin commands are registered), the admin routes answer its token, a grant of
// the captain's experience answering with the captain's new level (kRoadXpPerLevel a level, from
// kRoadCaptainLevel) and a currency grant with the new balance.

#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadFeature.h"
#include "tests/Shared/game/scenarios/DisputeScenario.h"
#include "tests/Shared/game/scenarios/GauntletScenario.h"
#include "tests/Shared/game/scenarios/StoreScenario.h"

#include "tests/Shared/game/doubles/ChatRelay.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"

#include "Platform/Messaging/SocketBroker.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
inline constexpr const char* kRoadScenarios[] = {"new-guest",      "ban",         "config-failure", "manifest-failure",
                                                 "refused-player", "ship-battle", "quest-battle", "warp",
                                                 "voyage",         "feature-gates", "level-6", "new-player",
                                                 "new-player-2",   "new-player-3", "new-player-4", "new-player-5",
                                                 "store",          "cadet",        "arena",
                                                 "dispute",        "gauntlet",     "fleet",
                                                 "events",         "events-intro", "social",
                                                 "starbase"};
// "feature-gates": the new guest's road, the configuration gating these features at this level.
inline constexpr const char* kRoadGatedFeatures[] = {Game::Protocol::AccountMember::kFleetsFeature, Game::Protocol::AccountMember::kCadetFeature,
                                                     Game::Protocol::AccountMember::kGauntletFeature, Game::Protocol::CaptainText::kShipMatchFeature};
inline constexpr int kRoadFeatureGateLevel = 9;
// The captain's level on the road, and the experience each further level takes.
inline constexpr int kRoadCaptainLevel = 3;
inline constexpr int kRoadXpPerLevel = 999;
// The experience the "quest-battle" completion rewards.
inline constexpr int kQuestBattleXp = 25;
// "warp": the captain's place and system, and the place in the other system it warps to.
inline constexpr const char* kWarpFromSystem = "sol";
inline constexpr const char* kWarpFrom = "sol_earth";
inline constexpr const char* kWarpToSystem = "vega";
inline constexpr const char* kWarpTo = "vega_station";
// "voyage": the voyage under way and the entries of its log.
inline constexpr int kRoadVoyageId = 41;
inline constexpr int kRoadVoyageEntries = 4;
// "new-player": the tutorial machine's symbol and the loot its bundle's purchase rewards.
inline constexpr const char* kNewPlayerTutorial = "npe_v17";
inline constexpr int kNewPlayerBundleLoot = 3;
// The game chat the chat list names once the road serves the messaging broker.
inline constexpr const char* kRoadGameChat = "game.road";
// The member of the battle-create reply that holds the battle.
inline constexpr const char* kCreatedBattleMember = "battle";

// Whether a call log opens with the launch message's fetches, their cache-busters masked: the
// platform's document, then the fallback (the doubles have neither), before anything else.
bool StartsWithLaunchFetches(const std::vector<std::string>& callLog);

// Whether a call ("<server> <method> <path>[?query]") is a post to the analytics server's paths.
bool IsAnalyticsPost(const std::string& call);
// The call log without the analytics posts (they go out as the event batch fills, fire-and-forget).
std::vector<std::string> WithoutAnalytics(const std::vector<std::string>& callLog);
// The players-at-the-location request the sign-in's location handler sends ("<server> <METHOD> <path>").
std::string LocationPlayersCall();
// Calls the client sends in one frame (the real-time client's subscriber details beside the friends
// lists and the players at the location; the first heartbeat beside the user's fetch; the tutorial
// definitions beside the push token's registration) reach a double in either order: each adjacent
// run of them is put in one order. Takes paths or whole calls (a query does not count).
std::vector<std::string> SettleSentTogether(std::vector<std::string> paths);
// The call log's paths (no queries, no analytics posts), settled.
std::vector<std::string> RoadPaths(const std::vector<std::string>& callLog);

class RoadDoubles
{
public:
    // The scenario's servers over the bundle folder; Valid() is false for an unknown scenario.
    RoadDoubles(const std::string& scenario, const std::string& bundleFolder);

    bool Valid() const { return m_Valid; }
    // The messaging broker on a port of its own, which the overrides then name, with the chat
    // relay of the game server into it (the sender the road's player) and the chat list of the
    // game chat kRoadGameChat; the subscriber details give each distinct token a notification
    // channel of its own ("note.1", "note.2", ... in the order the tokens come).
    void ServeMessaging();
    std::vector<std::pair<std::string, std::string>> Overrides() const;
    // "<server> <METHOD> <path>[?<query>]" per call; the server is "game" or "accounts".
    std::vector<std::string> CallLog() const;
    // "ship-battle": the battle-create request is answered with the battle (its JSON object);
    // "quest-battle": the quest's start request; "arena": the fight's request.
    void SendBattle(const std::string& battleJson);
    // Writes the overrides, then the further preferences, into a user-defaults file (created with
    // its folder; false on failure).
    bool WriteOverrides(const std::string& defaultsFile, const std::vector<std::pair<std::string, std::string>>& more = {}) const;
    // Moves the expiry of the token an earlier run stored under the home folder into the past,
    // sealing the record again with the client's sealing code and the home's own key (the road
    // names no server target); false when the home holds no token that opens.
    static bool ExpireStoredToken(const std::string& home);

    GameServerDouble game;
    AccountServiceDouble accounts;
    ContentServerDouble content;
    AdminRoutes admin{game};
    // "store": the store fronts and their purchases; null in the other scenarios.
    std::unique_ptr<StoreScenario> store;
    // "dispute": the dispute and its conflict's replies; null in the other scenarios.
    std::unique_ptr<DisputeScenario> dispute;
    // "gauntlet": the gauntlet's routes; null in the other scenarios.
    std::unique_ptr<GauntletScenario> gauntlet;
    // Null until ServeMessaging.
    std::unique_ptr<Messaging::BrokerServer> messaging;
    std::unique_ptr<ChatRelay> chat;

private:
    // The captain's experience, the player's balances and the feature's tickets, as the grants,
    // exchanges and purchases move them.
    struct Progress
    {
        std::mutex mutex;
        long long xp = 0;
        std::map<std::string, long long> balances;
        long long tickets = 0;
    };
    std::shared_ptr<Progress> m_Progress = std::make_shared<Progress>();

    void AnswerGrants(const RoadTicketExchange& exchange);
    void NewPlayerRoutes();

    bool m_Valid = false;
    bool m_QuestBattle = false;
    bool m_ArenaBattle = false;
    int m_CaptainLevel = kRoadCaptainLevel;
};
}
