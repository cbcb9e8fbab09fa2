#include "tests/Shared/game/doubles/EventRoutes.h"

#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"

namespace GameTests
{
namespace EventPath = Game::Protocol::Startup;

EventRoutes::EventRoutes(GameServerDouble& server, int eventId) : m_Server(server), m_EventId(eventId)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
}

std::vector<std::pair<std::string, std::string>> EventRoutes::Routes()
{
    return {{"POST", EventPath::kOpenEventPath},
            {"POST", EventPath::kRefreshEventPath},
            {"POST", EventPath::kRefreshAllEventsPath},
            {"POST", EventPath::kRefreshCurrentPhasePath},
            {"GET", EventPath::kRefreshVictoryPointsPath},
            {"POST", EventPath::kClaimThresholdRewardsPath},
            {"POST", EventPath::kClaimRankRewardsPath},
            {"POST", EventPath::kPrepareForResolutionPath},
            {"GET", EventPath::kSquadronRankPath},
            {"GET", EventPath::kLeaderboardPath},
            {"GET", EventPath::kSquadronLeaderboardPath},
            {"POST", EventPath::kStartExpeditionPath},
            {"POST", EventPath::kSpeedupExpeditionAttemptPath},
            {"POST", EventPath::kDestroyExpeditionAttemptPath}};
}

std::string EventRoutes::MethodOf(const std::string& path) const
{
    for (const auto& [method, route] : Routes())
        if (route == path)
            return method;
    return "POST";
}

void EventRoutes::AnswerWithEvent(const std::string& path, const std::string& members)
{
    m_Server.Store(Game::Protocol::ObjectType::kGameEvent, m_EventId, members);
    m_Server.Route(MethodOf(path), path, {{200, m_Server.UpdateReply({{Game::Protocol::ObjectType::kGameEvent, m_EventId}}), {}}});
}

void EventRoutes::Script(const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    m_Server.Route(MethodOf(path), path, std::move(replies));
}

void EventRoutes::AnswerLeaderboard(const std::vector<Standing>& rows, int ownRank)
{
    namespace Answer = Game::Protocol::EventAnswerMember;
    namespace Row = Game::Protocol::LeaderboardMember;
    namespace Captain = Game::Protocol::CharacterMember;
    const auto member = [](const char* key, const std::string& value) { return std::string("\"") + key + "\":" + value; };
    std::string list;
    for (size_t i = 0; i < rows.size(); ++i)
        list += std::string(i ? "," : "") + "{" + member(Game::Protocol::Players::kDbid, std::to_string(rows[i].dbid)) + "," +
                member(Captain::kDisplayName, "\"" + rows[i].name + "\"") + "," + member(Captain::kLevel, std::to_string(rows[i].level)) + "," +
                member(Row::kRank, std::to_string(i + 1)) + "," + member(Row::kScore, std::to_string(rows[i].score)) + "}";
    const std::string members = member(Answer::kEntries, "[" + list + "]") + "," + member(Answer::kRank, std::to_string(ownRank)) + "," +
                                member(Answer::kAuxCount, std::to_string(rows.size()));
    m_Server.Route("GET", EventPath::kLeaderboardPath, {{200, GameServerDouble::PlainReply(members), {}}});
}
}
