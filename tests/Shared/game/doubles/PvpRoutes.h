#pragma once
// The arena routes of the loopback game server. Scripted: every route answers an empty data reply
// until a scenario gives it replies; a route may answer with an update of a division, for example
// "the rank request brings rank 7":
//
//     PvpRoutes arena(server, 3);
//     arena.AnswerWithDivision(Game::Protocol::ArenaRequest::kPlayerRankPath, "\"rank\":7");
//
// Texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class PvpRoutes
{
public:
    explicit PvpRoutes(GameServerDouble& server, int divisionId = 1);

    // Method and path of every arena request.
    static std::vector<std::pair<std::string, std::string>> Routes();
    // The route answers with an update of the division of these members (JSON without braces), the
    // division kept in the server's store.
    void AnswerWithDivision(const std::string& path, const std::string& members);
    // One route's replies.
    void Script(const std::string& path, std::vector<GameServerDouble::Reply> replies);

private:
    std::string MethodOf(const std::string& path) const;
    GameServerDouble& m_Server;
    int m_DivisionId;
};
}
