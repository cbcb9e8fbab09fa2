#pragma once
// The gauntlet routes of the loopback game server. Scripted: every route answers an empty data
// reply until a scenario gives it replies; the status answer brings the captain's gauntlet list,
// for example "the status answer shows a running gauntlet":
//
//     GauntletRoutes gauntlets(server);
//     gauntlets.AnswerStatus("[" + GauntletRoutes::Gauntlet("Running", 3600, 600) + "]");
//
// Texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class GauntletRoutes
{
public:
    // Open routes ask for no token.
    explicit GauntletRoutes(GameServerDouble& server, bool open = false);

    // Method and path of every gauntlet request.
    static std::vector<std::pair<std::string, std::string>> Routes();
    // An answer that updates the signed-in captain (account 1, captain 100 unless given) with the
    // gauntlet list (a JSON array, or null) and more of the captain's members (",..." when given).
    static std::string CaptainWithGauntlets(const std::string& gauntlets, int captainId = 100, const std::string& more = "");
    // A gauntlet of id 7 in the state (a member name), ending and refreshing its crew in the
    // seconds, with more members (JSON without braces) when given.
    static std::string Gauntlet(const std::string& state, int endsIn, int crewRefreshIn, const std::string& more = "");
    // A contest answer's results object with the rolls and critical flags of each side.
    static std::string ContestResults(const std::vector<int>& playerRolls, const std::vector<int>& opponentRolls, size_t critCount = 6);

    // The status route answers with the captain's gauntlet list, each reply as given.
    void AnswerStatus(const std::string& gauntlets, int delayMs = 0, bool hold = false);
    // One route's replies.
    void Script(const std::string& path, std::vector<GameServerDouble::Reply> replies);

private:
    std::string MethodOf(const std::string& path) const;
    GameServerDouble& m_Server;
    bool m_Open = false;
};
}
