#pragma once
// The shuttle routes of the loopback game server. Scripted: every route answers an empty data
// reply until a scenario gives it replies; a completion or speed-up may answer with its results
// and an update of the shuttle, for example "the completion succeeds with shuttle 7 complete":
//
//     ShuttleRoutes shuttles(server);
//     shuttles.AnswerCompleted(Game::Protocol::ShuttleRequest::kCompletePath, 7, true, "\"state\":\"Complete\"");
//
// Texts come from the protocol vocabulary.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class ShuttleRoutes
{
public:
    explicit ShuttleRoutes(GameServerDouble& server);

    // Method and path of every shuttle request.
    static std::vector<std::pair<std::string, std::string>> Routes();
    // The route answers with the results (success flag, no crew) and an update of the shuttle of
    // these members (JSON without braces), the shuttle kept in the server's store.
    void AnswerCompleted(const std::string& path, int shuttleId, bool success, const std::string& members);
    // One route's replies.
    void Script(const std::string& path, std::vector<GameServerDouble::Reply> replies);

private:
    std::string MethodOf(const std::string& path) const;
    GameServerDouble& m_Server;
};
}
