#pragma once
// The event routes of the loopback game server. Scripted: every route answers an empty data reply
// until a scenario gives it replies; an open or refresh may answer with the event's update, for
// example "the refresh moves the opened phase to 1":
//
//     EventRoutes events(server, 4);
//     events.AnswerWithEvent(Game::Protocol::Startup::kRefreshEventPath, "\"opened_phase\":1");
//
// Texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class EventRoutes
{
public:
    explicit EventRoutes(GameServerDouble& server, int eventId = 1);

    // Method and path of every event request.
    static std::vector<std::pair<std::string, std::string>> Routes();
    // The route (a path of Routes()) answers with an update of the event of these members (JSON
    // without braces), the event kept in the server's store.
    void AnswerWithEvent(const std::string& path, const std::string& members);
    // One route's replies.
    void Script(const std::string& path, std::vector<GameServerDouble::Reply> replies);
    // A captain's standing on the solo leaderboard.
    struct Standing
    {
        int dbid;
        std::string name;
        int level;
        int score;
    };
    // The solo leaderboard answers, for any position asked, these rows ranked 1, 2, ... in order,
    // with the asking player's rank.
    void AnswerLeaderboard(const std::vector<Standing>& rows, int ownRank);

private:
    std::string MethodOf(const std::string& path) const;
    GameServerDouble& m_Server;
    int m_EventId;
};
}
