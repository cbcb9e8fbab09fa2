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

#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/GauntletRoutes.h"

#include <array>
#include <atomic>
#include <memory>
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
    // The claim's loot: (reward type, symbol).
    static constexpr std::array<std::pair<int, const char*>, 2> kRankRewards = {{{1, "crew_gauntlet_champion"}, {2, "item_gauntlet_trophy"}}};

    GauntletScenario(GameServerDouble& server, const std::string& adminToken);

    void ScriptContests(const std::vector<bool>& won);
    // Whether the admin's end request came in.
    bool Ended() const { return m_Ended->load(); }

    // The captain update the status request is answered with, running or ended.
    static std::string StatusReply(bool ended);
    // A contest answer, won or lost.
    static std::string ContestReply(bool won);

    GauntletRoutes routes;
    AdminRoutes admin;

private:
    GameServerDouble& m_Server;
    std::shared_ptr<std::atomic<bool>> m_Ended = std::make_shared<std::atomic<bool>>(false);
};
}
