#include "tests/Shared/game/doubles/PvpRoutes.h"

#include "game/core/protocol/ArenaProtocol.h"

namespace GameTests
{
namespace PvpPath = Game::Protocol::ArenaRequest;

PvpRoutes::PvpRoutes(GameServerDouble& server, int divisionId) : m_Server(server), m_DivisionId(divisionId)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
}

std::vector<std::pair<std::string, std::string>> PvpRoutes::Routes()
{
    return {{"GET", PvpPath::kRewardTimerPath},        {"POST", PvpPath::kSetShipSetupPath},   {"GET", PvpPath::kRewardsPath},
            {"GET", PvpPath::kPlayerRankPath},         {"GET", PvpPath::kPvpRankingsPath},     {"GET", PvpPath::kYourRankingsPath},
            {"GET", PvpPath::kOpponentsPath},          {"GET", PvpPath::kFriendRankingsPath},  {"GET", PvpPath::kFleetmateRankingsPath},
            {"GET", PvpPath::kInspectDefenderPath}};
}

std::string PvpRoutes::MethodOf(const std::string& path) const
{
    for (const auto& [method, route] : Routes())
        if (route == path)
            return method;
    return "GET";
}

void PvpRoutes::AnswerWithDivision(const std::string& path, const std::string& members)
{
    m_Server.Store(Game::Protocol::ArenaMember::kDivisionType, m_DivisionId, members);
    m_Server.Route(MethodOf(path), path, {{200, m_Server.UpdateReply({{Game::Protocol::ArenaMember::kDivisionType, m_DivisionId}}), {}}});
}

void PvpRoutes::Script(const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    m_Server.Route(MethodOf(path), path, std::move(replies));
}
}
