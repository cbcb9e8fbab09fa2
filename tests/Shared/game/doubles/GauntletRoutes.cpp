#include "tests/Shared/game/doubles/GauntletRoutes.h"

#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

namespace GameTests
{
namespace Request = Game::Protocol::GauntletRequest;
namespace Key = Game::Protocol::GauntletMember;
namespace ContestKey = Game::Protocol::ContestMember;

namespace
{
std::string Member(const char* key) { return std::string("\"") + key + "\":"; }

std::string Numbers(const std::vector<int>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

std::string Flags(size_t count)
{
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += std::string(i ? "," : "") + (i % 2 ? "true" : "false");
    return text + "]";
}
}

GauntletRoutes::GauntletRoutes(GameServerDouble& server, bool open) : m_Server(server), m_Open(open)
{
    for (const auto& [method, path] : Routes())
        m_Server.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}}, m_Open);
}

std::vector<std::pair<std::string, std::string>> GauntletRoutes::Routes()
{
    return {{"GET", Request::kStatusPath},
            {"GET", Request::kYourRankingsPath},
            {"GET", Request::kTopRankingsPath},
            {"POST", Request::kEnterCrewContestPath},
            {"POST", Request::kExecuteCrewContestPath},
            {"POST", Request::kRefreshOpponentPoolPath},
            {"POST", Request::kReviveAfterLossPath},
            {"GET", Request::kClaimRankRewardsPath}};
}

std::string GauntletRoutes::CaptainWithGauntlets(const std::string& gauntlets, int captainId, const std::string& more)
{
    namespace Response = Game::Protocol::Response;
    return std::string("{") + Member(Response::kActionMember) + "\"" + Response::kUpdateAction + "\"," +
           Member(Game::Protocol::ObjectType::kAccount) + "{" + Member(Response::kIdMember) + "1," +
           Member(Game::Protocol::AccountMember::kCharacter) + "{" + Member(Response::kIdMember) + std::to_string(captainId) + "," +
           Member(Game::Protocol::CharacterMember::kGauntlets) + gauntlets + more + "}}}";
}

std::string GauntletRoutes::Gauntlet(const std::string& state, int endsIn, int crewRefreshIn, const std::string& more)
{
    return "{" + Member(Key::kGauntletId) + "7," + Member(Key::kState) + "\"" + state + "\"," + Member(Key::kEndTime) +
           std::to_string(endsIn) + "," + Member(Key::kCrewRefreshTime) + std::to_string(crewRefreshIn) + (more.empty() ? "" : ",") + more +
           "}";
}

std::string GauntletRoutes::ContestResults(const std::vector<int>& playerRolls, const std::vector<int>& opponentRolls, size_t critCount)
{
    return Member(ContestKey::kResults) + "{" + Member(ContestKey::kPlayerRolls) + Numbers(playerRolls) + "," +
           Member(ContestKey::kOpponentRolls) + Numbers(opponentRolls) + "," + Member(ContestKey::kPlayerCrits) + Flags(critCount) + "," +
           Member(ContestKey::kOpponentCrits) + Flags(critCount) + "," + Member(Key::kPoints) + "12}";
}

std::string GauntletRoutes::MethodOf(const std::string& path) const
{
    for (const auto& [method, route] : Routes())
        if (route == path)
            return method;
    return "POST";
}

void GauntletRoutes::AnswerStatus(const std::string& gauntlets, int delayMs, bool hold)
{
    GameServerDouble::Reply reply{200, CaptainWithGauntlets(gauntlets), {}};
    reply.delayMs = delayMs;
    reply.hold = hold;
    m_Server.Route("GET", Request::kStatusPath, {reply}, m_Open);
}

void GauntletRoutes::Script(const std::string& path, std::vector<GameServerDouble::Reply> replies)
{
    m_Server.Route(MethodOf(path), path, std::move(replies), m_Open);
}
}
