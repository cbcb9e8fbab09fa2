#pragma once
// The gauntlet scenario of the loopback game server: an account holding the admin right whose
// captain (account 1, captain 100) has a running gauntlet (id 7) from the first status request on,
// since the console's gauntlet command has no word that starts one. The gauntlet has kContestCrew
// contest crew and kOpponentMinimums.size() opponents whose fighters' first skill starts at the
// minimum given, three traits and ten leaderboard rows. Contests are answered in the order
// ScriptContests gives (won or lost; each one after the list is won). The admin's end request turns
// the status into an ended gauntlet whose rank reward claim brings kRankRewards: a crew member and
// an item.
//
//     GauntletScenario gauntlet(server, "t0k");
//     gauntlet.ScriptContests({false, false, true}); // two losses, then a win
//
// The road's form (RoadScenario.h, "gauntlet") answers on the road's admin routes (the road's
// guest holds the right, so any admin end request ends it) and leaves every route open (the
// guest's token comes from the account service). Its gauntlet opens for joining first: the crew
// grants add the captain's crew (ids from kContestCrewId on, the symbol's first word as the name),
// the join is answered, and the opponent pool's refresh that follows starts it with the joined crew
// as its contest crew. Each contest is won: kContestCredits credits and a point of win streak; the
// rank reward claim adds its crew member and item to the captain. The crew avatars the gauntlet's
// screens look up before they first draw are answered (an unanswered lookup shows an error).

#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/GauntletRoutes.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class GauntletScenario
{
public:
    static constexpr int kGauntletId = 7;
    static constexpr int kContestCrew = 5;
    static constexpr std::array<int, 3> kOpponentMinimums = {40, 55, 70};
    static constexpr int kTraits = 3;
    static constexpr int kRankRows = 10;
    // The claim's loot: (reward type, symbol), each with an icon and a portrait.
    static constexpr std::array<std::pair<int, const char*>, 2> kRankRewards = {{{1, "crew_gauntlet_champion"}, {2, "item_gauntlet_trophy"}}};

    static constexpr int kContestCrewId = 100;
    static constexpr int kContestCredits = 150;
    static constexpr int kRewardItemId = 880;
    static constexpr int kRewardCrewId = 890;

    GauntletScenario(GameServerDouble& server, const std::string& adminToken);
    // The road's form: the road's admin routes, its captain's id and the player's credits at sign-in.
    GauntletScenario(GameServerDouble& server, AdminRoutes& roadAdmin, int captainId, long long credits);

    void ScriptContests(const std::vector<bool>& won);
    // Whether the admin's end request came in.
    bool Ended() const { return m_Road->phase.load() == kEnded; }

    // The captain update the status request is answered with, running or ended.
    static std::string StatusReply(bool ended);
    // A contest answer, won or lost.
    static std::string ContestReply(bool won);

private:
    std::unique_ptr<AdminRoutes> m_OwnAdmin;

public:
    GauntletRoutes routes;
    AdminRoutes& admin;

private:
    enum Phase : int
    {
        kOpen = 0,
        kRunning = 1,
        kEnded = 2
    };
    // The gauntlet's phase (both forms) and the road form's account, as the requests move them.
    struct Road
    {
        std::atomic<int> phase{kRunning};
        std::mutex mutex;
        int captainId = 100;
        long long credits = 0;
        int winStreak = 0;
        int score = 120;
        std::vector<std::string> crewSymbols;
    };
    void RoadRoutes();
    static std::string RoadStatus(Road& road);

    GameServerDouble& m_Server;
    std::shared_ptr<Road> m_Road = std::make_shared<Road>();
};
}
