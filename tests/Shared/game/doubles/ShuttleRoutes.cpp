#include "tests/Shared/game/doubles/ShuttleRoutes.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"

namespace GameTests
{
namespace ShuttlePath = Game::Protocol::ShuttleRequest;
namespace ShuttleKey = Game::Protocol::ShuttleMember;

ShuttleRoutes::ShuttleRoutes(GameServerDouble& server) : m_Server(server)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
}

std::vector<std::pair<std::string, std::string>> ShuttleRoutes::Routes()
{
    return {{"POST", ShuttlePath::kStartPath},         {"POST", ShuttlePath::kCompletePath},     {"POST", ShuttlePath::kSpeedupPath},
            {"POST", ShuttlePath::kSpeedupWithAdPath}, {"POST", ShuttlePath::kPurchaseBayPath}, {"POST", ShuttlePath::kRedeemTokenPath},
            {"GET", ShuttlePath::kUpdatePath}};
}

std::string ShuttleRoutes::MethodOf(const std::string& path) const
{
    for (const auto& [method, route] : Routes())
        if (route == path)
            return method;
    return "POST";
}

void ShuttleRoutes::AnswerCompleted(const std::string& path, int shuttleId, bool success, const std::string& members)
{
    m_Server.Store(Game::Protocol::ObjectType::kShuttle, shuttleId, members);
    // The update, then the results as the answer's data.
    const std::string results = "\"" + std::string(ShuttleKey::kResults) + "\":{\"" + ShuttleKey::kSuccess + "\":" +
                                (success ? "true" : "false") + ",\"" + ShuttleKey::kCrew + "\":[]}";
    const std::string reply = "[" + m_Server.UpdateReply({{Game::Protocol::ObjectType::kShuttle, shuttleId}}) + "," +
                              GameServerDouble::PlainReply(results) + "]";
    m_Server.Route(MethodOf(path), path, {{200, reply, {}}});
}

void ShuttleRoutes::Script(const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    m_Server.Route(MethodOf(path), path, std::move(replies));
}
}
